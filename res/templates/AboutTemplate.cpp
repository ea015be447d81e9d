// SPDX-License-Identifier: MIT
// The About box's template: icon, version, rights line, contact address and OK.
#include "res/templates/AboutTemplate.h"

namespace {

// clang-format off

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

const DialogTemplate& AboutTemplate()
{
    return kAbout;
}
