// SPDX-License-Identifier: MIT
// The stop quiz: answer rules, the question drawn from the clock, and the dialog's results.
#include "base/Clock.h"
#include "base/DialogResult.h"
#include "support/FakeClock.h"
#include "ui/MessageBox.h"
#include "ui/StopQuizDlg.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <climits>

namespace {

// Checks the stop quiz at two levels: the static answer and draw functions are called directly
// with plain values, and the dialog is driven through its controls on a fixed clock. A handler set
// before each test records every message box in a shared list and answers it at once, so no real
// box waits for a user. The modal tests queue their input on a timer before calling DoModal, which
// then runs it from its own event loop. What the input saw is compared after the dialog has
// closed.
constexpr std::time_t kSomeSecond = 1'717'000'000;

// Builds the expected text straight from the draw, without a dialog, so it can be held against
// what a dialog shows for the same second.
QString questionFor(std::time_t seconds)
{
    const auto [left, right] = CStopQuizDlg::DrawOperands(seconds);
    return QStringLiteral("%1 × %2 = ?").arg(left).arg(right);
}

enum class Leave { CancelButton, Escape, CloseBox };

} // namespace

// Lets the enum be stored in a QVariant, which the data table and QFETCH rely on. The macro has to
// stand at global scope, hence its place after the namespace.
Q_DECLARE_METATYPE(Leave)

class StopQuizTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answerRules_data();
    void answerRules();
    void answerValueSaturatesInsteadOfOverflowing();
    void operandsStayInRangeAndReachBothEnds();
    void questionComesFromTheClockSecond();
    void wrongAnswerKeepsQuestionThenCorrectAnswerReturnsIdOk();
    void leavingReturnsIdCancel_data();
    void leavingReturnsIdCancel();

private:
    // Boxes in the order they were asked for, since the last init().
    QList<MessageBoxRequest> m_boxes;
};

// Qt Test calls this before every data row as well as every plain test, so no row sees boxes left
// by another.
void StopQuizTest::init()
{
    m_boxes.clear();
    MessageBox::setTestHandler([this](const MessageBoxRequest& request) {
        m_boxes.append(request);
        return int(IDOK);
    });
}

// The handler captures this object, so it is taken out again before the object can go away.
void StopQuizTest::cleanup()
{
    MessageBox::setTestHandler({});
}

void StopQuizTest::answerRules_data()
{
    // clang-format off
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("correct");

    QTest::newRow("empty, product 0") << QString() << 0 << true;
    QTest::newRow("empty, product 12") << QString() << 12 << false;
    QTest::newRow("spaces only, product 0") << QStringLiteral("   ") << 0 << true;
    QTest::newRow("spaces only, product 5") << QStringLiteral("   ") << 5 << false;
    QTest::newRow("trailing space") << QStringLiteral("12 ") << 12 << true;
    QTest::newRow("leading space") << QStringLiteral(" 12") << 12 << true;
    QTest::newRow("leading zeros") << QStringLiteral("0012") << 12 << true;
    // Reading stops at the space, so "1 2" counts as 1: right for product 1, wrong for 12 in the
    // next row.
    QTest::newRow("inner space ends the number") << QStringLiteral("1 2") << 1 << true;
    QTest::newRow("inner space is not 12") << QStringLiteral("1 2") << 12 << false;
    // Length is counted with padding: ten characters are refused although their value would be 12,
    // while the nine-character row below passes.
    QTest::newRow("10 characters") << QStringLiteral("0000000012") << 12 << false;
    QTest::newRow("10 characters with spaces") << QStringLiteral("        12") << 12 << false;
    QTest::newRow("9 characters") << QStringLiteral("000000012") << 12 << true;
    // Both operands end at 31, and 31 × 31 = 961.
    QTest::newRow("largest product") << QStringLiteral("961") << 961 << true;
    QTest::newRow("wrong value") << QStringLiteral("13") << 12 << false;
    QTest::newRow("full-width digits") << QStringLiteral("１２") << 12 << false;
    QTest::newRow("full-width space") << QStringLiteral("12　") << 12 << false;
    QTest::newRow("plus sign") << QStringLiteral("+12") << 12 << false;
    // The value would equal the product 0, so this row fails only because of the sign itself.
    QTest::newRow("minus sign") << QStringLiteral("-0") << 0 << false;
    QTest::newRow("decimal point") << QStringLiteral("12.0") << 12 << false;
    QTest::newRow("letter") << QStringLiteral("12a") << 12 << false;
    QTest::newRow("tab") << QStringLiteral("\t12") << 12 << false;
    // clang-format on
}

