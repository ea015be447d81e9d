// SPDX-License-Identifier: MIT
// An alarm that starts while boxes of the program are open, however deeply nested: each closes
// as cancelled, nothing happens as if one had been accepted, no box opens after them, and STOP
// works at the first click.
#include "config/AlarmConfig.h"
#include "support/MainWindowFixture.h"
#include "ui/LaunchDlg.h"
#include "ui/SettingDlg.h"
#include "ui/SuspendDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The innermost box now: an open menu, else the modal window shown last.
QWidget* innermostBox()
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Calls then with the innermost box once it is another than previous. Polls: the boxes run
// loops of their own, from which only timers get back to the test.
void whenNewBox(const QWidget* previous, std::function<void(QWidget*)> then)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, previous, then] {
        QWidget* box = innermostBox();
        if (!box || box == previous)
            return;
        poll->stop();
        poll->deleteLater();
        then(box);
    });
    poll->start();
}

// What the user changes in a dialog before the alarm comes: it would show if the dialog were
// taken as accepted.
void editBox(QWidget* box)
{
    if (auto* settings = qobject_cast<CSettingDlg*>(box)) {
        auto* monday = settings->control<QComboBox>(SettingDlgId::MondayHour);
        monday->setCurrentIndex((monday->currentIndex() + 1) % monday->count());
    } else if (auto* launch = qobject_cast<CLaunchDlg*>(box)) {
        auto* news = launch->findChild<QComboBox*>();
        news->setCurrentIndex((news->currentIndex() + 1) % news->count());
    } else if (auto* delay = qobject_cast<CSuspendDlg*>(box)) {
        delay->control<QLineEdit>(SuspendDelayId::Hours)->setText(QStringLiteral("0"));
        delay->control<QLineEdit>(SuspendDelayId::Minutes)->setText(QStringLiteral("30"));
    }
}

