// SPDX-License-Identifier: MIT
// The ringing alarm on a private session bus: the media player that the lock screen and the
// media keys reach (its properties, its signals, Pause and Stop doing what SNOOZE and STOP
// do), the notification with its actions, and the user's own players paused and resumed.
#include "platform/linux/SessionDesktopAlarm.h"
#include "support/MainWindowFixture.h"
#include "support/SessionBusFixture.h"
#include "ui/StopQuizDlg.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr uint kNotificationId = 41;
constexpr int kBusWaitMs = 15000;
// How long a call that must not come is given to come anyway, once the ones that must have.
constexpr int kQuietMs = 500;
// How long a call's answer may take to come back while the quiz it opened stays open.
constexpr int kAnswerWaitMs = 5000;

// Monday 07:30, the alarm of every test; a snooze pause lasts five minutes.
const QByteArray kAlarm = "[TIME]\nMON_HOUR=7\nMON_MINUTE=6\n[SNOOZE]\nSNZ_INTVL=2\n";

// The window on its fakes, and the desktop side on the private bus.
struct Ringing {
    // The declaration order matters. Members are destroyed in reverse, so the window goes first,
    // then the desktop side that it points to, then the bus that both were using.
    SessionBusFixture bus;
    SessionDesktopAlarm desktop{3000};
    MainWindowFixture window;

    Ringing() { window.desktopAlarm = &desktop; }

    // Rings the alarm without waiting for the clock: the settings are written before the window
    // opens, and the tick then hands it Monday 2026-12-14 07:30:00. The engine rings on return,
    // but the bus side may lag behind, so callers still wait for owned().
    CAlarmDlg& ring(const QByteArray& ini)
    {
        // kAlarm ends inside [SNOOZE], so keys in ini join that section until ini opens another.
        // "SNZ_CHK=0\n" lands in [SNOOZE]; a quiz setting needs its own "[STOP]\n" in front.
        window.writeIni(kAlarm + ini);
        CAlarmDlg& dlg = window.open();
        window.tickAt(2026, 12, 14, 7, 30, 0);
        return dlg;
    }
    QString name() const { return SessionDesktopAlarm::serviceName(); }
    // A name without an owner gives an empty string. The tests take the name appearing and
    // disappearing as the player appearing and disappearing.
    bool owned() const { return !bus.owner(name()).isEmpty(); }
    QVariant player(const QString& property) const { return bus.property(name(), kPath, kPlayer, property); }
    QDBusMessage callPlayer(const QString& method) const { return bus.call(name(), kPath, kPlayer, method); }
};

// A map nested in a variant arrives from QtDBus as a QDBusArgument still to be unpacked, and
// toMap() on that would give an empty map. A value that already is a map goes through toMap()
// unchanged.
QVariantMap Demarshalled(const QVariant& value)
{
    return value.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>()) : value.toMap();
}

// The artists are joined into one line so that a test can search it with contains(). Metadata
// without the key gives an empty line.
QString ArtistLine(const QVariantMap& metadata)
{
    return metadata.value(QStringLiteral("xesam:artist")).toStringList().join(u'|');
}

// Reads the factors from the question by position: the text is split at spaces, and parts 0 and 2
// are multiplied. A question that begins "7 x 8" is answered with 56. This needs a space on either
// side of the operator; Return then submits the answer.
void AnswerQuiz(CStopQuizDlg* quiz)
{
    const QStringList parts = quiz->control<QLabel>(StopQuizId::Question)->text().split(u' ');
    auto* answer = quiz->control<QLineEdit>(StopQuizId::AnswerBox);
    QTest::keyClicks(answer, QString::number(parts.at(0).toInt() * parts.at(2).toInt()));
    QTest::keyClick(answer, Qt::Key_Return);
}

// Accepts the next message box (the quiz's "正解！！").
void AcceptBoxes(MainWindowFixture& window)
{
    window.boxAnswer = 1;
}

} // namespace

// The player's announced property changes, as a lock screen hears them.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    // One entry per signal, oldest first. The tests read last() for the newest state and compare
    // size() to prove that no further signal came.
    QList<QVariantMap> changes;
public Q_SLOTS:
    // The parameter types must match the string given to SLOT() where this is connected, since
    // that connection is resolved by name at run time.
    void onChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
    {
        Q_UNUSED(invalidated);
        // PropertiesChanged covers all interfaces of the object. Changes to others are dropped, so
        // that the count stands for the player alone.
        if (interface == kPlayer)
            changes << changed;
    }
};