void StopQuizTest::answerRules()
{
    QFETCH(QString, typed);
    QFETCH(int, product);
    QFETCH(bool, correct);
    QCOMPARE(CStopQuizDlg::isCorrectAnswer(typed, product), correct);
}

void StopQuizTest::answerValueSaturatesInsteadOfOverflowing()
{
    QCOMPARE(CStopQuizDlg::answerValue(QStringLiteral("999999999")), 999999999LL);
    // Forty nines are far beyond the 19 digits of LLONG_MAX, so the result has to stop at that
    // limit and not wrap round.
    QCOMPARE(CStopQuizDlg::answerValue(QString(40, QLatin1Char('9'))), LLONG_MAX);
}

void StopQuizTest::operandsStayInRangeAndReachBothEnds()
{
    QSet<int> lefts;
    QSet<int> rights;
    // A fixed start instead of the current time tries the same 3000 seconds on every run.
    for (std::time_t second = kSomeSecond; second < kSomeSecond + 3000; ++second) {
        const auto [left, right] = CStopQuizDlg::DrawOperands(second);
        QVERIFY2(left >= 0 && left <= 31, qPrintable(QString::number(left)));
        QVERIFY2(right >= 0 && right <= 31, qPrintable(QString::number(right)));
        lefts.insert(left);
        rights.insert(right);
    }
    QVERIFY(lefts.contains(0) && lefts.contains(31));
    QVERIFY(rights.contains(0) && rights.contains(31));
    // The two operands come from separate draws, not one value used twice.
    bool differ = false;
    // Equal operands are allowed for a single second, so one differing pair is enough and ends the
    // loop.
    for (std::time_t second = kSomeSecond; second < kSomeSecond + 50 && !differ; ++second) {
        const auto [left, right] = CStopQuizDlg::DrawOperands(second);
        differ = left != right;
    }
    QVERIFY(differ);
}

void StopQuizTest::questionComesFromTheClockSecond()
{
    const FixedClock clock(kSomeSecond);
    QString shown[2];
    // Two dialogs are built one after the other on the same clock; the second must not depend on
    // the first having drawn.
    for (QString& text : shown) {
        CStopQuizDlg dlg(clock);
        dlg.show();
        text = dlg.control<QLabel>(StopQuizId::Question)->text();
        QCOMPARE(text, QStringLiteral("%1 × %2 = ?").arg(dlg.leftOperand()).arg(dlg.rightOperand()));
        // QFontInfo tells which font is really used after matching, where QFont would only repeat
        // the one requested.
        const QFontInfo font(dlg.control<QLabel>(StopQuizId::Question)->font());
        QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY(font.bold());
    }
    QCOMPARE(shown[0], questionFor(kSomeSecond));
    QCOMPARE(shown[1], shown[0]);

    // Seconds whose draws differ show different questions.
    std::time_t other = kSomeSecond + 1;
    // Neighbouring seconds may draw the same pair, so the search goes on until the text differs.
    while (questionFor(other) == shown[0])
        ++other;
    const FixedClock later(other);
    CStopQuizDlg dlg(later);
    dlg.show();
    QCOMPARE(dlg.control<QLabel>(StopQuizId::Question)->text(), questionFor(other));
}

