// SPDX-License-Identifier: MIT
// The About box: the link label is the only control with its own font, colour, cursor and click.
#include "ui/AboutDlg.h"

#include "platform/ShellOpen.h"
#include "res/Resources.h"
#include "ui/ColorStatic.h"
#include "ui/Fonts.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

namespace {

// The link's font: 12 logical units of cell height, normal weight, underlined.
constexpr int kLinkFontHeight = 12;
constexpr int kNormalWeight = 400;
constexpr int kIconSize = 32;

} // namespace

CAboutDlg::CAboutDlg(ShellOpen& shell, QWidget* parent)
    : CTemplateDialog(parent,
                      [](const ControlTemplate& ctl, QWidget* parent) -> QWidget* {
                          return ctl.id == static_cast<int>(AboutId::Link) ? new CLinkStatic(parent) : nullptr;
                      })
    , m_shell(shell)
{
    m_stLink = control<CLinkStatic>(AboutId::Link);
    OnInitDialog();
}

void CAboutDlg::OnInitDialog()
{
    // The program's icon, whatever the application's own window icon is.
    RegisterBuiltInResources();
    const QPixmap icon = QIcon(QStringLiteral(":/korvalen.png")).pixmap(kIconSize, kIconSize);
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text().isEmpty() && label != m_stLink)
            label->setPixmap(icon);
    }

    m_fontLink = FontFromLogicalHeight(kLinkFontHeight, kNormalWeight, QString::fromUtf8(kDialogFace));
    m_fontLink.setUnderline(true);
    m_stLink->setFont(m_fontLink);
    QPalette blue = m_stLink->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    m_stLink->setPalette(blue);
    m_stLink->setCursor(Qt::PointingHandCursor);
    m_stLink->installEventFilter(this);
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_stLink && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && m_stLink->rect().contains(mouse->position().toPoint())) {
            OnLinkClicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CAboutDlg::OnLinkClicked()
{
    // The box stays open.
    m_shell.open(QStringLiteral("open"), QStringLiteral("mailto:") + QString::fromUtf8(kContactAddress));
}