// QtTest runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for the slot of the same name without it. Each test builds its own Ringing, so bus, window
// and engine start afresh for every row and no test depends on another.
class DesktopAlarmTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void playerIsThereOnlyWhileRinging();
    void playerFollowsTheSnoozePause();
    void pauseDoesWhatSnoozeDoes_data();
    void pauseDoesWhatSnoozeDoes();
    void stopAsksTheQuizOutsideTheCall();
    void raiseShowsTheWindow();
    void notificationShowsTheAlarm_data();
    void notificationShowsTheAlarm();
    void notificationActionsSnoozeAndStop();
    void otherPlayersPausedAndResumed_data();
    void otherPlayersPausedAndResumed();
};

void DesktopAlarmTest::playerIsThereOnlyWhileRinging()
{
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    // Does by hand what ring() does, because this test needs a tick one second before the alarm,
    // at 07:29:59, to look at the idle state first.
    f.window.writeIni(kAlarm + "SNZ_CHK=0\n");
    CAlarmDlg& dlg = f.window.open();
    f.window.tickAt(2026, 12, 14, 7, 29, 59);
    // That something does not appear can't be polled for: a QTRY check would succeed at once. The
    // program gets a fixed time to do it wrongly instead.
    QTest::qWait(kQuietMs);
    QVERIFY2(!f.owned(), "a media player while idle");

    f.window.tickAt(2026, 12, 14, 7, 30, 0);
    QVERIFY(dlg.engine().ringing());
    QTRY_VERIFY_WITH_TIMEOUT(f.owned(), kBusWaitMs);
    QCOMPARE(f.bus.property(f.name(), kPath, kRoot, QStringLiteral("Identity")).toString(), QStringLiteral("Korvalen"));
    QCOMPARE(f.bus.property(f.name(), kPath, kRoot, QStringLiteral("DesktopEntry")).toString(),
             QStringLiteral("org.example.korvalen"));
    QCOMPARE(f.bus.property(f.name(), kPath, kRoot, QStringLiteral("CanRaise")).toBool(), true);
    QCOMPARE(f.bus.property(f.name(), kPath, kRoot, QStringLiteral("CanQuit")).toBool(), false);
    QCOMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    // With snooze off, what can be done from the desktop is STOP only.
    const QList<std::pair<const char*, bool>> can = {{"CanControl", true},     {"CanPlay", true},
                                                     {"CanPause", false},      {"CanGoNext", false},
                                                     {"CanGoPrevious", false}, {"CanSeek", false}};
    // QVERIFY2 rather than QCOMPARE, so that a failure names the property from the table and not
    // just two booleans.
    for (const auto& [property, value] : can)
        QVERIFY2(f.player(QString::fromLatin1(property)).toBool() == value, property);
    const QVariantMap metadata = Demarshalled(f.player(QStringLiteral("Metadata")));
    // The track id has to travel as an object path. A plain string would convert to an empty path
    // here and fail the check for the leading slash.
    QVERIFY(metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path().startsWith(u'/'));
    QVERIFY2(metadata.value(QStringLiteral("xesam:title")).toString().contains(QStringLiteral("AM 07:30(月)")),
             qPrintable(metadata.value(QStringLiteral("xesam:title")).toString()));
    QVERIFY(ArtistLine(metadata).contains(QStringLiteral("STOP")));
    QVERIFY(!ArtistLine(metadata).contains(QStringLiteral("SNOOZE")));

    // The reply shows only that the call was answered. The alarm may end after it, and the name
    // goes later still, which is why both are waited for.
    QCOMPARE(f.callPlayer(QStringLiteral("Stop")).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!dlg.engine().ringing());
    QTRY_VERIFY_WITH_TIMEOUT(!f.owned(), kBusWaitMs);
}

