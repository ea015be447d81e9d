// SPDX-License-Identifier: MIT
// The settings dialog's template: its controls and the items of its lists.
#include "res/templates/SettingTemplate.h"

#include "config/SettingChoices.h"

namespace {

// clang-format off

// 129: the settings dialog. Group boxes come first so that the controls lie above their frames;
// Apply is the first control that takes the focus. The song boxes "2" and "3" are as wide as
// "1": the check mark here is wider than the one the dialog was laid out for.
const std::vector<const char*> kHourItems{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
                                          "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
// Twelve steps of five minutes, stored by position and not by the minute itself: "35" is item 7,
// and 7 * 5 gives 35 back. The hour list above needs no such step, because there the position and
// the hour are the same number. Adding, removing or reordering items here changes what an already
// stored position means. A minute between the steps, such as 07, has no item of its own.
const std::vector<const char*> kMinuteItems{"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"};
// The snooze lists show the items of their settings, in the order of the stored index.
const std::vector<const char*> kSnoozeCountItems = settingChoiceLabels(kSnoozeCountChoices);
// Built once, during static initialisation, from the choices in config/SettingChoices.h, so that
// the dialog has no second copy of the labels to keep in step. The vector holds only pointers to
// the texts, so the labels must live as long as the template does. These lists have to stay above
// kSettings: objects in one source file are initialised in the order of their definitions, and the
// template copies the lists while it is being built.
const std::vector<const char*> kSnoozeIntervalItems = settingChoiceLabels(kSnoozeIntervalChoices);
// The drop-down lists have the same single bit as the buttons, under a name of their own so that
// the table shows which rows are lists. Their heights, 224 or 203 units, are far more than the 16
// units between two weekday rows: in a Windows dialog template the height of a drop-down box takes
// in its opened list, not just the closed box. Such a height must not be read as space taken up in
// the layout.
constexpr unsigned kList = StyleTabStop;
// For the three song path fields: a frame and vertical centring make a static text look like a
// field. There is no Tab stop, since the user does not type here; the path is chosen with the ".."
// button at the end of the same row, which has one. The text starts empty, so the role (曲1 to 曲3)
// is what names the field until a path is shown.
constexpr unsigned kPathLabel = StyleBorder | StyleCenterImage;

// Positions count in dialog units from the top left corner of the dialog, not of a group box, so
// moving a frame does not move what lies in it. The weekday rows are 16 units apart: the captions
// run from y = 65 on Sunday to 65 + 6 * 16 = 161 on Saturday, with the lists 2 units higher. A new
// row has to fit the frame, which ends at 53 + 124 = 177. Rows with kNoControlId are captions and
// frames that no code can reach by id; a text that must change at run time needs an enumerator in
// SettingDlgId.
const DialogTemplate kSettings{
    static_cast<int>(TemplateId::Settings), "設定ダイアログ", kDialogFace, 9, 287, 288,
    {
        {kNoControlId, ControlKind::GroupBox, "Snooze", 7, 7, 149, 53, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "時間設定", 159, 7, 122, 175, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "共通設定", 163, 18, 116, 28, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "曜日別", 162, 53, 116, 124, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "曲設定", 7, 64, 149, 130, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "テスト再生", 10, 163, 143, 28, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "アプリ、またはホームページ起動", 7, 195, 149, 41, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "アラーム停止", 7, 239, 149, 24, StyleNone},
        {kNoControlId, ControlKind::GroupBox, "省電力モード", 158, 189, 122, 92, StyleNone},

        {SettingDlgId::ApplyButton, ControlKind::DefPushButton, "適用", 23, 267, 34, 14, kButton},
        {SettingDlgId::CancelButton, ControlKind::PushButton, "ｷｬﾝｾﾙ", 66, 267, 34, 14, kButton},
        {SettingDlgId::HelpButton, ControlKind::PushButton, "ヘルプ", 107, 267, 34, 14, kButton},

        {SettingDlgId::SnoozeOn, ControlKind::CheckBox, "Snooze機能をONにする", 12, 18, 85, 10, kButton},
        {kNoControlId, ControlKind::Static, "Snooze回数", 14, 31, 60, 8, StyleNone},
        {SettingDlgId::SnoozeCount, ControlKind::ComboBox, "", 107, 29, 45, 224, kList, "Snooze回数", kSnoozeCountItems},
        {kNoControlId, ControlKind::Static, "時間間隔", 14, 46, 60, 8, StyleNone},
        {SettingDlgId::SnoozeInterval, ControlKind::ComboBox, "", 107, 44, 45, 224, kList, "時間間隔", kSnoozeIntervalItems},

        {SettingDlgId::EveryDayHour, ControlKind::ComboBox, "", 171, 28, 22, 224, kList, "共通設定の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 195, 30, 10, 8, StyleNone},
        {SettingDlgId::EveryDayMinute, ControlKind::ComboBox, "", 208, 28, 22, 203, kList, "共通設定の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 231, 30, 10, 8, StyleNone},
        {SettingDlgId::EveryDaySetButton, ControlKind::PushButton, "毎日設定", 242, 28, 33, 14, kButton},

        {kNoControlId, ControlKind::Static, "日曜日", 168, 65, 30, 8, StyleNone},
        {SettingDlgId::SundayHour, ControlKind::ComboBox, "", 200, 63, 22, 224, kList, "日曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 65, 10, 8, StyleNone},
        {SettingDlgId::SundayMinute, ControlKind::ComboBox, "", 241, 63, 22, 203, kList, "日曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 65, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "月曜日", 168, 81, 30, 8, StyleNone},
        {SettingDlgId::MondayHour, ControlKind::ComboBox, "", 200, 79, 22, 224, kList, "月曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 81, 10, 8, StyleNone},
        {SettingDlgId::MondayMinute, ControlKind::ComboBox, "", 241, 79, 22, 203, kList, "月曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 81, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "火曜日", 168, 97, 30, 8, StyleNone},
        {SettingDlgId::TuesdayHour, ControlKind::ComboBox, "", 200, 95, 22, 224, kList, "火曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 97, 10, 8, StyleNone},
        {SettingDlgId::TuesdayMinute, ControlKind::ComboBox, "", 241, 95, 22, 203, kList, "火曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 97, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "水曜日", 168, 113, 30, 8, StyleNone},
        {SettingDlgId::WednesdayHour, ControlKind::ComboBox, "", 200, 111, 22, 224, kList, "水曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 113, 10, 8, StyleNone},
        {SettingDlgId::WednesdayMinute, ControlKind::ComboBox, "", 241, 111, 22, 203, kList, "水曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 113, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "木曜日", 168, 129, 30, 8, StyleNone},
        {SettingDlgId::ThursdayHour, ControlKind::ComboBox, "", 200, 127, 22, 224, kList, "木曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 129, 10, 8, StyleNone},
        {SettingDlgId::ThursdayMinute, ControlKind::ComboBox, "", 241, 127, 22, 203, kList, "木曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 129, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "金曜日", 168, 145, 30, 8, StyleNone},
        {SettingDlgId::FridayHour, ControlKind::ComboBox, "", 200, 143, 22, 224, kList, "金曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 145, 10, 8, StyleNone},
        {SettingDlgId::FridayMinute, ControlKind::ComboBox, "", 241, 143, 22, 203, kList, "金曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 145, 10, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "土曜日", 168, 161, 30, 8, StyleNone},
        {SettingDlgId::SaturdayHour, ControlKind::ComboBox, "", 200, 159, 22, 224, kList, "土曜日の時", kHourItems},
        {kNoControlId, ControlKind::Static, "時", 224, 161, 10, 8, StyleNone},
        {SettingDlgId::SaturdayMinute, ControlKind::ComboBox, "", 241, 159, 22, 203, kList, "土曜日の分", kMinuteItems},
        {kNoControlId, ControlKind::Static, "分", 265, 161, 10, 8, StyleNone},

        {SettingDlgId::Music1On, ControlKind::CheckBox, "1", 12, 77, 16, 8, kButton},
        {SettingDlgId::Music1Path, ControlKind::Static, "", 29, 75, 107, 12, kPathLabel, "曲1"},
        {SettingDlgId::Music1Browse, ControlKind::PushButton, "..", 139, 74, 12, 14, kButton, "曲1を選ぶ"},
        {SettingDlgId::Music2On, ControlKind::CheckBox, "2", 12, 93, 16, 8, kButton},
        {SettingDlgId::Music2Path, ControlKind::Static, "", 29, 91, 107, 12, kPathLabel, "曲2"},
        {SettingDlgId::Music2Browse, ControlKind::PushButton, "..", 139, 90, 12, 14, kButton, "曲2を選ぶ"},
        {SettingDlgId::Music3On, ControlKind::CheckBox, "3", 12, 109, 16, 8, kButton},
        {SettingDlgId::Music3Path, ControlKind::Static, "", 29, 107, 107, 12, kPathLabel, "曲3"},
        {SettingDlgId::Music3Browse, ControlKind::PushButton, "..", 139, 106, 12, 14, kButton, "曲3を選ぶ"},
        {SettingDlgId::VolumeRamp, ControlKind::CheckBox, "徐々に音を大きくする", 12, 124, 113, 8, kButton},
        {kNoControlId, ControlKind::Static, "最大音量", 12, 137, 31, 8, StyleNone},
        {SettingDlgId::MaxVolume, ControlKind::Slider, "", 44, 135, 108, 14, kButton, "最大音量"},
        {kNoControlId, ControlKind::Static, "※アラームが鳴る時にだけ適用されます。", 12, 151, 142, 8, StyleNone},
        {SettingDlgId::TestMusic1, ControlKind::PushButton, "Music1", 16, 173, 30, 14, kButton},
        {SettingDlgId::TestMusic2, ControlKind::PushButton, "Music2", 50, 173, 30, 14, kButton},
        {SettingDlgId::TestMusic3, ControlKind::PushButton, "Music3", 84, 173, 30, 14, kButton},
        {SettingDlgId::TestStop, ControlKind::PushButton, "停止", 118, 173, 30, 14, kButton},

        {SettingDlgId::LaunchMode, ControlKind::CheckBox, "音楽の代わりにアプリ、または", 13, 204, 106, 11, kButton},
        {kNoControlId, ControlKind::Static, "ホームページを起動する", 25, 215, 94, 8, StyleNone},
        {SettingDlgId::LaunchSettings, ControlKind::PushButton, "設定", 123, 203, 28, 14, kButton, "起動するもの"},
        {kNoControlId, ControlKind::Static, "※Snoozeが無効になります。", 25, 225, 126, 8, StyleNone},

        {SettingDlgId::StopQuiz, ControlKind::CheckBox, "停止時、かけ算を解く必要あり", 13, 249, 103, 10, kButton},

        {kNoControlId, ControlKind::Static, "アラームの", 163, 203, 32, 8, StyleNone},
        {SettingDlgId::WakeLead, ControlKind::Edit, "", 195, 200, 15, 14, StyleBorder | StyleAutoHScroll | StyleTabStop, "起動する分数"},
        {kNoControlId, ControlKind::Static, "分前にPC起動(3～20)", 211, 203, 68, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "※PCのパフォーマンスに合わせて設定", 163, 218, 115, 8, StyleNone},
        {kNoControlId, ControlKind::Static, "※省電力モードを使用する場合、\n必ず[電源オプション]の[詳細(設定)]で\nスタンバイ復帰時のパスワード入力を\n無効にしてください。", 163, 229, 115, 33, StyleNone},
        {SettingDlgId::PowerOptions, ControlKind::PushButton, "電源オプション", 162, 264, 114, 14, kButton},
    },
};

// clang-format on

} // namespace

// Listed by address in res/TemplateList.cpp, where the lookup calls it and compares the id in the
// template with the number asked for, 129. Without that entry the dialog could still be reached by
// calling this function, but not by its number. The template and its item lists are filled in at
// run time before main, so the initialiser of a global in another source file may run too early to
// use them.
const DialogTemplate& SettingTemplate()
{
    // Returned by reference: a copy would duplicate every control together with its own item list.
    return kSettings;
}
