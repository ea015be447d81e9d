// SPDX-License-Identifier: MIT
// The main window on a private X server with a window manager, as the window manager has it:
// when the alarm starts, and when a snooze pause ends, a minimised window is shown again and
// a window covered by a screen-sized one comes above it and gets the focus (it stays above the
// others until the alarm ends, so nothing covers it during the pause); while it rings, a
// window the user has left is marked on the task bar; after STOP it stacks as an ordinary
// window again, or stays above the others when a drag put it there.
#include "support/MainWindowFixture.h"
#include "support/XSession.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

constexpr int kWait = kXWaitMs;

QString display()
{
    return qEnvironmentVariable("DISPLAY");
}

QString xprop(const QStringList& args)
{
    return runX(display(), QStringLiteral("xprop"), args);
}

QString windowId(const QWidget& window)
{
    return QString::number(window.winId());
}

// The window's property as xprop prints it.
QString windowProperty(const QString& window, const char* name)
{
    return xprop({QStringLiteral("-id"), window, QString::fromLatin1(name)});
}

// "Normal" or "Iconic", as the window manager has set the window.
QString wmState(const QString& window)
{
    const QString state = windowProperty(window, "WM_STATE");
    return state.contains(QStringLiteral("Iconic")) ? QStringLiteral("Iconic")
        : state.contains(QStringLiteral("Normal"))  ? QStringLiteral("Normal")
                                                    : QString();
}

bool viewable(const QString& window)
{
    return runX(display(), QStringLiteral("xwininfo"), {QStringLiteral("-id"), window})
        .contains(QStringLiteral("Map State: IsViewable"));
}

// The window manager's clients from the topmost down, as decimal ids.
QStringList stackingFromTop()
{
    QStringList ids;
    const QString list = xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(list);
    while (it.hasNext())
        ids.prepend(QString::number(it.next().captured(0).toULongLong(nullptr, 16)));
    return ids;
}

QString activeWindow()
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("0x[0-9a-f]+"))
            .match(xprop({QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}));
    return m.hasMatch() ? QString::number(m.captured(0).toULongLong(nullptr, 16)) : QString();
}

// The window with that name, once the window manager has mapped it.
QString managedWindowNamed(const QString& name)
{
    return runX(display(), QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name})
        .section(u'\n', 0, 0)
        .trimmed();
}

void xdotool(const QStringList& args)
{
    runX(display(), QStringLiteral("xdotool"), args);
}

// A real click on the button, through the X server, where the window manager has it.
void clickOnScreen(const QWidget& button)
{
    const QPoint centre = button.mapToGlobal(button.rect().center());
    xdotool({QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
             QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

class RingingWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ringingWindowComesToTheUser_data();
    void ringingWindowComesToTheUser();
};

void RingingWindowTest::ringingWindowComesToTheUser_data()
{
    // clang-format off
    QTest::addColumn<bool>("minimised");        // else covered by a window the size of the screen
    QTest::addColumn<bool>("afterSnoozePause"); // else when the alarm starts
    QTest::addColumn<bool>("draggedBefore");
    QTest::newRow("minimised, alarm starts")         << true  << false << false;
    QTest::newRow("covered, alarm starts")           << false << false << false;
    QTest::newRow("minimised, snooze pause ends")    << true  << true  << false;
    QTest::newRow("covered, dragged before")         << false << false << true;
    // clang-format on
}

void RingingWindowTest::ringingWindowComesToTheUser()
{
    QFETCH(bool, minimised);
    QFETCH(bool, afterSnoozePause);
    QFETCH(bool, draggedBefore);

    Started started;
    MainWindowFixture f;
    f.writeIni("[POS]\nLEFT=200\nTOP=150\n");
    CAlarmDlg& dlg = f.open();
    const QString window = windowId(dlg);
    QTRY_COMPARE_WITH_TIMEOUT(wmState(window), QStringLiteral("Normal"), kWait);
    if (draggedBefore) {
        // Pressed on the clock and moved, as a hand drags it.
        QWidget* clock = dlg.control(MainWindowId::Clock);
        const QPoint at = clock->geometry().center();
        QTest::mousePress(&dlg, Qt::LeftButton, {}, at);
        QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(5, 5)), QPointF(dlg.mapToGlobal(at + QPoint(5, 5))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &move);
        QTest::mouseRelease(&dlg, Qt::LeftButton, {}, at + QPoint(5, 5));
        QTRY_VERIFY_WITH_TIMEOUT(
            windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")), kWait);
    }

    // A window the size of the screen, which the user works in.
    const QString coverName = QStringLiteral("cover");
    started.start(display(), QStringLiteral("xlogo"),
                  {QStringLiteral("-geometry"), QStringLiteral("1280x800+0+0"), QStringLiteral("-title"), coverName});
    QString cover;
    QTRY_VERIFY_WITH_TIMEOUT(!(cover = managedWindowNamed(coverName)).isEmpty(), kWait);

    const auto hide = [&] {
        if (minimised) {
            xdotool({QStringLiteral("windowminimize"), window});
            QTRY_COMPARE_WITH_TIMEOUT(wmState(window), QStringLiteral("Iconic"), kWait);
            QVERIFY(!viewable(window));
        } else if (!draggedBefore) {
            xdotool({QStringLiteral("windowactivate"), cover});
            QTRY_COMPARE_WITH_TIMEOUT(stackingFromTop().value(0), cover, kWait);
        }
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), cover, kWait);
    };
    if (afterSnoozePause) {
        f.tickAt(2026, 12, 14, 7, 30, 0);
        QVERIFY(dlg.engine().ringing());
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, kWait);
        dlg.OnSnooze();
        QVERIFY(dlg.engine().snoozing());
        hide();
        dlg.engine().OnTimer(IDT_SNOOZE);
        QVERIFY(!dlg.engine().snoozing());
    } else {
        hide();
        f.tickAt(2026, 12, 14, 7, 30, 0);
        QVERIFY(dlg.engine().ringing());
    }

    // Shown, on top of the screen-sized window, in the topmost band, and with the focus.
    QTRY_COMPARE_WITH_TIMEOUT(wmState(window), QStringLiteral("Normal"), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(viewable(window), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(stackingFromTop().value(0), window, kWait);
    QVERIFY(windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), window, kWait);

    // The user goes to the other window while it rings: the task bar marks the ringing one.
    xdotool({QStringLiteral("windowactivate"), cover});
    QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), cover, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(
        windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")), kWait);
    QCOMPARE(stackingFromTop().value(0), window);

    // STOP, clicked on the screen.
    clickOnScreen(*dlg.control<QPushButton>(MainWindowId::Stop));
    QTRY_VERIFY_WITH_TIMEOUT(!dlg.engine().ringing(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(
        !windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_DEMANDS_ATTENTION")), kWait);
    if (draggedBefore) {
        QTest::qWait(500);
        QVERIFY(windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
        xdotool({QStringLiteral("windowactivate"), cover});
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), cover, kWait);
        QTest::qWait(500);
        QCOMPARE(stackingFromTop().value(0), window);
    } else {
        // An ordinary window again: the other one covers it once the user goes there.
        QTRY_VERIFY_WITH_TIMEOUT(
            !windowProperty(window, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")), kWait);
        xdotool({QStringLiteral("windowactivate"), cover});
        QTRY_COMPARE_WITH_TIMEOUT(stackingFromTop().value(0), cover, kWait);
    }
}

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (RunAgainOnPrivateDesktop(argc, argv, exitCode))
        return exitCode;
    QApplication app(argc, argv);
    RingingWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ringingwindow.moc"