void DesktopAlarmTest::playerFollowsTheSnoozePause()
{
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    CAlarmDlg& dlg = f.ring("SNZ_CHK=1\nSNZ_CNT=6\n");
    QTRY_VERIFY_WITH_TIMEOUT(f.owned(), kBusWaitMs);
    ChangeRecorder recorder;
    // Connected only once the name is owned: the owner is looked up here, and an empty one would
    // make QtDBus accept the signal from any sender.
    QVERIFY(f.bus.bus().connect(f.bus.owner(f.name()), kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                &recorder, SLOT(onChanged(QString, QVariantMap, QStringList))));
    QVERIFY(f.player(QStringLiteral("CanPause")).toBool());
    QVERIFY(ArtistLine(Demarshalled(f.player(QStringLiteral("Metadata")))).contains(QStringLiteral("SNOOZE")));

    QCOMPARE(f.callPlayer(QStringLiteral("Pause")).type(), QDBusMessage::ReplyMessage);
    // snoozing() becomes 1 in the pause while ringing() stays true. A snoozed alarm still counts
    // as ringing, so the player stays on the bus and only its status changes.
    QTRY_COMPARE(dlg.engine().snoozing(), 1);
    QVERIFY(dlg.engine().ringing());
    QTRY_VERIFY(!recorder.changes.isEmpty());
    // Status, CanPause and metadata are all read from this one signal, so they must be announced
    // together. Split over several signals, the last one would lack some keys and the comparisons
    // below would fail.
    const QVariantMap paused = recorder.changes.last();
    QCOMPARE(paused.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    QCOMPARE(paused.value(QStringLiteral("CanPause")).toBool(), false);
    const QString pausedTitle =
        Demarshalled(paused.value(QStringLiteral("Metadata"))).value(QStringLiteral("xesam:title")).toString();
    // The alarm at 07:30 plus the five-minute pause gives 07:35.
    QVERIFY2(pausedTitle.contains(QStringLiteral("AM 07:35")), qPrintable(pausedTitle));
    QCOMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));

    // In the pause, neither Play nor another Pause changes anything.
    const qsizetype changesInPause = recorder.changes.size();
    for (const QString& method : {QStringLiteral("Play"), QStringLiteral("PlayPause"), QStringLiteral("Pause")})
        QCOMPARE(f.callPlayer(method).type(), QDBusMessage::ReplyMessage);
    // Lets anything the three calls have queued run before the state is checked; otherwise a late
    // effect could slip past.
    QCoreApplication::processEvents();
    QCOMPARE(dlg.engine().snoozing(), 1);
    QCOMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));

    // Ends the pause by delivering its timer event directly, in place of waiting five minutes.
    dlg.engine().OnTimer(IDT_SNOOZE);
    // Exactly one more signal than was counted in the pause. A signal caused by Play, PlayPause or
    // Pause would make the count too high, so this also proves that those three announced nothing.
    QTRY_COMPARE(recorder.changes.size(), changesInPause + 1);
    QCOMPARE(recorder.changes.last().value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    QCOMPARE(f.player(QStringLiteral("CanPause")).toBool(), true);

    QTest::mouseClick(dlg.control<QPushButton>(MainWindowId::Stop), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!f.owned(), kBusWaitMs);
}

void DesktopAlarmTest::pauseDoesWhatSnoozeDoes_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("snoozesBefore");
    QTest::addColumn<int>("snoozing");
    QTest::addColumn<bool>("ringing");
    const QByteArray on = "SNZ_CHK=1\nSNZ_CNT=6\n";
    const QByteArray off = "SNZ_CHK=0\n";
    // One snooze allowed, the quiz on: the press at the limit ends the alarm without it.
    const QByteArray limit = "SNZ_CHK=1\nSNZ_CNT=0\n[STOP]\nMALTI_ANS=1\n";
    // Each row states how many snoozes are used up beforehand and what is expected after one call:
    // the value of snoozing() and whether the alarm still rings. Pause and PlayPause must behave
    // alike while the alarm sounds.
    for (const QString& method : {QStringLiteral("Pause"), QStringLiteral("PlayPause")}) {
        QTest::addRow("%s snoozes", qPrintable(method)) << method << on << 0 << 1 << true;
        QTest::addRow("%s, snooze off", qPrintable(method)) << method << off << 0 << 0 << true;
        // SNZ_CNT=0 allows one snooze. The test uses it up first, so the call from the bus is the
        // press at the limit: it starts no pause (0) and ends the alarm (false).
        QTest::addRow("%s at the limit", qPrintable(method)) << method << limit << 1 << 0 << false;
    }
}

