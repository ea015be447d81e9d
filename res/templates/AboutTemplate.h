// SPDX-License-Identifier: MIT
// The About box's template (100): the names of its controls, its texts and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// The maker's contact address, shown in the About box and opened there as a new mail.
inline constexpr const char* kContactAddress = "support@korvalen.example";
// The About box's rights line.
inline constexpr const char* kAboutRightsLine = "Copyright (C) 2026 Korvalen Project";

// Controls of the About box (template 100).
enum class AboutId : int {
    OkButton = IDOK,
    Link = 1059,
};

template <> struct TemplateOf<AboutId> {
    static constexpr TemplateId value = TemplateId::About;
};

const DialogTemplate& AboutTemplate();
