// SPDX-License-Identifier: MIT
// Every message box of the program goes through here, so tests can answer them in advance.
#pragma once

#include <QString>

#include <functional>

class QWidget;

struct MessageBoxRequest {
    QWidget* parent;
    QString text;
    QString caption; // empty: the application's name
    enum Buttons { Ok, YesNo, YesNoCancel, OkCancel } buttons;
    enum Icon { NoIcon, Information, Warning, Question, Critical } icon;
};

namespace MessageBox {
// Shows a modal box and returns IDOK, IDCANCEL, IDYES or IDNO.
int show(const MessageBoxRequest& request);
int show(QWidget* parent, const QString& text, const QString& caption = QString(),
         MessageBoxRequest::Buttons buttons = MessageBoxRequest::Ok,
         MessageBoxRequest::Icon icon = MessageBoxRequest::NoIcon);

// Tests: every box is passed to handler instead of being shown; its result is the answer.
// An empty handler restores real boxes.
void setTestHandler(std::function<int(const MessageBoxRequest&)> handler);
} // namespace MessageBox
