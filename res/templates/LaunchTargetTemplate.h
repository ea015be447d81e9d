// SPDX-License-Identifier: MIT
// The launch-target dialog's template (134): the names of its controls and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// Controls of the launch-target dialog (template 134).
enum class LaunchTargetId : int {
    ApplyButton = IDOK,
    CancelButton = IDCANCEL,
    NewsList = 1066,
    ManualCheck = 1067,
    AddressBox = 1068,
    TestButton = 1070,
    BrowseButton = 1075,
};

template <> struct TemplateOf<LaunchTargetId> {
    static constexpr TemplateId value = TemplateId::LaunchTarget;
};

const DialogTemplate& LaunchTargetTemplate();
