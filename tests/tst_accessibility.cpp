// SPDX-License-Identifier: MIT
// What a screen reader gets from the main window and the stop quiz: controls found by what
// they are for, and names and texts that follow what the window shows, the window's own name
// saying when a snoozed alarm sounds again.
#include "support/MainWindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

namespace {

// The window's child that a screen reader finds by its description.
QAccessibleInterface* describedChild(QWidget* window, const QString& description)
{
    // Searches direct children only. A window without an accessible interface gives null, which
    // the loop condition catches, so the result is null as for a missing child.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    for (int i = 0; top && i < top->childCount(); ++i) {
        QAccessibleInterface* child = top->child(i);
        if (child && child->text(QAccessible::Description) == description)
            return child;
    }
    return nullptr;
}

// Finds the first direct child with both this role and exactly this name, or null. The role is
// needed because a name is often just the visible text, which controls of different kinds can
// share.
QAccessibleInterface* namedChild(QWidget* window, QAccessible::Role role, const QString& name)
{
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    for (int i = 0; top && i < top->childCount(); ++i) {
        QAccessibleInterface* child = top->child(i);
        if (child && child->role() == role && child->text(QAccessible::Name) == name)
            return child;
    }
    return nullptr;
}

// The whole text through the text interface, or "(no text interface)".
QString readText(QAccessibleInterface* control)
{
    QAccessibleTextInterface* text = control ? control->textInterface() : nullptr;
    // The placeholder makes a comparison fail with a readable reason when the control or its text
    // interface is missing.
    return text ? text->text(0, text->characterCount()) : QStringLiteral("(no text interface)");
}

} // namespace

// Each test opens a window of its own through a fixture with a settable clock. A function ending
// in _data supplies the rows for the test it is named after, which runs once for each row.
class AccessibilityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsReadWhatTheyShow_data();
    void labelsReadWhatTheyShow();
    void clockIsReadAsItRuns();
    void quizCanBeReadAndAnsweredByScreenReader();
    void snoozePauseIsReadInTheWindowName_data();
    void snoozePauseIsReadInTheWindowName();
};

void AccessibilityTest::labelsReadWhatTheyShow_data()
{
    // clang-format off
    QTest::addColumn<QString>("description");
    // The description is the fixed key a label is found by; the shown text is what its name must
    // currently be.
    QTest::addColumn<QString>("shown");
    QTest::newRow("clock") << QStringLiteral("時計") << QStringLiteral("AM 07:29:58(月)");
    QTest::newRow("next alarm") << QStringLiteral("次のアラーム") << QStringLiteral("AM 07:30(月)");
    QTest::newRow("suspend countdown") << QStringLiteral("サスペンドまでの時間") << QStringLiteral("OFF");
    // clang-format on
}

void AccessibilityTest::labelsReadWhatTheyShow()
{
    QFETCH(QString, description);
    QFETCH(QString, shown);
    MainWindowFixture f;
    // Two seconds before the 07:30 alarm, so the clock and the next alarm have different texts and
    // cannot be mistaken for each other.
    f.clock.set(2026, 12, 14, 7, 29, 58); // Monday
    CAlarmDlg& dlg = f.open();
    QAccessibleInterface* label = describedChild(&dlg, description);
    QVERIFY(label);
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->text(QAccessible::Name), shown);
    QCOMPARE(readText(label), shown);
}

void AccessibilityTest::clockIsReadAsItRuns()
{
    MainWindowFixture f;
    f.clock.set(2026, 12, 14, 7, 29, 58);
    CAlarmDlg& dlg = f.open();
    // The same interface is kept across the tick, so the checks prove that it follows the label
    // and does not hold the text from when it was fetched.
    QAccessibleInterface* clock = describedChild(&dlg, QStringLiteral("時計"));
    QVERIFY(clock);
    QCOMPARE(clock->text(QAccessible::Name), QStringLiteral("AM 07:29:58(月)"));
    f.tick(); // a second later
    QCOMPARE(clock->text(QAccessible::Name), QStringLiteral("AM 07:29:59(月)"));
    QCOMPARE(readText(clock), QStringLiteral("AM 07:29:59(月)"));
    // The end offset is exclusive: in "AM 07:29:59" the characters 3 to 7 are "07:29".
    QCOMPARE(clock->textInterface()->text(3, 8), QStringLiteral("07:29"));
    // The labels in front of the values are read by their texts too.
    QVERIFY(namedChild(&dlg, QAccessible::StaticText, QStringLiteral("アラーム設定時刻")));
}