void StopQuizTest::wrongAnswerKeepsQuestionThenCorrectAnswerReturnsIdOk()
{
    const FixedClock clock(kSomeSecond);
    CStopQuizDlg dlg(clock);
    auto* edit = dlg.control<QLineEdit>(StopQuizId::AnswerBox);
    auto* question = dlg.control<QLabel>(StopQuizId::Question);
    QVERIFY(edit && question);

    // Declared outside the lambda because a failed QCOMPARE inside it would only leave the lambda,
    // not the test.
    QString wrong;
    QString questionBefore;
    QString questionAfter;
    QString typedAfter;
    bool openAfterWrong = false;
    QWidget* focusAtStart = nullptr;
    QTimer::singleShot(0, &dlg, [&] {
        focusAtStart = dlg.focusWidget();
        questionBefore = question->text();
        const int product = dlg.leftOperand() * dlg.rightOperand();
        // One more than the product is wrong for every draw: 0 gives 1, 961 gives 962.
        wrong = QString::number(product + 1);
        QTest::keyClicks(edit, wrong);
        QTest::keyClick(edit, Qt::Key_Return); // Enter answers through the default button
        openAfterWrong = dlg.isVisible();
        questionAfter = question->text();
        typedAfter = edit->text();
        // Replaces the wrong number still in the box; the leading space is one the answer rules
        // skip.
        edit->setText(QStringLiteral(" %1").arg(product));
        dlg.control<QPushButton>(StopQuizId::AnswerButton)->click();
    });
    // Keeps a broken dialog from hanging the test; the correct answer closes it long before.
    QTimer::singleShot(20000, &dlg, &QDialog::reject);

    QCOMPARE(dlg.DoModal(), int(IDOK));
    QCOMPARE(focusAtStart, edit);
    QVERIFY(openAfterWrong);
    QCOMPARE(questionAfter, questionBefore);
    QCOMPARE(typedAfter, wrong);

    // Checked before indexing, since a failure returns here and the second entry is not read.
    QCOMPARE(m_boxes.size(), 2);
    QCOMPARE(m_boxes[0].text, QStringLiteral("答えが間違っています"));
    QCOMPARE(m_boxes[0].caption, QStringLiteral("間違いです"));
    QCOMPARE(m_boxes[1].text, QStringLiteral("正解！！"));
    QCOMPARE(m_boxes[1].caption, QStringLiteral("おめでとう"));
    for (const MessageBoxRequest& box : std::as_const(m_boxes)) {
        QCOMPARE(box.parent, &dlg);
        QCOMPARE(box.buttons, MessageBoxRequest::Ok);
        QCOMPARE(box.icon, MessageBoxRequest::NoIcon);
    }
}

void StopQuizTest::leavingReturnsIdCancel_data()
{
    // clang-format off
    QTest::addColumn<Leave>("how");
    QTest::newRow("cancel button") << Leave::CancelButton;
    QTest::newRow("escape") << Leave::Escape;
    QTest::newRow("close box") << Leave::CloseBox;
    // clang-format on
}

void StopQuizTest::leavingReturnsIdCancel()
{
    QFETCH(Leave, how);
    const FixedClock clock(kSomeSecond);
    CStopQuizDlg dlg(clock);
    QTimer::singleShot(0, &dlg, [&dlg, how] {
        auto* edit = dlg.control<QLineEdit>(StopQuizId::AnswerBox);
        // A correct answer typed but not sent must not count.
        edit->setText(QString::number(dlg.leftOperand() * dlg.rightOperand()));
        switch (how) {
        case Leave::CancelButton: dlg.control<QPushButton>(StopQuizId::CancelButton)->click(); break;
        // The key is sent to the edit box, so it must get from there to the dialog.
        case Leave::Escape: QTest::keyClick(edit, Qt::Key_Escape); break;
        case Leave::CloseBox: dlg.close(); break;
        }
    });
    // Accepting is the opposite of the expected result, so a timeout can't pass for a cancel.
    QTimer::singleShot(20000, &dlg, &QDialog::accept);

    QCOMPARE(dlg.DoModal(), int(IDCANCEL));
    // Leaving must not judge the typed answer, so neither the right nor the wrong box may appear.
    QVERIFY(m_boxes.isEmpty());
}

// Creates a QApplication, which the dialog's widgets need.
QTEST_MAIN(StopQuizTest)
#include "tst_stopquiz.moc"