void DesktopAlarmTest::pauseDoesWhatSnoozeDoes()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, ini);
    QFETCH(int, snoozesBefore);
    QFETCH(int, snoozing);
    QFETCH(bool, ringing);
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    CAlarmDlg& dlg = f.ring(ini);
    // Each earlier snooze is begun and then ended by its timer event, so the alarm is sounding
    // again, with that snooze counted, when the bus call comes.
    for (int i = 0; i < snoozesBefore; ++i) {
        dlg.OnSnooze();
        dlg.engine().OnTimer(IDT_SNOOZE);
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.owned(), kBusWaitMs);
    // After an earlier snooze the player may still show Paused for a moment. The call has to
    // arrive in the sounding state, because in a pause it changes nothing.
    QTRY_COMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    QCOMPARE(f.callPlayer(method).type(), QDBusMessage::ReplyMessage);
    QCoreApplication::processEvents();
    QTRY_COMPARE(dlg.engine().snoozing(), snoozing);
    QTRY_COMPARE(dlg.engine().ringing() != 0, ringing);
    QVERIFY(f.window.boxes.isEmpty()); // no quiz, no box
    if (!ringing)
        QTRY_VERIFY_WITH_TIMEOUT(!f.owned(), kBusWaitMs);
}

void DesktopAlarmTest::stopAsksTheQuizOutsideTheCall()
{
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    AcceptBoxes(f.window);
    CAlarmDlg& dlg = f.ring("[STOP]\nMALTI_ANS=1\n");
    QTRY_VERIFY_WITH_TIMEOUT(f.owned(), kBusWaitMs);
    dlg.showMinimized();
    // Sent asynchronously, so that the test can see whether the answer arrives while the quiz is
    // still open.
    QDBusPendingCall first =
        f.bus.bus().asyncCall(QDBusMessage::createMethodCall(f.name(), kPath, kPlayer, QStringLiteral("Stop")));
    // Empty until the first Stop has been judged. It marks which phase the poll is in and keeps
    // the second Stop from being sent twice.
    std::optional<QDBusPendingCall> second;
    bool answeredWhileQuizOpen = false;
    bool ringingWhileQuizOpen = false;
    bool windowUp = false;
    qsizetype quizzes = 0;
    bool done = false;
    QElapsedTimer quizOpenFor;
    // Runs inside the quiz's own loop.
    QTimer poll;
    // The quiz is modal, so the checks must run while it is open. First the poll finds the quiz,
    // waits for the answer to the first Stop, notes the state and sends a second Stop; once that
    // is answered, it counts the quizzes and answers the open one. The timer is declared after the
    // locals captured by reference, so it is destroyed before them even if a check returns early.
    connect(&poll, &QTimer::timeout, &dlg, [&] {
        auto* quiz = qobject_cast<CStopQuizDlg*>(QApplication::activeModalWidget());
        if (!quiz)
            return;
        if (!second) {
            // The answer is on its way back through the bus: it may come a moment after the
            // quiz shows, but never while a call waits for the quiz, however long that is open.
            if (!quizOpenFor.isValid())
                quizOpenFor.start();
            // The time runs from the first sight of the quiz, not from the call. After 5 seconds
            // the poll goes on without the answer, so the quiz still gets closed and the test
            // fails with its message below instead of staying in the quiz's loop.
            if (!first.isFinished() && quizOpenFor.elapsed() < kAnswerWaitMs)
                return;
            // Noted here and verified after the loop: once the quiz has been answered, the alarm
            // is over and these states can no longer be seen.
            answeredWhileQuizOpen = first.isFinished() && !first.isError();
            ringingWhileQuizOpen = dlg.engine().ringing() != 0;
            windowUp = !dlg.isMinimized();
            second =
                f.bus.bus().asyncCall(QDBusMessage::createMethodCall(f.name(), kPath, kPlayer, QStringLiteral("Stop")));
            return;
        }
        if (!second->isFinished())
            return;
        // Lets whatever the second Stop queued take place before the quizzes are counted, so that
        // an additional one would be found among the window's children.
        QCoreApplication::processEvents();
        quizzes = dlg.findChildren<CStopQuizDlg*>().size();
        // Stopped before answering. The answer can bring up a box, and a timeout delivered while
        // that is open could enter this lambda again.
        poll.stop();
        done = true;
        AnswerQuiz(quiz);
    });
    poll.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(done, kBusWaitMs);
    QVERIFY2(answeredWhileQuizOpen, "the bus call waited for the quiz");
    QVERIFY(ringingWhileQuizOpen);
    QVERIFY(windowUp);
    QCOMPARE(quizzes, 1); // a second Stop brings up the open quiz, not another one
    QTRY_VERIFY(!dlg.engine().ringing());
    QTRY_VERIFY_WITH_TIMEOUT(!f.owned(), kBusWaitMs);
}