void AccessibilityTest::quizCanBeReadAndAnsweredByScreenReader()
{
    MainWindowFixture f;
    // Written before the window opens, so that stopping the alarm asks a question first.
    f.writeIni("[STOP]\nMALTI_ANS=1\n");
    CAlarmDlg& dlg = f.open();
    f.tickAt(2026, 12, 14, 7, 30, 0); // Monday's default alarm
    QVERIFY(dlg.engine().ringing());

    QString question;
    QString questionText;
    bool answered = false;
    // OnStop below blocks in the quiz's modal loop, so the answer is queued now and given from
    // inside that loop.
    QTimer::singleShot(0, &dlg, [&] {
        auto* quiz = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!quiz)
            return;
        // Keeps a quiz that cannot be answered from hanging the test.
        QTimer::singleShot(20000, quiz, &QDialog::reject);
        QAccessibleInterface* label = describedChild(quiz, QStringLiteral("問題"));
        QAccessibleInterface* answer = describedChild(quiz, QStringLiteral("答え"));
        QAccessibleInterface* button = namedChild(quiz, QAccessible::Button, QStringLiteral("解答!!"));
        // Returning early leaves answered false and the quiz open; the timer above then rejects
        // it, and the test fails instead of hanging.
        if (!label || !answer || !button || !answer->editableTextInterface() || !button->actionInterface())
            return;
        question = label->text(QAccessible::Name);
        questionText = readText(label);
        // "6 × 7 = ?" splits at its spaces into five parts; parts 0 and 2 are the factors, so the
        // answer typed is 42.
        const QStringList parts = question.split(u' ');
        if (parts.size() != 5)
            return;
        answer->editableTextInterface()->insertText(0, QString::number(parts.at(0).toInt() * parts.at(2).toInt()));
        // Presses through the accessible action, not a mouse click, since that is the only way a
        // screen reader has.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        answered = true;
    });
    dlg.OnStop();

    // Checked out here because a failed check inside the lambda would only leave the lambda, not
    // the test.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+ × \\d+ = \\?$")).match(question).hasMatch());
    QCOMPARE(questionText, question);
    QVERIFY(answered);
    QVERIFY(!dlg.engine().ringing());
    // Exactly one message, the one for a right answer, shows that the typed number was accepted.
    QCOMPARE(f.boxes.size(), 1);
    QCOMPARE(f.boxes[0].text, QStringLiteral("正解！！"));
}

void AccessibilityTest::snoozePauseIsReadInTheWindowName_data()
{
    // clang-format off
    QTest::addColumn<bool>("stopped"); // the alarm ends in the pause; else the pause ends
    QTest::newRow("pause ends")  << false;
    QTest::newRow("STOP in it")  << true;
    // clang-format on
}

void AccessibilityTest::snoozePauseIsReadInTheWindowName()
{
    QFETCH(bool, stopped);
    MainWindowFixture f;
    f.writeIni("[SNOOZE]\nSNZ_CHK=1\nSNZ_INTVL=3\n"); // 7 minutes
    CAlarmDlg& dlg = f.open();
    f.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    // Each tick is a second, so the snooze starts at 07:30:25, and seven minutes later is
    // 07:37:25, shown as 07:37.
    for (int i = 0; i < 25; ++i)
        f.tick();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&dlg);
    QVERIFY(window);
    const QString name = QStringLiteral("Korvalen!! v2.1.2");
    // While the alarm rings for the first time the name is still the plain one, so the change
    // below comes from the pause.
    QCOMPARE(window->text(QAccessible::Name), name);

    QTest::mouseClick(dlg.control(MainWindowId::Snooze), Qt::LeftButton);
    QVERIFY(dlg.engine().snoozing());
    const QString paused = name + QStringLiteral("（スヌーズ中～AM 07:37）");
    QCOMPARE(dlg.windowTitle(), paused);
    // The title and the accessible name are checked separately, since a screen reader gets the
    // second.
    QCOMPARE(window->text(QAccessible::Name), paused);

    // The pause ends in one of two ways: STOP ends the alarm, while the snooze timer, fired by
    // hand to save the wait, makes it ring again.
    if (stopped)
        QTest::mouseClick(dlg.control(MainWindowId::Stop), Qt::LeftButton);
    else
        dlg.engine().OnTimer(IDT_SNOOZE);
    // The alarm rings again only in the row without STOP.
    QCOMPARE(bool(dlg.engine().ringing()), !stopped);
    QVERIFY(!dlg.engine().snoozing());
    // Either way the suffix must go, or the window would still announce a pause that is over.
    QCOMPARE(dlg.windowTitle(), name);
    QCOMPARE(window->text(QAccessible::Name), name);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
