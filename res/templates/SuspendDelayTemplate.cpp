// SPDX-License-Identifier: MIT
// The suspend-delay dialog's template: hours, minutes, OK and Cancel.
#include "res/templates/SuspendDelayTemplate.h"

namespace {

// clang-format off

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

const DialogTemplate& SuspendDelayTemplate()
{
    return kSuspendDelay;
}