// Opens the first box over the window; returns when it has closed.
void openFromWindow(const QString& step, CAlarmDlg& dlg)
{
    if (step == QLatin1String("about")) {
        dlg.OnAbout();
    } else if (step == QLatin1String("power")) {
        dlg.OnPowerSave();
    } else if (step == QLatin1String("settings")) {
        dlg.OnSettings();
    } else if (step == QLatin1String("menu")) {
        const QPoint at = dlg.rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
        QApplication::sendEvent(&dlg, &event);
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Does in the innermost box what opens the next one.
void actInBox(const QString& step, QWidget* box)
{
    const auto button = [box](auto id) { return qobject_cast<CSettingDlg*>(box)->template control<QPushButton>(id); };
    if (step == QLatin1String("yes")) {
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
    } else if (step == QLatin1String("no")) {
        qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    } else if (step == QLatin1String("launch")) {
        button(SettingDlgId::LaunchSettings)->click();
    } else if (step == QLatin1String("test unset song")) {
        button(SettingDlgId::TestMusic1)->click();
    } else if (step == QLatin1String("browse song")) {
        button(SettingDlgId::Music1Browse)->click();
    } else if (step == QLatin1String("apply a wrong wake-up lead")) {
        // Apply takes the edits, then says that the lead was put right, then ends accepted.
        qobject_cast<CSettingDlg*>(box)->control<QLineEdit>(SettingDlgId::WakeLead)->setText(QStringLiteral("99"));
        button(SettingDlgId::ApplyButton)->click();
    } else if (step == QLatin1String("browse target")) {
        qobject_cast<CLaunchDlg*>(box)->control<QPushButton>(LaunchTargetId::BrowseButton)->click();
    } else {
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

bool anyBoxShown(const QWidget* window)
{
    if (innermostBox())
        return true;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != window && qobject_cast<QDialog*>(widget) && widget->isVisible())
            return true;
    return false;
}

} // namespace

class AlarmBoxesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void alarmClosesEveryBoxAsCancelled_data();
    void alarmClosesEveryBoxAsCancelled();
};

void AlarmBoxesTest::alarmClosesEveryBoxAsCancelled_data()
{
    // The first step opens a box over the window, each further one the next box over that.
    // clang-format off
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("About box")                       << QStringList{"about"};
    QTest::newRow("power-saving question")           << QStringList{"power"};
    QTest::newRow("suspend-delay dialog")            << QStringList{"power", "yes"};
    QTest::newRow("standby refused")                 << QStringList{"power", "no"};
    QTest::newRow("settings dialog")                 << QStringList{"settings"};
    QTest::newRow("message box over the settings")   << QStringList{"settings", "test unset song"};
    QTest::newRow("note of the settings' Apply")     << QStringList{"settings", "apply a wrong wake-up lead"};
    QTest::newRow("song chooser over the settings")  << QStringList{"settings", "browse song"};
    QTest::newRow("launch-target dialog")            << QStringList{"settings", "launch"};
    QTest::newRow("file chooser over launch dialog") << QStringList{"settings", "launch", "browse target"};
    QTest::newRow("window menu")                     << QStringList{"menu"};
    // clang-format on
}

void AlarmBoxesTest::alarmClosesEveryBoxAsCancelled()
{
    QFETCH(QStringList, steps);
    MainWindowFixture f;
    f.fakePower.canSuspendAnswer = 0; // standby refused, with a box that says so
    CAlarmDlg& dlg = f.open();
    // Real boxes, as the user sees them.
    MessageBox::setTestHandler({});
    // A delayed standby is running.
    dlg.engine().ArmSuspendDelay(2, 0);

    // What the boxes may have changed by the time the alarm comes (the user's own answers),
    // and what must stay so once they are closed.
    struct Seen {
        QString nextAlarm, status;
        int suspendPending, suspendHour, suspendMinute, mondayHour, newsIndex, suspends;
        QByteArray ini;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&] {
        return Seen{dlg.control<QLabel>(MainWindowId::AlarmTime)->text(),
                    dlg.control<QLabel>(MainWindowId::Status)->text(),
                    dlg.engine().suspendPending(),
                    dlg.engine().suspendHour(),
                    dlg.engine().suspendMinute(),
                    f.config.m_day[1].nHour,
                    f.config.m_nNewsIndex,
                    f.fakePower.suspends,
                    f.readIni()};
    };
    Seen atAlarm;

    // Boxes still open a while after the alarm are closed by the test, which then fails
    // rather than hangs in their loops.
    QObject guard;
    bool forced = false;
    const auto closeLeftOvers = [&] {
        forced = true;
        while (QWidget* box = innermostBox()) {
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
            else
                box->close();
        }
    };

    // Each step once the box opened by the step before is the innermost; after the last, the alarm.
    bool ticked = false;
    std::function<void(int, QWidget*)> awaitBox = [&](int step, QWidget* previous) {
        whenNewBox(previous, [&, step](QWidget* box) {
            editBox(box);
            if (step == steps.size()) {
                atAlarm = seen();
                f.tickAt(2026, 12, 14, 7, 30, 0);
                ticked = true;
                QTimer::singleShot(5000, &guard, closeLeftOvers);
                return;
            }
            awaitBox(step + 1, box);
            actInBox(steps.at(step), box);
        });
    };
    awaitBox(1, nullptr);
    bool returned = false;
    QTimer::singleShot(0, &dlg, [&] {
        openFromWindow(steps.at(0), dlg);
        returned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 20000);
    QVERIFY(dlg.engine().ringing());

    // Every box closed, and the code after each went its cancelled way.
    QTRY_VERIFY_WITH_TIMEOUT(returned, 10000);
    QVERIFY2(!forced, "boxes were still open after the alarm had started");
    QVERIFY(!anyBoxShown(&dlg));
    QTest::qWait(100);
    QVERIFY2(!anyBoxShown(&dlg), "a box opened after the others closed");
    QVERIFY(dlg.engine().ringing());
    QVERIFY(seen() == atAlarm);

    // STOP at the first click.
    QTest::mouseClick(dlg.control<QPushButton>(MainWindowId::Stop), Qt::LeftButton);
    QVERIFY(!dlg.engine().ringing());
}

QTEST_MAIN(AlarmBoxesTest)
#include "tst_alarmboxes.moc"
