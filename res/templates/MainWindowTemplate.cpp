// SPDX-License-Identifier: MIT
// The main window's template: clock, next alarm, suspend countdown, status and five buttons.
#include "res/templates/MainWindowTemplate.h"

namespace {

// clang-format off

// 102: the main window.
const DialogTemplate kMainWindow{
    static_cast<int>(TemplateId::MainWindow), "Korvalen!! v2.1.2", kDialogFace, 9, 227, 117,
    {
        {MainWindowId::Clock, ControlKind::Static, "23:00:50", 0, 0, 227, 36, StyleCenter, "時計"},
        {MainWindowId::AlarmLabel, ControlKind::Static, "", 8, 35, 86, 25, StyleCenter},
        {MainWindowId::AlarmTime, ControlKind::Static, "", 95, 35, 132, 25, StyleCenter, "次のアラーム"},
        {MainWindowId::SuspendLabel, ControlKind::Static, "", 8, 58, 86, 18, StyleCenter},
        {MainWindowId::SuspendCountdown, ControlKind::Static, "", 107, 60, 63, 18, StyleNone, "サスペンドまでの時間"},
        {MainWindowId::Status, ControlKind::Static, "曲リスト", 1, 78, 162, 38, StyleNone, "アラームの動作"},
        {MainWindowId::Snooze, ControlKind::PushButton, "SNOOZE", 23, 82, 79, 23, kButton},
        {MainWindowId::Stop, ControlKind::PushButton, "STOP", 123, 82, 79, 23, kButton},
        {MainWindowId::PowerSave, ControlKind::PushButton, "省電力モード", 169, 81, 51, 14, kButton},
        {MainWindowId::Settings, ControlKind::PushButton, "設定", 169, 98, 24, 14, kButton},
        {MainWindowId::Exit, ControlKind::PushButton, "終了", 196, 98, 24, 14, kButton},
    },
};

// clang-format on

} // namespace

// The only way to the template from outside, since the constant has internal linkage. The list in
// res/TemplateList.cpp holds this function's address, and the lookup there calls it and compares
// the template's id, 102, with the number asked for. A function is listed instead of the object so
// that the list itself can be constexpr.
const DialogTemplate& MainWindowTemplate()
{
    // Every call returns the same object, which is never changed after static initialisation, so
    // references to it stay valid while the program runs.
    return kMainWindow;
}
