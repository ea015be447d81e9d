// SPDX-License-Identifier: MIT
// The real program on a private X server, with and without a window manager: dragging the
// window by its client area moves it by the pointer's way and puts it above other windows, the
// program runs on, and a normal close saves the new position.
#include "res/templates/MainWindowTemplate.h"
#include "support/XSession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>
#include <vector>

namespace {

constexpr int kWait = kXWaitMs;

// Where a window's client area is on the screen, as the X server has it.
QPoint clientPosition(const QString& display, const QString& window)
{
    const QString info = runX(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    const QRegularExpressionMatch mx = x.match(info);
    const QRegularExpressionMatch my = y.match(info);
    if (!mx.hasMatch() || !my.hasMatch())
        return QPoint(INT_MIN, INT_MIN);
    return QPoint(mx.captured(1).toInt(), my.captured(1).toInt());
}

QSize clientSize(const QString& display, const QString& window)
{
    const QString info = runX(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRegularExpressionMatch w = QRegularExpression(QStringLiteral("Width:\\s*(\\d+)")).match(info);
    const QRegularExpressionMatch h = QRegularExpression(QStringLiteral("Height:\\s*(\\d+)")).match(info);
    return QSize(w.captured(1).toInt(), h.captured(1).toInt());
}

// The window manager's frame around the client: left and top, zero without one.
QPoint frameOffset(const QString& display, const QString& window)
{
    const QString extents =
        runX(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*\\d+,\\s*(\\d+),")).match(extents);
    return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint();
}

// Names of the top-level windows from the topmost down: the window manager's clients when
// there is one (its frames are the root's children then), else the root's children.
QStringList stackingFromTop(const QString& display, bool windowManager)
{
    QStringList names;
    if (windowManager) {
        const QString list = runX(display, QStringLiteral("xprop"),
                                  {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QRegularExpressionMatchIterator ids = QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(list);
        while (ids.hasNext()) {
            const QString id = QString::number(ids.next().captured(0).toULongLong(nullptr, 16));
            names.prepend(runX(display, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}).trimmed());
        }
        return names;
    }
    const QString tree =
        runX(display, QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    const QRegularExpression named(QStringLiteral("^\\s+0x[0-9a-f]+ \"([^\"]*)\""));
    for (const QString& line : tree.split(u'\n')) {
        const QRegularExpressionMatch m = named.match(line);
        if (m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

// True when window a lies above window b.
bool isAbove(const QStringList& fromTop, const QString& a, const QString& b)
{
    const qsizetype ia = fromTop.indexOf(a);
    const qsizetype ib = fromTop.indexOf(b);
    return ia >= 0 && ib >= 0 && ia < ib;
}

// The centre of a control of the main window, in client pixels, from the window's size in
// pixels and the template's size in dialog units.
template <class Id> QPoint controlCentre(Id id, QSize client)
{
    const DialogTemplate& tmpl = DialogTemplateById(TemplateOf<Id>::value);
    for (const ControlTemplate& ctl : tmpl.controls) {
        if (ctl.id != static_cast<int>(id))
            continue;
        // The window is cx * baseX / 4 by cy * baseY / 8 pixels, rounded down.
        const int baseX = (client.width() * 4 + tmpl.cx - 1) / tmpl.cx;
        const int baseY = (client.height() * 8 + tmpl.cy - 1) / tmpl.cy;
        return QPoint((ctl.x * 2 + ctl.cx) * baseX / 8, (ctl.y * 2 + ctl.cy) * baseY / 16);
    }
    return QPoint();
}

QString xy(QPoint p)
{
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

} // namespace

class WindowDragTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragMovesWindowAboveOthersAndProgramRunsOn_data();
    void dragMovesWindowAboveOthersAndProgramRunsOn();
};

void WindowDragTest::dragMovesWindowAboveOthersAndProgramRunsOn_data()
{
    // clang-format off
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
    // clang-format on
}

void WindowDragTest::dragMovesWindowAboveOthersAndProgramRunsOn()
{
    QFETCH(bool, windowManager);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(),
             "Xvfb is missing: scripts/setup-deps.sh test installs it");

    Started started;
    const QString display = startXServer(started);
    QVERIFY2(!display.isEmpty(), "the X server did not come up");
    if (windowManager) {
        QVERIFY2(startWindowManager(started, display), "the window manager did not come up");
    }

    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[POS]\nLEFT=200\nTOP=150\n");
    }
    QProcess& korvalen = started.start(display, QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), {}, dir.path());
    QVERIFY(korvalen.waitForStarted());
    const QString pid = QString::number(korvalen.processId());
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(window = runX(display, QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid,
                         QStringLiteral("--name"), QStringLiteral("Korvalen!!")})
                       .trimmed())
             .isEmpty(),
        kWait);
    if (windowManager) {
        QTRY_VERIFY_WITH_TIMEOUT(!frameOffset(display, window).isNull(), kWait);
    }
    const QPoint frame = frameOffset(display, window);
    const QPoint before = clientPosition(display, window);
    const QSize size = clientSize(display, window);

    // An ordinary window that lies over the far part of the main window's path.
    const QString title = QStringLiteral("Korvalen!! v2.1.2");
    const QString other = QStringLiteral("xlogo");
    started.start(display, other, {QStringLiteral("-geometry"), QStringLiteral("300x300+500+300")});
    QTRY_VERIFY_WITH_TIMEOUT(isAbove(stackingFromTop(display, windowManager), other, title), kWait);

    // Pressed on the clock, where no button is, then moved in steps as a hand does.
    const QPoint press = before + controlCentre(MainWindowId::Clock, size);
    const QPoint way(120, 60);
    QStringList drag{QStringLiteral("mousemove"), xy(press),
                     QStringLiteral("mousedown"), QStringLiteral("1"),
                     QStringLiteral("sleep"),     QStringLiteral("0.2")};
    for (int step = 1; step <= 6; ++step) {
        drag << QStringLiteral("mousemove") << xy(press + way * step / 6) << QStringLiteral("sleep")
             << QStringLiteral("0.1");
    }
    drag << QStringLiteral("mouseup") << QStringLiteral("1");
    runX(display, QStringLiteral("xdotool"), drag.join(u' ').split(u' '));

    QTest::qWait(1000);
    QCOMPARE(korvalen.state(), QProcess::Running);
    QTRY_COMPARE_WITH_TIMEOUT(clientPosition(display, window), before + way, kWait);
    QVERIFY(isAbove(stackingFromTop(display, windowManager), title, other));
    if (windowManager) {
        QVERIFY(runX(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")})
                    .contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    }

    // The user's own way out: the exit button.
    const QPoint exit = before + way + controlCentre(MainWindowId::Exit, size);
    runX(display, QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QString::number(exit.x()), QString::number(exit.y()), QStringLiteral("click"),
          QStringLiteral("1")});
    QVERIFY(korvalen.waitForFinished(kWait));
    QCOMPARE(korvalen.exitStatus(), QProcess::NormalExit);
    QCOMPARE(korvalen.exitCode(), 0);

    // The saved position is the window's, frame included, where the drag left it.
    const QPoint saved = before + way - frame;
    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY2(text.contains("LEFT=" + QByteArray::number(saved.x()) + '\n'), text.constData());
    QVERIFY2(text.contains("TOP=" + QByteArray::number(saved.y()) + '\n'), text.constData());
}

QTEST_GUILESS_MAIN(WindowDragTest)
#include "tst_windowdrag.moc"