void DesktopAlarmTest::raiseShowsTheWindow()
{
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    CAlarmDlg& dlg = f.ring({});
    QTRY_VERIFY_WITH_TIMEOUT(f.owned(), kBusWaitMs);
    dlg.showMinimized();
    // Makes sure that the window really is minimized; otherwise the check after Raise could pass
    // without Raise having done anything.
    QVERIFY(dlg.isMinimized());
    QCOMPARE(f.bus.call(f.name(), kPath, kRoot, QStringLiteral("Raise")).type(), QDBusMessage::ReplyMessage);
    QTRY_VERIFY(!dlg.isMinimized());
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.engine().ringing());
}

namespace {

// A notification server that answers with the given capabilities and id 41, and records.
bool StartNotificationServer(SessionBusFixture& bus, const QStringList& capabilities)
{
    QStringList quoted;
    for (const QString& capability : capabilities)
        quoted << u'\'' + capability + u'\'';
    // The chain stops at the first step that fails, and the caller then prints bus.error(). Notify
    // answers with args[1], the id to replace, unless it is 0: a first call gets 41, and a
    // replacement of 41 gets 41 again.
    return bus.startStandIn(kNotifications, kNotificationsPath, kNotifications)
        && bus.addMethod(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("GetCapabilities"),
                         QString(), QStringLiteral("as"), QStringLiteral("ret = [%1]").arg(quoted.join(u',')))
        && bus.addMethod(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("Notify"),
                         QStringLiteral("susssasa{sv}i"), QStringLiteral("u"),
                         QStringLiteral("ret = args[1] or %1").arg(kNotificationId))
        && bus.addMethod(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("CloseNotification"),
                         QStringLiteral("u"), QString(), QStringLiteral("pass"));
}

QList<QVariantList> Notified(const SessionBusFixture& bus)
{
    // One entry per call, oldest first, each holding the call's arguments in order: at(0) is the
    // first notification, at(1) the one that follows it.
    return bus.calls(kNotifications, kNotificationsPath, QStringLiteral("Notify"));
}

QList<QVariantList> Closed(const SessionBusFixture& bus)
{
    return bus.calls(kNotifications, kNotificationsPath, QStringLiteral("CloseNotification"));
}

} // namespace

void DesktopAlarmTest::notificationShowsTheAlarm_data()
{
    QTest::addColumn<QStringList>("capabilities");
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("actions");
    const QStringList withActions = {QStringLiteral("body"), QStringLiteral("actions")};
    // Actions are sent as pairs of key and label, so the list length is always even here.
    // "default" has an empty label, SNOOZE is offered only when snooze is on, and a server that
    // doesn't announce actions must get an empty list.
    QTest::newRow("snooze on") << withActions << QByteArray("SNZ_CHK=1\n")
                               << QStringList{QStringLiteral("default"), QString(),
                                              QStringLiteral("snooze"),  QStringLiteral("SNOOZE"),
                                              QStringLiteral("stop"),    QStringLiteral("STOP")};
    QTest::newRow("snooze off") << withActions << QByteArray("SNZ_CHK=0\n")
                                << QStringList{QStringLiteral("default"), QString(), QStringLiteral("stop"),
                                               QStringLiteral("STOP")};
    QTest::newRow("server without actions")
        << QStringList{QStringLiteral("body")} << QByteArray("SNZ_CHK=1\n") << QStringList{};
}

