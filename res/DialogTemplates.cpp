// The program's dialog templates: controls with their ids, texts, dialog-unit layout and roles.
#include "res/DialogTemplates.h"

#include <string>

namespace {

// The push buttons below need no other style bit. Which one is the default is told by its control
// kind, not by its style, so OK and cancel buttons share this value. The edit boxes name their Tab
// stop themselves, next to the border and scroll bits.
constexpr unsigned kButton = StyleTabStop;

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

// 131: the stop quiz. The answer box comes first so that it gets the focus.
const DialogTemplate kStopQuiz{
    static_cast<int>(TemplateId::StopQuiz), "アラーム停止画面", kDialogFace, 9, 225, 123,
    {
        {StopQuizId::AnswerBox, ControlKind::Edit, "", 65, 76, 90, 14, StyleBorder | StyleAutoHScroll | StyleTabStop, "答え"},
        {StopQuizId::AnswerButton, ControlKind::DefPushButton, "解答!!", 36, 102, 50, 14, kButton},
        {StopQuizId::CancelButton, ControlKind::PushButton, "ｷｬﾝｾﾙ", 130, 102, 50, 14, kButton},
        {StopQuizId::Question, ControlKind::Static, "", 32, 23, 151, 40, StyleCenter | StyleCenterImage, "問題"},
    },
};

// 136: the delay before the computer suspends. OK comes first and takes the focus.
const DialogTemplate kSuspendDelay{
    static_cast<int>(TemplateId::SuspendDelay), "サスペンドまでの時間を設定", kDialogFace, 9, 199, 48,
    {
        {SuspendDelayId::OkButton, ControlKind::DefPushButton, "OK", 7, 27, 50, 14, kButton},
        {SuspendDelayId::CancelButton, ControlKind::PushButton, "ｷｬﾝｾﾙ", 137, 27, 50, 14, kButton},
        {kNoControlId, ControlKind::Static, "分後にサスペンド状態に移行(最長24時間)", 62, 12, 125, 8, StyleNone},
        {SuspendDelayId::Hours, ControlKind::Edit, "", 9, 9, 16, 14, StyleBorder | StyleAutoHScroll | StyleTabStop, "時間"},
        {SuspendDelayId::Minutes, ControlKind::Edit, "", 44, 9, 16, 14, StyleBorder | StyleAutoHScroll | StyleTabStop, "分"},
        {kNoControlId, ControlKind::Static, "時間", 27, 12, 15, 8, StyleNone},
    },
};

// clang-format on

} // namespace

// Hands out a reference to one of the constants above, so nothing is copied and the caller may
// keep the reference for as long as the program runs. The templates hold vectors and are built
// during static initialisation, so the initialiser of a global in another source file must not
// rely on them being ready.
const DialogTemplate& DialogTemplateById(TemplateId id)
{
    // The enumerator picks the constant directly; the id stored inside the template is not
    // compared. An id without a case here leaves the switch and reaches the throw below, so no
    // path ends without a result.
    switch (id) {
    case TemplateId::MainWindow: return kMainWindow;
    case TemplateId::StopQuiz: return kStopQuiz;
    case TemplateId::SuspendDelay: return kSuspendDelay;
    }
    // The enumerator is turned into its number for the message, since std::to_string does not take
    // a scoped enumeration: a value of 999 reads "no dialog template 999".
    throw DialogTemplateError("no dialog template " + std::to_string(static_cast<int>(id)));
}
