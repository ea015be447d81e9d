// SPDX-License-Identifier: MIT
// The stop quiz's template (131): the names of its controls and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// Controls of the stop quiz (template 131).
enum class StopQuizId : int {
    AnswerButton = IDOK,
    CancelButton = IDCANCEL,
    Question = 1038,
    AnswerBox = 1039,
};

template <> struct TemplateOf<StopQuizId> {
    static constexpr TemplateId value = TemplateId::StopQuiz;
};

const DialogTemplate& StopQuizTemplate();