void DesktopAlarmTest::notificationShowsTheAlarm()
{
    QFETCH(QStringList, capabilities);
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, actions);
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    QVERIFY2(StartNotificationServer(f.bus, capabilities), qPrintable(f.bus.error()));
    CAlarmDlg& dlg = f.ring(ini);
    QTRY_COMPARE_WITH_TIMEOUT(Notified(f.bus).size(), 1, kBusWaitMs);
    const QVariantList notify = Notified(f.bus).at(0);
    QCOMPARE(notify.size(), 8);
    QCOMPARE(notify.at(0).toString(), QStringLiteral("Korvalen"));
    // 0 as the id to replace asks for a new notification.
    QCOMPARE(notify.at(1).toUInt(), 0u);
    QCOMPARE(notify.at(2).toString(), QStringLiteral("korvalen"));
    QVERIFY2(notify.at(3).toString().contains(QStringLiteral("AM 07:30(月)")), qPrintable(notify.at(3).toString()));
    QVERIFY(notify.at(4).toString().contains(QStringLiteral("鳴っています")));
    QCOMPARE(notify.at(5).toStringList(), actions);
    const QVariantMap hints = Demarshalled(notify.at(6));
    // The type is checked apart from the value, because toInt() would accept 2 from any integer
    // type while the hint has to be a byte.
    QCOMPARE(hints.value(QStringLiteral("urgency")).metaType(), QMetaType::fromType<uchar>());
    QCOMPARE(hints.value(QStringLiteral("urgency")).toInt(), 2);
    QCOMPARE(hints.value(QStringLiteral("resident")).toBool(), true);
    QVERIFY(!hints.value(QStringLiteral("category")).toString().isEmpty());
    QCOMPARE(hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.example.korvalen"));
    // A timeout of 0 keeps the notification from expiring while the alarm rings.
    QCOMPARE(notify.at(7).toInt(), 0);

    // Nothing may be closed before STOP is pressed, so the single close counted below is the one
    // that STOP caused.
    QVERIFY(Closed(f.bus).isEmpty());
    QTest::mouseClick(dlg.control<QPushButton>(MainWindowId::Stop), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Closed(f.bus).size(), 1, kBusWaitMs);
    QCOMPARE(Closed(f.bus).at(0).at(0).toUInt(), kNotificationId);
}

