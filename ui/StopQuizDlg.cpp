// SPDX-License-Identifier: MIT
// The stop quiz: draws two operands when it opens and accepts only their product.
#include "ui/StopQuizDlg.h"

#include "base/Clock.h"
#include "ui/Fonts.h"
#include "ui/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr int kMaxAnswerLength = 9;
// 25 logical units of cell height, bold.
constexpr int kQuestionFontHeight = 25;
constexpr int kBold = 700;

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

CStopQuizDlg::CStopQuizDlg(const Clock& clock, QWidget* parent)
    : CTemplateDialog(parent)
    , m_clock(clock)
{
    m_editAnswer = control<QLineEdit>(StopQuizId::AnswerBox);
    m_stQuestion = control<QLabel>(StopQuizId::Question);
}

std::pair<int, int> CStopQuizDlg::DrawOperands(std::time_t seconds)
{
    // A generator of our own, so the quiz neither depends on nor disturbs any global state;
    // each draw keeps 15 bits, and each operand is the low five bits of one draw.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(static_cast<std::uint64_t>(seconds)));
    const auto draw = [&generator] { return static_cast<int>((generator() >> 17) & 0x7FFF); };
    const int left = draw() & 31;
    const int right = draw() & 31;
    return {left, right};
}

bool CStopQuizDlg::isWellFormed(const QString& typed)
{
    if (typed.size() > kMaxAnswerLength)
        return false;
    for (const QChar c : typed) {
        if (c != QLatin1Char(' ') && !isAsciiDigit(c))
            return false;
    }
    return true;
}

long long CStopQuizDlg::answerValue(const QString& typed)
{
    qsizetype i = 0;
    while (i < typed.size() && typed.at(i) == QLatin1Char(' '))
        ++i;
    // Saturates instead of overflowing, so any text is safe to read.
    constexpr long long kMax = std::numeric_limits<long long>::max();
    long long value = 0;
    for (; i < typed.size() && isAsciiDigit(typed.at(i)); ++i) {
        const int digit = typed.at(i).unicode() - '0';
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    return value;
}

bool CStopQuizDlg::isCorrectAnswer(const QString& typed, int product)
{
    return isWellFormed(typed) && answerValue(typed) == product;
}

void CStopQuizDlg::showEvent(QShowEvent* event)
{
    // A shown event the program caused is an opening; the window system's own ones
    // (restoring from minimised) are not and keep the question.
    if (!event->spontaneous())
        OnInitDialog();
    QDialog::showEvent(event);
}

void CStopQuizDlg::OnInitDialog()
{
    const auto [left, right] = DrawOperands(m_clock.now());
    m_nLeft = left;
    m_nRight = right;
    m_fontQuestion = FontFromLogicalHeight(kQuestionFontHeight, kBold, QString::fromUtf8(kDisplayFace));
    m_stQuestion->setFont(m_fontQuestion);
    m_stQuestion->setText(QStringLiteral("%1 × %2 = ?").arg(m_nLeft).arg(m_nRight));
    m_editAnswer->setFocus(Qt::OtherFocusReason);
}

void CStopQuizDlg::OnOK()
{
    const QString typed = m_editAnswer->text();
    if (isCorrectAnswer(typed, m_nLeft * m_nRight)) {
        MessageBox::show(this, QStringLiteral("正解！！"), QStringLiteral("おめでとう"));
        accept();
        return;
    }
    // The question and what was typed stay, for another try.
    MessageBox::show(this, QStringLiteral("答えが間違っています"), QStringLiteral("間違いです"));
}
