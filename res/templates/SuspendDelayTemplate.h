// SPDX-License-Identifier: MIT
// The suspend-delay dialog's template (136): the names of its controls and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// Controls of the suspend-delay dialog (template 136).
enum class SuspendDelayId : int {
    OkButton = IDOK,
    CancelButton = IDCANCEL,
    Hours = 1077,
    Minutes = 1078,
};

template <> struct TemplateOf<SuspendDelayId> {
    static constexpr TemplateId value = TemplateId::SuspendDelay;
};

const DialogTemplate& SuspendDelayTemplate();
