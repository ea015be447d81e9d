// The program's dialog templates: controls with their ids, texts, dialog-unit layout and roles.
#include "res/DialogTemplates.h"

#include <string>

namespace {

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

// 134: the launch target, a news page of the list or the user's own address or program.
const DialogTemplate kLaunchTarget{
    static_cast<int>(TemplateId::LaunchTarget), "アプリ、またはホームページ設定", kDialogFace, 9, 337, 80,
    {
        {LaunchTargetId::ApplyButton, ControlKind::DefPushButton, "適用", 217, 59, 50, 14, kButton},
        {LaunchTargetId::CancelButton, ControlKind::PushButton, "ｷｬﾝｾﾙ", 280, 59, 50, 14, kButton},
        {kNoControlId, ControlKind::Static, "ニュースリスト", 9, 13, 42, 8, StyleNone},
        {LaunchTargetId::NewsList, ControlKind::ComboBox, "", 60, 10, 270, 103, StyleTabStop, "ニュースリスト"},
        {LaunchTargetId::ManualCheck, ControlKind::CheckBox, "リストに無いHomePage、または、アプリ起動", 9, 28, 183, 10, kButton},
        {LaunchTargetId::AddressBox, ControlKind::Edit, "", 99, 41, 203, 14, StyleBorder | StyleAutoHScroll | StyleTabStop, "アドレス、またはアプリのパス"},
        {LaunchTargetId::TestButton, ControlKind::PushButton, "現在の設定をテスト", 7, 59, 62, 14, kButton},
        {kNoControlId, ControlKind::Static, "アドレス、またはアプリのパス", 9, 44, 89, 8, StyleNone},
        {LaunchTargetId::BrowseButton, ControlKind::PushButton, "..", 309, 41, 15, 14, kButton, "参照"},
    },
};

// 100: the About box.
const DialogTemplate kAbout{
    static_cast<int>(TemplateId::About), "Korvalenのﾊﾞｰｼﾞｮﾝ情報", kDialogFace, 9, 235, 55,
    {
        {kNoControlId, ControlKind::Icon, "", 11, 17, 20, 20, StyleNone, "Korvalen"},
        {kNoControlId, ControlKind::Static, "Korvalen Version 2.1.2", 40, 15, 119, 8, StyleNone},
        {kNoControlId, ControlKind::Static, kAboutRightsLine, 40, 25, 119, 8, StyleNone},
        {AboutId::OkButton, ControlKind::DefPushButton, "OK", 178, 7, 50, 14, kButton | StyleGroup},
        {AboutId::Link, ControlKind::Static, kContactAddress, 40, 35, 119, 8, StyleNotify, "連絡先のメールアドレス"},
    },
};

// clang-format on

} // namespace

const DialogTemplate& DialogTemplateById(TemplateId id)
{
    switch (id) {
    case TemplateId::MainWindow: return kMainWindow;
    case TemplateId::StopQuiz: return kStopQuiz;
    case TemplateId::LaunchTarget: return kLaunchTarget;
    case TemplateId::About: return kAbout;
    }
    throw DialogTemplateError("no dialog template " + std::to_string(static_cast<int>(id)));
}
