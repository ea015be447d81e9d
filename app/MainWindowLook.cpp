// SPDX-License-Identifier: MIT
// The main window's look: coloured statics on a black ground, in the display face.
#include "app/MainWindowLook.h"

#include "ui/ColorStatic.h"
#include "ui/Fonts.h"

#include <QPushButton>

namespace {

// The template's statics that show coloured text on the black ground.
bool IsColorStatic(int id)
{
    switch (static_cast<MainWindowId>(id)) {
    case MainWindowId::Clock:
    case MainWindowId::AlarmTime:
    case MainWindowId::AlarmLabel:
    case MainWindowId::SuspendLabel:
    case MainWindowId::SuspendCountdown:
    case MainWindowId::Status: return true;
    default: return false;
    }
}

} // namespace

QWidget* MakeMainWindowControl(const ControlTemplate& control, QWidget* parent)
{
    return IsColorStatic(control.id) ? new CColorStatic(parent) : nullptr;
}

void DressMainWindow(CTemplateDialog<MainWindowId>& window, const MainWindowFonts& fonts)
{
    // The whole window is black; each coloured label picks its own text colour.
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, Qt::black);
    window.setPalette(pal);
    window.setAutoFillBackground(true);

    CColorStatic* clock = window.control<CColorStatic>(MainWindowId::Clock);
    CColorStatic* alarmTime = window.control<CColorStatic>(MainWindowId::AlarmTime);
    CColorStatic* alarmLabel = window.control<CColorStatic>(MainWindowId::AlarmLabel);
    CColorStatic* suspendLabel = window.control<CColorStatic>(MainWindowId::SuspendLabel);
    CColorStatic* suspendCountdown = window.control<CColorStatic>(MainWindowId::SuspendCountdown);
    CColorStatic* status = window.control<CColorStatic>(MainWindowId::Status);
    const QColor green(181, 247, 155);
    const QColor blue(177, 226, 255);
    const QString face = QString::fromUtf8(kDisplayFace);
    const QFont mediumFont = SizedFont(face, kDisplayWeight, fonts.mediumPx);

    // The time texts are one line each; a wrapped clock would show only "AM" or "PM".
    clock->setWordWrap(false);
    alarmTime->setWordWrap(false);
    clock->setFont(SizedFont(face, kDisplayWeight, fonts.clockPx));
    alarmTime->setFont(SizedFont(face, kDisplayWeight, fonts.alarmTimePx));
    alarmTime->SetColors(green, Qt::black);
    alarmLabel->setFont(SizedFont(face, kDisplayWeight, fonts.alarmLabelPx));
    alarmLabel->SetColors(green, Qt::black);
    alarmLabel->setText(QStringLiteral("アラーム設定時刻"));
    suspendLabel->setFont(SizedFont(face, kDisplayWeight, fonts.suspendLabelPx));
    suspendLabel->SetColors(blue, Qt::black);
    suspendLabel->setText(QStringLiteral("サスペンド設定"));
    suspendCountdown->setFont(SizedFont(face, kDisplayWeight, fonts.smallPx));
    suspendCountdown->SetColors(blue, Qt::black);
    suspendCountdown->setText(QStringLiteral("OFF"));
    window.control<QPushButton>(MainWindowId::Snooze)->setFont(mediumFont);
    window.control<QPushButton>(MainWindowId::Stop)->setFont(mediumFont);
    status->SetColors(QColor(255, 255, 255), Qt::black);
}
