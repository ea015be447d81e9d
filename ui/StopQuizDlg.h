// SPDX-License-Identifier: MIT
// The multiplication quiz that must be solved before a ringing alarm can be stopped.
#pragma once

#include "res/templates/StopQuizTemplate.h"
#include "ui/TemplateDialog.h"

#include <QFont>
#include <QString>

#include <ctime>
#include <utility>

class Clock;
class QLabel;
class QLineEdit;

// DoModal runs the quiz: IDOK after a correct answer, IDCANCEL when the user leaves it.
class CStopQuizDlg : public CTemplateDialog<StopQuizId> {
    Q_OBJECT
public:
    explicit CStopQuizDlg(const Clock& clock, QWidget* parent = nullptr);

    int leftOperand() const { return m_nLeft; }
    int rightOperand() const { return m_nRight; }

    // The two operands, 0..31, drawn from a generator seeded with the time in seconds:
    // the left one from the first draw, the right one from the second.
    static std::pair<int, int> DrawOperands(std::time_t seconds);
    // At most 9 characters, nothing but ASCII spaces and digits.
    static bool isWellFormed(const QString& typed);
    // Leading spaces skipped, then the decimal digits up to the first other character; 0 without any.
    static long long answerValue(const QString& typed);
    static bool isCorrectAnswer(const QString& typed, int product);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK() override;

    const Clock& m_clock;
    int m_nRight = 0;
    int m_nLeft = 0;
    QFont m_fontQuestion;
    QLineEdit* m_editAnswer = nullptr;
    QLabel* m_stQuestion = nullptr;
};
