// SPDX-License-Identifier: MIT
// The launch-target dialog's template: the news list, the own address or program and its buttons.
#include "res/templates/LaunchTargetTemplate.h"

namespace {

// clang-format off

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

// clang-format on

} // namespace

const DialogTemplate& LaunchTargetTemplate()
{
    return kLaunchTarget;
}
