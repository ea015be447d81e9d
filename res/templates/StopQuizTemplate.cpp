// SPDX-License-Identifier: MIT
// The stop quiz's template: the question, the answer box and its two buttons.
#include "res/templates/StopQuizTemplate.h"

namespace {

// clang-format off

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

// clang-format on

} // namespace

const DialogTemplate& StopQuizTemplate()
{
    return kStopQuiz;
}
