// SPDX-License-Identifier: MIT
// The suspend-delay dialog: its starting values, the number reading, the checks of OK in
// their order with their messages, and Cancel.
#include "base/DialogResult.h"
#include "base/LeadingNumber.h"
#include "ui/MessageBox.h"
#include "ui/SuspendDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <climits>
#include <functional>

namespace {

const QString kBadTime = QStringLiteral("入力された時間が不正です");
const QString kBadMinutes = QStringLiteral("入力された分数が不正です");
const QString kTooShort = QStringLiteral("最低でも1分以上を入力してください。");

// Runs the dialog with the given starting values; while it is open, act does what a user would.
int runDialog(CSuspendDlg& dlg, int hours, int minutes, std::function<void(CSuspendDlg&)> act)
{
    dlg.SetDelay(hours, minutes);
    // DoModal does not return until the dialog closes, so the work has to be queued before it; a
    // timer of 0 ms fires once the dialog's own event loop runs. With dlg as the context object,
    // the call is dropped if the dialog is gone by then.
    QTimer::singleShot(0, &dlg, [&dlg, act] {
        QCOMPARE(QApplication::activeModalWidget(), &dlg);
        act(dlg);
        // A dialog that stayed open is left with its close box, as a user would.
        if (dlg.isVisible())
            dlg.reject();
    });
    return dlg.DoModal();
}

} // namespace

class SuspendDlgTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsNumbersAsTheCLibraryDoes_data();
    void readsNumbersAsTheCLibraryDoes();
    void startingValuesAreShownAsGiven_data();
    void startingValuesAreShownAsGiven();
    void okChecksTheInput_data();
    void okChecksTheInput();
    void cancelKeepsTheGivenValues();

private:
    QList<MessageBoxRequest> m_boxes;
};

void SuspendDlgTest::init()
{
    m_boxes.clear();
    // Each request is recorded and answered with IDOK at once, so a click on the dialog's OK
    // button returns without a box waiting for someone to close it.
    MessageBox::setTestHandler([this](const MessageBoxRequest& request) {
        m_boxes << request;
        return int(IDOK);
    });
}

void SuspendDlgTest::cleanup()
{
    // The handler captures this, so it is taken out before the test object can go away.
    MessageBox::setTestHandler({});
}

void SuspendDlgTest::readsNumbersAsTheCLibraryDoes_data()
{
    // clang-format off
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digits")              << QStringLiteral("90")          << 90;
    QTest::newRow("leading blanks")      << QStringLiteral(" \t 7")       << 7;
    QTest::newRow("plus sign")           << QStringLiteral("+12")         << 12;
    QTest::newRow("minus sign")          << QStringLiteral("-5")          << -5;
    QTest::newRow("stops at a letter")   << QStringLiteral("2h")          << 2;
    QTest::newRow("letters only")        << QStringLiteral("abc")         << 0;
    QTest::newRow("sign without digits") << QStringLiteral("-")           << 0;
    QTest::newRow("blank inside")        << QStringLiteral("1 5")         << 1;
    QTest::newRow("full-width digits")   << QStringLiteral("１５")        << 0;
    // Numbers beyond int stop at its limit. Cut to 32 bits, 99999999999 would become 1215752191, a
    // value that looks like real input.
    QTest::newRow("too large")           << QStringLiteral("99999999999") << INT_MAX;
    QTest::newRow("too small")           << QStringLiteral("-99999999999") << INT_MIN;
    // clang-format on
}

void SuspendDlgTest::readsNumbersAsTheCLibraryDoes()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(leadingNumber(text), value);
}

void SuspendDlgTest::startingValuesAreShownAsGiven_data()
{
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::newRow("the defaults") << 0 << 10;
    // Neither value would pass the checks of OK, yet the fields must show "99" and "-3": the
    // values given to SetDelay are not clamped on the way in.
    QTest::newRow("out of range, from the settings file") << 99 << -3;
}

void SuspendDlgTest::startingValuesAreShownAsGiven()
{
    QFETCH(int, hours);
    QFETCH(int, minutes);
    CSuspendDlg dlg;
    QString shownHours;
    QString shownMinutes;
    QWidget* focused = nullptr;
    runDialog(dlg, hours, minutes, [&](CSuspendDlg& d) {
        shownHours = d.control<QLineEdit>(SuspendDelayId::Hours)->text();
        shownMinutes = d.control<QLineEdit>(SuspendDelayId::Minutes)->text();
        focused = d.focusWidget();
    });
    // The comparisons wait until the dialog is closed: a failing QCOMPARE returns from the
    // function it stands in, and inside the lambda that would end the lambda and not the test.
    QCOMPARE(shownHours, QString::number(hours));
    QCOMPARE(shownMinutes, QString::number(minutes));
    QCOMPARE(focused, dlg.control<QPushButton>(SuspendDelayId::OkButton));
}

