// SPDX-License-Identifier: MIT
// Message boxes over QMessageBox, with a hook that lets tests answer them instead of a user.
#include "ui/MessageBox.h"

#include "base/DialogResult.h"
#include "ui/OpenBoxes.h"

#include <QMessageBox>

namespace {

std::function<int(const MessageBoxRequest&)>& testHandler()
{
    static std::function<int(const MessageBoxRequest&)> handler;
    return handler;
}

QMessageBox::StandardButtons standardButtons(MessageBoxRequest::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxRequest::Ok: return QMessageBox::Ok;
    case MessageBoxRequest::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxRequest::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBoxRequest::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(MessageBoxRequest::Icon icon)
{
    switch (icon) {
    case MessageBoxRequest::NoIcon: return QMessageBox::NoIcon;
    case MessageBoxRequest::Information: return QMessageBox::Information;
    case MessageBoxRequest::Warning: return QMessageBox::Warning;
    case MessageBoxRequest::Question: return QMessageBox::Question;
    case MessageBoxRequest::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// What a box answers when it is closed without one of its buttons (only possible where
// Qt finds an escape button): the choice that changes nothing.
int dismissedResult(MessageBoxRequest::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxRequest::Ok: return IDOK;
    case MessageBoxRequest::YesNo: return IDNO;
    case MessageBoxRequest::YesNoCancel:
    case MessageBoxRequest::OkCancel: return IDCANCEL;
    }
    return IDCANCEL;
}

} // namespace

namespace MessageBox {

int show(const MessageBoxRequest& request)
{
    MessageBoxRequest shown = request;
    if (shown.caption.isEmpty())
        shown.caption = QStringLiteral("Korvalen");
    if (const auto& handler = testHandler())
        return handler(shown);

    QMessageBox box(standardIcon(shown.icon), shown.caption, shown.text, standardButtons(shown.buttons), shown.parent);
    box.setTextFormat(Qt::PlainText);
    // The first button is the default one, as in the boxes of the original program.
    box.setDefaultButton(shown.buttons == MessageBoxRequest::Ok || shown.buttons == MessageBoxRequest::OkCancel
                             ? QMessageBox::Ok
                             : QMessageBox::Yes);
    box.exec();
    if (WasClosedAsBox(&box))
        return dismissedResult(shown.buttons);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return dismissedResult(shown.buttons);
    }
}

int show(QWidget* parent, const QString& text, const QString& caption, MessageBoxRequest::Buttons buttons,
         MessageBoxRequest::Icon icon)
{
    return show(MessageBoxRequest{parent, text, caption, buttons, icon});
}

void setTestHandler(std::function<int(const MessageBoxRequest&)> handler)
{
    testHandler() = std::move(handler);
}

} // namespace MessageBox