void DesktopAlarmTest::notificationActionsSnoozeAndStop()
{
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    QVERIFY2(StartNotificationServer(f.bus, {QStringLiteral("actions")}), qPrintable(f.bus.error()));
    CAlarmDlg& dlg = f.ring("SNZ_CHK=1\nSNZ_CNT=6\n");
    QTRY_COMPARE_WITH_TIMEOUT(Notified(f.bus).size(), 1, kBusWaitMs);
    const auto invoke = [&f](const QString& action) {
        return f.bus.emitSignal(kNotifications, kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"),
                                QStringLiteral("us"), {kNotificationId, action});
    };

    // The same signal from anyone but the server is not an action.
    QDBusMessage forged =
        QDBusMessage::createSignal(kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"));
    forged << kNotificationId << QStringLiteral("stop");
    QVERIFY(f.bus.bus().send(forged));
    // The player's status read back: the forged signal reached the program before this answer.
    QCOMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    QCoreApplication::processEvents();
    QVERIFY(dlg.engine().ringing());

    QVERIFY(invoke(QStringLiteral("snooze")));
    QTRY_COMPARE(dlg.engine().snoozing(), 1);
    // The pause replaces it, saying when the alarm sounds again.
    QTRY_COMPARE_WITH_TIMEOUT(Notified(f.bus).size(), 2, kBusWaitMs);
    const QVariantList paused = Notified(f.bus).at(1);
    QCOMPARE(paused.at(1).toUInt(), kNotificationId);
    QVERIFY2(paused.at(4).toString().contains(QStringLiteral("AM 07:35")), qPrintable(paused.at(4).toString()));

    // Comes during the snooze pause: stop must end the alarm there as well, not only while it
    // sounds.
    QVERIFY(invoke(QStringLiteral("stop")));
    QTRY_VERIFY(!dlg.engine().ringing());
    QTRY_COMPARE_WITH_TIMEOUT(Closed(f.bus).size(), 1, kBusWaitMs);
    QCOMPARE(Closed(f.bus).at(0).at(0).toUInt(), kNotificationId);
}

namespace {

// A player of the user's, by python-dbusmock: its status and whether it can pause as given;
// Pause, Play and Stop set the status (Pause toggles where the player takes it for PlayPause).
bool StartPlayer(SessionBusFixture& bus, const QString& name, const QString& status, bool canPause, bool toggles)
{
    const auto setTo = [](const QString& value) {
        return QStringLiteral("self.Set('%1', 'PlaybackStatus', '%2')").arg(kPlayer, value);
    };
    const QString pause = toggles
        ? QStringLiteral("self.Set('%1', 'PlaybackStatus', 'Playing' if self.Get('%1', 'PlaybackStatus') == 'Paused' "
                         "else 'Paused')")
              .arg(kPlayer)
        : setTo(QStringLiteral("Paused"));
    return bus.startStandIn(name, kPath, kPlayer)
        && bus.addProperties(name, kPath, kPlayer,
                             {{QStringLiteral("PlaybackStatus"), status}, {QStringLiteral("CanPause"), canPause}})
        && bus.addMethod(name, kPath, kPlayer, QStringLiteral("Pause"), QString(), QString(), pause)
        && bus.addMethod(name, kPath, kPlayer, QStringLiteral("Play"), QString(), QString(),
                         setTo(QStringLiteral("Playing")))
        && bus.addMethod(name, kPath, kPlayer, QStringLiteral("Stop"), QString(), QString(),
                         setTo(QStringLiteral("Stopped")));
}

int CallCount(const SessionBusFixture& bus, const QString& name, const QString& method)
{
    return static_cast<int>(bus.calls(name, kPath, method).size());
}

// The user presses a button of that player: its status is set as the player would set it.
void UserSets(const SessionBusFixture& bus, const QString& name, const QString& status)
{
    // Sets the property directly rather than calling Play or Pause, so the call counts hold only
    // what the program did. The extra QDBusVariant is needed because Set takes its value as a
    // variant.
    bus.call(name, kPath, kProperties, QStringLiteral("Set"),
             {kPlayer, QStringLiteral("PlaybackStatus"), QVariant::fromValue(QDBusVariant(status))});
}

} // namespace

void DesktopAlarmTest::otherPlayersPausedAndResumed_data()
{
    // status, canPause and toggles describe the subject at the start; meanwhile is what happens to
    // it during the alarm, and end is how the alarm finishes. The last three columns are the calls
    // the subject must have received by then.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("canPause");
    QTest::addColumn<bool>("toggles");
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("plays");
    const QString playing = QStringLiteral("Playing");
    const QString none;
    const QString stop = QStringLiteral("stop");
    QTest::newRow("playing: paused, resumed after STOP") << playing << true << false << none << stop << 1 << 0 << 1;
    QTest::newRow("playing: paused through the pause, resumed after the snooze limit")
        << playing << true << false << none << QStringLiteral("limit") << 1 << 0 << 1;
    QTest::newRow("playing: left paused at a shutdown")
        << playing << true << false << none << QStringLiteral("shutdown") << 1 << 0 << 0;
    QTest::newRow("playing, cannot pause: stopped, not started again")
        << playing << false << false << none << stop << 0 << 1 << 0;
    // For such a player a Pause sent while it is paused would start the music, so the expected
    // count is 0 calls, not one harmless call.
    QTest::newRow("paused already, Pause toggles: left alone")
        << QStringLiteral("Paused") << true << true << none << stop << 0 << 0 << 0;
    QTest::newRow("stopped already: left alone")
        << QStringLiteral("Stopped") << true << false << none << stop << 0 << 0 << 0;
    QTest::newRow("started by the user meanwhile")
        << playing << true << false << QStringLiteral("play") << stop << 1 << 0 << 0;
    QTest::newRow("stopped by the user meanwhile")
        << playing << true << false << QStringLiteral("stop") << stop << 1 << 0 << 0;
    // The subject ends up Paused, just as the program left it, and still must not be resumed. Its
    // status at the end is therefore not enough: the change in between has to count.
    QTest::newRow("started and paused again by the user")
        << playing << true << false << QStringLiteral("play, pause") << stop << 1 << 0 << 0;
    QTest::newRow("gone, and back under a new owner")
        << playing << true << false << QStringLiteral("vanish") << stop << 1 << 0 << 0;
}

void DesktopAlarmTest::otherPlayersPausedAndResumed()
{
    QFETCH(QString, status);
    QFETCH(bool, canPause);
    QFETCH(bool, toggles);
    QFETCH(QString, meanwhile);
    QFETCH(QString, end);
    QFETCH(int, pauses);
    QFETCH(int, stops);
    QFETCH(int, plays);
    Ringing f;
    KORVALEN_REQUIRE_OWN_SESSION_BUS(f.bus);
    const QString subject = QStringLiteral("org.mpris.MediaPlayer2.subject");
    // A player that plays and is resumed in every case where one should be: once it is, the
    // subject's own answer has had its time.
    const QString witness = QStringLiteral("org.mpris.MediaPlayer2.witness");
    QVERIFY2(StartPlayer(f.bus, subject, status, canPause, toggles), qPrintable(f.bus.error()));
    QVERIFY2(StartPlayer(f.bus, witness, QStringLiteral("Playing"), true, false), qPrintable(f.bus.error()));

    // With SNZ_CNT=0 the second snooze press ends the alarm, which the limit case relies on.
    CAlarmDlg& dlg = f.ring(end == QLatin1String("limit") ? "SNZ_CHK=1\nSNZ_CNT=0\n" : "SNZ_CHK=1\nSNZ_CNT=6\n");
    QTRY_COMPARE_WITH_TIMEOUT(CallCount(f.bus, witness, QStringLiteral("Pause")), 1, kBusWaitMs);
    // The sum is waited for first, since a row expects one of the two calls or neither. Where it
    // is 0 this passes at once, so the quiet time and the separate counts after it catch an
    // unwanted or wrong call.
    QTRY_COMPARE_WITH_TIMEOUT(CallCount(f.bus, subject, QStringLiteral("Pause"))
                                  + CallCount(f.bus, subject, QStringLiteral("Stop")),
                              pauses + stops, kBusWaitMs);
    QTest::qWait(kQuietMs);
    QCOMPARE(CallCount(f.bus, subject, QStringLiteral("Pause")), pauses);
    QCOMPARE(CallCount(f.bus, subject, QStringLiteral("Stop")), stops);

    QString resumed = subject;
    if (meanwhile == QLatin1String("vanish")) {
        QVERIFY2(StartPlayer(f.bus, subject, QStringLiteral("Paused"), true, false), qPrintable(f.bus.error()));
    } else {
        // "play, pause" becomes two steps in that order, and an empty text becomes none, because
        // empty parts are skipped.
        for (const QString& step : meanwhile.split(QStringLiteral(", "), Qt::SkipEmptyParts))
            UserSets(f.bus, subject,
                     step == QLatin1String("play")        ? QStringLiteral("Playing")
                         : step == QLatin1String("pause") ? QStringLiteral("Paused")
                                                          : QStringLiteral("Stopped"));
    }
    // Read back from the program's player: what the subject announced has reached the program.
    QCOMPARE(f.player(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));

    if (end == QLatin1String("limit")) {
        // The first press starts the one allowed pause, the timer event makes the alarm sound
        // again, and the second press reaches the limit and ends it.
        dlg.OnSnooze();
        QTest::qWait(kQuietMs);
        QCOMPARE(CallCount(f.bus, witness, QStringLiteral("Play")), 0); // not in a snooze pause
        dlg.engine().OnTimer(IDT_SNOOZE);
        dlg.OnSnooze();
        QVERIFY(!dlg.engine().ringing());
    } else if (end == QLatin1String("shutdown")) {
        QVERIFY(dlg.SaveForShutdown());
    } else {
        QTest::mouseClick(dlg.control<QPushButton>(MainWindowId::Stop), Qt::LeftButton);
        QVERIFY(!dlg.engine().ringing());
    }
    if (end == QLatin1String("shutdown")) {
        // Once the program's player has left the bus, the shutdown has taken effect there. Only
        // then does the quiet time start in which no Play may come.
        QTRY_VERIFY_WITH_TIMEOUT(!f.owned(), kBusWaitMs);
        QTest::qWait(kQuietMs);
        QCOMPARE(CallCount(f.bus, witness, QStringLiteral("Play")), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(CallCount(f.bus, witness, QStringLiteral("Play")), 1, kBusWaitMs);
    }
    if (plays > 0)
        QTRY_COMPARE_WITH_TIMEOUT(CallCount(f.bus, resumed, QStringLiteral("Play")), plays, kBusWaitMs);
    // Also needed where a Play was expected and has come: a second one would show up only now.
    QTest::qWait(kQuietMs);
    QCOMPARE(CallCount(f.bus, resumed, QStringLiteral("Play")), plays);
    QCOMPARE(CallCount(f.bus, resumed, QStringLiteral("Pause")), meanwhile == QLatin1String("vanish") ? 0 : pauses);
}

// The test uses widgets, so this main creates a QApplication. The moc output is included below
// because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(DesktopAlarmTest)
#include "tst_desktopalarm.moc"