void SuspendDlgTest::okChecksTheInput_data()
{
    // clang-format off
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("message"); // empty: accepted
    // Compared for accepted rows alone; in the rejected rows both columns are fillers of 0.
    QTest::addColumn<int>("acceptedHours");
    QTest::addColumn<int>("acceptedMinutes");
    QTest::newRow("24 h 0 min")                    << "24" << "0"    << QString()   << 24 << 0;
    // Minutes are not held to 59: what counts is the total, hours * 60 + minutes, which may run
    // from 1 to 1440.
    QTest::newRow("0 h 1440 min")                  << "0"  << "1440" << QString()   << 0  << 1440;
    QTest::newRow("0 h 90 min")                    << "0"  << "90"   << QString()   << 0  << 90;
    QTest::newRow("0 h 1 min")                     << "0"  << "1"    << QString()   << 0  << 1;
    QTest::newRow("2 and a letter counts as 2 h")  << "2x" << "0"    << QString()   << 2  << 0;
    QTest::newRow("24 h 1 min")                    << "24" << "1"    << kBadMinutes << 0  << 0;
    QTest::newRow("0 h 0 min")                     << "0"  << "0"    << kTooShort   << 0  << 0;
    // Text without digits reads as 0 but is not empty, so this row counts as 0 h 0 min and fails
    // at the minimum, unlike an empty field, which gives kBadTime.
    QTest::newRow("letters in both")               << "ab" << "cd"   << kTooShort   << 0  << 0;
    QTest::newRow("25 h, minutes empty")           << "25" << ""     << kBadTime    << 0  << 0;
    QTest::newRow("-1 h")                          << "-1" << "10"   << kBadTime    << 0  << 0;
    QTest::newRow("hours empty")                   << ""   << "10"   << kBadTime    << 0  << 0;
    QTest::newRow("minutes empty, hours valid")    << "1"  << ""     << kBadTime    << 0  << 0;
    // The total of -5 is below the minimum too, but the message is the one for bad minutes: their
    // range is checked before the one-minute minimum.
    QTest::newRow("-5 min")                        << "0"  << "-5"   << kBadMinutes << 0  << 0;
    QTest::newRow("1441 min")                      << "0"  << "1441" << kBadMinutes << 0  << 0;
    QTest::newRow("23 h 61 min")                   << "23" << "61"   << kBadMinutes << 0  << 0;
    // clang-format on
}

void SuspendDlgTest::okChecksTheInput()
{
    QFETCH(QString, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, message);
    QFETCH(int, acceptedHours);
    QFETCH(int, acceptedMinutes);
    CSuspendDlg dlg;
    bool stayedOpen = false;
    QString hoursAfter;
    QString minutesAfter;
    // 7 and 8 appear in no row, so the end of the test can tell kept values from typed ones.
    const int result = runDialog(dlg, 7, 8, [&](CSuspendDlg& d) {
        d.control<QLineEdit>(SuspendDelayId::Hours)->setText(hours);
        d.control<QLineEdit>(SuspendDelayId::Minutes)->setText(minutes);
        QTest::mouseClick(d.control<QPushButton>(SuspendDelayId::OkButton), Qt::LeftButton);
        // mouseClick delivers its events before it returns, so the checks of OK are done here.
        // This has to be read before runDialog rejects a dialog that is still open.
        stayedOpen = d.isVisible();
        hoursAfter = d.control<QLineEdit>(SuspendDelayId::Hours)->text();
        minutesAfter = d.control<QLineEdit>(SuspendDelayId::Minutes)->text();
    });
    if (message.isEmpty()) {
        QCOMPARE(result, int(IDOK));
        QVERIFY(m_boxes.isEmpty());
        QCOMPARE(dlg.hours(), acceptedHours);
        QCOMPARE(dlg.minutes(), acceptedMinutes);
        return;
    }
    QVERIFY(stayedOpen);
    // This IDCANCEL comes from the reject in runDialog, not from the OK button, so stayedOpen
    // above is what shows that OK refused the input.
    QCOMPARE(result, int(IDCANCEL));
    // One box even where several checks would fail, as with 25 hours and empty minutes: the first
    // failure ends the checking.
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.at(0).text, message);
    QCOMPARE(m_boxes.at(0).buttons, MessageBoxRequest::Ok);
    QCOMPARE(m_boxes.at(0).parent, &dlg);
    // What the user typed stays for another try, and the given values are kept.
    QCOMPARE(hoursAfter, hours);
    QCOMPARE(minutesAfter, minutes);
    QCOMPARE(dlg.hours(), 7);
    QCOMPARE(dlg.minutes(), 8);
}

void SuspendDlgTest::cancelKeepsTheGivenValues()
{
    CSuspendDlg dlg;
    const int result = runDialog(dlg, 3, 45, [](CSuspendDlg& d) {
        // 1 h 5 min would pass the checks of OK, so finding 3 and 45 afterwards is due to Cancel
        // and not to refused input.
        d.control<QLineEdit>(SuspendDelayId::Hours)->setText(QStringLiteral("1"));
        d.control<QLineEdit>(SuspendDelayId::Minutes)->setText(QStringLiteral("5"));
        QTest::mouseClick(d.control<QPushButton>(SuspendDelayId::CancelButton), Qt::LeftButton);
    });
    QCOMPARE(result, int(IDCANCEL));
    QCOMPARE(dlg.hours(), 3);
    QCOMPARE(dlg.minutes(), 45);
    QVERIFY(m_boxes.isEmpty());
}

QTEST_MAIN(SuspendDlgTest)
#include "tst_suspenddlg.moc"
