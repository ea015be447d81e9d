// SPDX-License-Identifier: MIT
// What the program settles before its application object and settings exist: the settings
// folder that a start from the desktop uses, the platform it asks for on the session, and
// whether that session can show a window at all.
#include "platform/linux/LinuxSessionPlatform.h"
#include "platform/linux/XdgSettingsFolder.h"
#include "support/ScopedEnv.h"
#include "support/TestSockets.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

#include <sys/stat.h>

// Runs the startup decisions against made-up sessions, from pure functions fed plain values up to
// checks that connect to real sockets. Qt Test fills a table from the slot whose name ends in
// _data and then runs its partner once per row. Where the code under test reads the process's
// environment or moves its working directory, the test sets the variables first and puts the
// directory back before checking anything. The display tests go in layers: which platform is
// tried, then whether its server is said to answer through injected functions, then whether
// sockets opened here really answer.
class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsFolderFollowsXdgConfigHome_data();
    void settingsFolderFollowsXdgConfigHome();
    void enteringTheSettingsFolderCreatesItPrivate();
    void enteringAnExistingSettingsFolderKeepsIt();
    void waylandSessionsUseX11UnlessChosen_data();
    void waylandSessionsUseX11UnlessChosen();
    void windowsNeedAReachableDisplayServer_data();
    void windowsNeedAReachableDisplayServer();
    void platformOnTheCommandLineCounts_data();
    void platformOnTheCommandLineCounts();
    void namedServersMustAnswer_data();
    void namedServersMustAnswer();
    void x11ServerAnswersOnItsSocket_data();
    void x11ServerAnswersOnItsSocket();
    void waylandCompositorAnswersOnItsSocket_data();
    void waylandCompositorAnswersOnItsSocket();
};

// Null and empty differ here: QByteArray() leaves the variable unset, while QByteArray("") sets it
// to nothing. Both have to end in .config under the home folder.
void StartupTest::settingsFolderFollowsXdgConfigHome_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("unset") << QByteArray() << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("empty") << QByteArray("") << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("absolute") << QByteArray("/srv/conf") << "/home/aiko" << "/srv/conf/korvalen";
    // The trailing slash must not be doubled: the path is compared as text, so /srv/conf//korvalen
    // would fail although it names the same folder.
    QTest::newRow("absolute, trailing slash") << QByteArray("/srv/conf/") << "/home/aiko" << "/srv/conf/korvalen";
    // The XDG base directory rules call a relative path invalid. Were it used, the settings would
    // depend on the directory the program happened to be started from.
    QTest::newRow("relative is ignored") << QByteArray("conf") << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("dot-relative is ignored") << QByteArray("./.config") << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("non-ASCII") << QByteArray("/home/aiko/設定") << "/home/aiko" << "/home/aiko/設定/korvalen";
    // clang-format on
}

void StartupTest::settingsFolderFollowsXdgConfigHome()
{
    QFETCH(QByteArray, xdgConfigHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    ScopedEnv env("HOME", QFile::encodeName(home));
    // isNull() is what tells the unset row from the empty one; isEmpty() would be true for both,
    // and the empty variable would go untested.
    env.set("XDG_CONFIG_HOME", xdgConfigHome.isNull() ? std::nullopt : std::optional(xdgConfigHome));
    QCOMPARE(XdgSettingsFolder().path(), folder);
}

// The missing configuration home makes enter() create several levels: missing, config and the
// settings folder itself. Only the last one's permissions are checked.
void StartupTest::enteringTheSettingsFolderCreatesItPrivate()
{
    QTemporaryDir root;
    const QString before = QDir::currentPath();
    // Neither the configuration home nor the settings folder exists yet.
    const QString configHome = root.filePath(QStringLiteral("missing/config"));
    ScopedEnv env("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    QString error;
    const bool entered = XdgSettingsFolder().enter(error);
    const QString now = QDir::currentPath();
    // The working directory belongs to the whole process, and a failed check returns from the
    // function at once. Going back before the first check keeps a failure from leaving later tests
    // in a temporary folder that is about to be removed.
    QDir::setCurrent(before);
    QVERIFY2(entered, qPrintable(error));
    QCOMPARE(now, configHome + QStringLiteral("/korvalen"));
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(now).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries. With the common umask of 022 a
    // plainly created folder would come out as 0755, so 0700 shows that the folder was made for
    // its owner only.
    QCOMPARE(info.st_mode & 0777, 0700u);
}

// Covers the two things that may already be at the folder's path: a folder with settings in it,
// which is entered with its contents left alone, and a regular file, which makes enter() fail with
// an error naming the place.
void StartupTest::enteringAnExistingSettingsFolderKeepsIt()
{
    QTemporaryDir root;
    const QString before = QDir::currentPath();
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("korvalen")));
    QFile ini(root.filePath(QStringLiteral("korvalen/Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[MUSIC]\nMAX_VOLUME=70\n");
    // Closing writes out what QFile still buffers, so the full 22 bytes are on disk before enter()
    // runs and the size check below has something to compare with.
    ini.close();
    ScopedEnv env("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    QString error;
    const bool entered = XdgSettingsFolder().enter(error);
    const QString now = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY2(entered, qPrintable(error));
    QCOMPARE(now, root.filePath(QStringLiteral("korvalen")));
    // sizeof counts the literal's closing zero byte, hence 23 - 1 = 22. A file emptied or
    // rewritten with defaults of another length would show here; the text itself is not compared.
    QCOMPARE(QFileInfo(ini).size(), qint64(sizeof("[MUSIC]\nMAX_VOLUME=70\n") - 1));

    // A file where the folder should be is an error, not a working directory.
    QTemporaryDir other;
    QFile blocker(other.filePath(QStringLiteral("korvalen")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.set("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
    // The same string serves both calls, so it is emptied to make sure that the text checked below
    // comes from the second one.
    error.clear();
    const bool enteredFile = XdgSettingsFolder().enter(error);
    // Read before the directory is put back, so that it shows where enter() itself left the
    // process after failing.
    const QString afterFile = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY(!enteredFile);
    QVERIFY(error.contains(other.path()));
    QCOMPARE(afterFile, before);
}

// The expected platform is xcb only when three things hold together: the user set no
// QT_QPA_PLATFORM, either Wayland sign is present (a WAYLAND_DISPLAY or the session type), and
// there is an X11 display to use. An empty result means that nothing is asked for and Qt's own
// choice stands.
void StartupTest::waylandSessionsUseX11UnlessChosen_data()
{
    // clang-format off
    QTest::addColumn<bool>("qtPlatformSet");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("X11 session") << false << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with XWayland") << false << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("Wayland display only") << false << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("Wayland session type only") << false << QByteArray() << QByteArray("wayland") << QByteArray(":1") << QByteArray("xcb");
    // Without an X11 display xcb would have no server to connect to, so asking for it would keep a
    // window from opening that Wayland can show.
    QTest::newRow("Wayland without XWayland") << false << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray();
    // The same session as in "Wayland with XWayland"; only the first column differs, so the user's
    // choice alone turns xcb into no request.
    QTest::newRow("user chose wayland") << true << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
    QTest::newRow("no display at all") << false << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray();
    // clang-format on
}

void StartupTest::waylandSessionsUseX11UnlessChosen()
{
    QFETCH(bool, qtPlatformSet);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, platform);
    // The last three members are all byte arrays filled by position: Wayland display, session
    // type, X11 display. Swapping two of them still compiles and would quietly test another
    // session.
    QCOMPARE(platformForSession(SessionEnvironment{qtPlatformSet, waylandDisplay, sessionType, x11Display}), platform);
}

// The rows cover which platforms are tried: -platform goes before QT_QPA_PLATFORM, options after a
// colon are cut off, a list split by semicolons is tried until one works, and with neither given
// the session's variables decide.
void StartupTest::windowsNeedAReachableDisplayServer_data()
{
    QTest::addColumn<QByteArray>("qtPlatform"); // QT_QPA_PLATFORM; null: unset
    QTest::addColumn<QByteArray>("platformArgument");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<bool>("defaultWaylandSocket");
    QTest::addColumn<bool>("canShow");
    const QByteArray none;
    // clang-format off
    QTest::newRow("ssh: nothing at all") << none << none << none << none << QByteArray("tty") << false << false;
    // A default Wayland socket answers, but it belongs to the desktop of someone logged in at the
    // machine. A tty session that names no Wayland display must not count it as its own.
    QTest::newRow("ssh into a Wayland user's machine") << none << none << none << none << QByteArray("tty") << true << false;
    QTest::newRow("empty QT_QPA_PLATFORM counts as unset") << QByteArray("") << none << none << none << none << false << false;
    QTest::newRow("X11 display") << none << none << QByteArray(":0") << none << QByteArray("x11") << false << true;
    QTest::newRow("Wayland display") << none << none << none << QByteArray("wayland-1") << QByteArray("wayland") << false << true;
    QTest::newRow("Wayland session, default socket") << none << none << none << none << QByteArray("wayland") << true << true;
    QTest::newRow("Wayland session, no socket") << none << none << none << none << QByteArray("wayland") << false << false;
    QTest::newRow("offscreen needs no display") << QByteArray("offscreen") << none << none << none << none << false << true;
    QTest::newRow("minimal with options") << QByteArray("minimal:enable_fonts") << none << none << none << none << false << true;
    QTest::newRow("xcb chosen, only Wayland there") << QByteArray("xcb") << none << none << QByteArray("wayland-0") << none << false << false;
    QTest::newRow("xcb with options and a display") << QByteArray("xcb:nomitshm") << none << QByteArray(":1") << none << none << false << true;
    // Here the same tty session may use the default socket, because wayland was asked for by name.
    QTest::newRow("wayland chosen, default socket") << QByteArray("wayland") << none << none << none << QByteArray("tty") << true << true;
    // With no Wayland display named and no default socket, the first entry fails; the second finds
    // display :0 and makes the answer true.
    QTest::newRow("fallback list reaches X11") << QByteArray("wayland;xcb") << none << QByteArray(":0") << none << none << false << true;
    QTest::newRow("-platform offscreen beats xcb") << QByteArray("xcb") << QByteArray("offscreen") << none << none << none << false << true;
    QTest::newRow("-platform xcb beats offscreen") << QByteArray("offscreen") << QByteArray("xcb") << none << none << none << false << false;
    // clang-format on
}

void StartupTest::windowsNeedAReachableDisplayServer()
{
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, platformArgument);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(bool, defaultWaylandSocket);
    QFETCH(bool, canShow);
    // The table's columns come in another order than these members, so the names matter here, not
    // the column positions. The empty QT_QPA_PLATFORM row gives true for the first member together
    // with an empty text, and must still behave as if unset.
    SessionEnvironment session{!qtPlatform.isNull(), waylandDisplay, sessionType, x11Display};
    session.qtPlatform = qtPlatform;
    session.platformArgument = platformArgument;
    // Every server named answers; without WAYLAND_DISPLAY, the default socket as the row says.
    const DisplayServers servers{
        [](const QByteArray&) { return true; },
        [defaultWaylandSocket](const QByteArray& name) { return !name.isEmpty() || defaultWaylandSocket; },
    };
    // The X11 function says yes even to an empty name. Rows without an X11 display can expect
    // false only because an empty display is ruled out before any server is asked.
    QCOMPARE(sessionCanShowWindows(session, servers), canShow);
}

// The environment chooses xcb without a display, so a row is true only if offscreen was really
// taken from the arguments. An option that is not understood leaves xcb in force and gives false.
void StartupTest::platformOnTheCommandLineCounts_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("canShow");
    // With only X11 chosen and no X11 display.
    // clang-format off
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << true;
    QTest::newRow("--platform offscreen") << QStringList{"--settings-folder", "--platform", "offscreen"} << true;
    QTest::newRow("the last one counts") << QStringList{"-platform", "offscreen", "-platform", "xcb"} << false;
    QTest::newRow("-platform without a name") << QStringList{"-platform"} << false;
    QTest::newRow("a name alone") << QStringList{"offscreen"} << false;
    // clang-format on
}

void StartupTest::platformOnTheCommandLineCounts()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, canShow);
    ScopedEnv env;
    // The machine running the test may have a session of its own, and any of these variables could
    // then decide a row. QT_QPA_PLATFORM is set again only after the loop has removed it.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"})
        env.unset(name);
    env.set("QT_QPA_PLATFORM", "xcb");
    QList<QByteArray> texts{"korvalen"};
    for (const QString& argument : arguments)
        texts.append(argument.toUtf8());
    // argv only borrows pointers into texts, which therefore has to outlive the call and stay
    // unchanged. Pointers taken straight from toUtf8() would dangle as soon as the temporary was
    // gone.
    std::vector<const char*> argv;
    for (const QByteArray& text : texts)
        argv.push_back(text.constData());
    // The count includes the program's name, as in main(): "-platform offscreen" arrives as 3
    // entries with the option at index 1.
    QCOMPARE(LinuxSessionPlatform().canShowWindows(static_cast<int>(argv.size()), argv.data()), canShow);
}

// A name in the environment is not enough here: the two answer columns say which servers are
// alive, apart from which ones are named.
void StartupTest::namedServersMustAnswer_data()
{
    QTest::addColumn<QByteArray>("qtPlatform"); // QT_QPA_PLATFORM; null: unset
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<bool>("x11Answers");
    QTest::addColumn<bool>("waylandAnswers");
    QTest::addColumn<bool>("canShow");
    const QByteArray none;
    // clang-format off
    QTest::newRow("X11 display gone (ssh, tmux)") << none << QByteArray("localhost:10.0") << none << QByteArray("tty") << false << false << false;
    QTest::newRow("X11 display there") << none << QByteArray(":0") << none << QByteArray("x11") << true << false << true;
    QTest::newRow("Wayland socket gone") << none << none << QByteArray("wayland-1") << QByteArray("wayland") << false << false << false;
    // No platform is chosen and the session is Wayland, yet the living X11 server is enough for a
    // window.
    QTest::newRow("Wayland gone, X11 there") << none << QByteArray(":0") << QByteArray("wayland-1") << QByteArray("wayland") << true << false << true;
    QTest::newRow("X11 gone, Wayland there") << QByteArray("wayland;xcb") << QByteArray(":0") << QByteArray("wayland-1") << none << false << true << true;
    // The Wayland compositor would answer, but with xcb chosen Qt would not turn to it, so it must
    // not rescue the result.
    QTest::newRow("xcb chosen, its server gone") << QByteArray("xcb") << QByteArray(":0") << QByteArray("wayland-1") << QByteArray("wayland") << false << true << false;
    QTest::newRow("offscreen asks no server") << QByteArray("offscreen") << QByteArray(":0") << none << none << false << false << true;
    // clang-format on
}

void StartupTest::namedServersMustAnswer()
{
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, sessionType);
    QFETCH(bool, x11Answers);
    QFETCH(bool, waylandAnswers);
    QFETCH(bool, canShow);
    SessionEnvironment session{!qtPlatform.isNull(), waylandDisplay, sessionType, x11Display};
    session.qtPlatform = qtPlatform;
    // Collects each question in order, such as "x11 :0", so that the checks at the end can see
    // which servers were contacted as well as what was concluded.
    QList<QByteArray> asked;
    const DisplayServers servers{
        [&](const QByteArray& display) {
            asked.append("x11 " + display);
            return x11Answers;
        },
        [&](const QByteArray& name) {
            asked.append("wayland " + name);
            return waylandAnswers;
        },
    };
    QCOMPARE(sessionCanShowWindows(session, servers), canShow);
    // Only the servers of the platforms tried are asked: a connection may start one.
    if (qtPlatform == "offscreen")
        QCOMPARE(asked, QList<QByteArray>());
    // The whole list is compared, so a second question to the same server fails as much as one to
    // the Wayland compositor, which this row names too.
    if (qtPlatform == "xcb")
        QCOMPARE(asked, QList<QByteArray>{"x11 " + x11Display});
}

// True means that the display cannot be ruled out, not that a connection was made: forms left to
// Qt give true with nothing behind them, while a malformed name gives false.
void StartupTest::x11ServerAnswersOnItsSocket_data()
{
    // %local: a display whose abstract X socket listens; %nolocal: one with no X socket;
    // %tcp: a display whose TCP port listens on the loopback address; %closed: the same,
    // once closed.
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("answers");
    // clang-format off
    QTest::newRow("local") << QByteArray(":%local") << true;
    QTest::newRow("local, with a screen") << QByteArray("unix:%local.0") << true;
    QTest::newRow("local, gone") << QByteArray(":%nolocal") << false;
    QTest::newRow("unix:, gone") << QByteArray("unix:%nolocal.0") << false;
    QTest::newRow("TCP") << QByteArray("127.0.0.1:%tcp.0") << true;
    QTest::newRow("TCP, gone (ssh's forwarding ended)") << QByteArray("127.0.0.1:%closed.0") << false;
    QTest::newRow("IPv6 in brackets, gone") << QByteArray("[::1]:%closed") << false;
    QTest::newRow("no number") << QByteArray("garbage") << false;
    QTest::newRow("not a number") << QByteArray(":x") << false;
    // The server at this number does listen, so the false can come only from the name's form: a
    // dot has to be followed by a screen number.
    QTest::newRow("empty screen") << QByteArray(":%local.") << false;
    QTest::newRow("a protocol: left to Qt") << QByteArray("tcp/127.0.0.1:%closed") << true;
    QTest::newRow("a socket's path: left to Qt") << QByteArray("/nonexistent/korvalen:0") << true;
    // clang-format on
}

void StartupTest::x11ServerAnswersOnItsSocket()
{
    QFETCH(QByteArray, display);
    QFETCH(bool, answers);
    const int local = FreeLocalX11Display();
    ListeningSocket localServer;
    QVERIFY(localServer.listenLocal("/tmp/.X11-unix/X" + QByteArray::number(local), true));
    // Looked up only once the first display listens; before that, nothing would keep the second
    // search from finding the same free number.
    const int noLocal = FreeLocalX11Display();
    ListeningSocket tcpServer;
    const int tcpPort = tcpServer.listenTcp();
    ListeningSocket closedServer;
    // The other TCP socket is still open at this point, so this one gets a different port. Closing
    // it afterwards leaves a port number that was real but at which nobody listens any more.
    const int closedPort = closedServer.listenTcp();
    closedServer.close();
    // X11 display n is reached over TCP at port 6000 + n, so a lower port could not be written as
    // a display number.
    QVERIFY(tcpPort > 6000 && closedPort > 6000);
    display.replace("%nolocal", QByteArray::number(noLocal))
        .replace("%local", QByteArray::number(local))
        .replace("%tcp", QByteArray::number(tcpPort - 6000))
        .replace("%closed", QByteArray::number(closedPort - 6000));
    // The message is the display with its numbers filled in, which differ from run to run and are
    // not in the row's name.
    QVERIFY2(x11ServerAnswers(display) == answers, display.constData());
}

// A bare name is looked up in the runtime folder, no name means wayland-0 there, and an absolute
// path needs no runtime folder at all.
void StartupTest::waylandCompositorAnswersOnItsSocket_data()
{
    // In the runtime folder %runtime, wayland-0 listens and wayland-1 is the file a compositor
    // that has gone left behind.
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("runtimeDir");
    QTest::addColumn<bool>("answers");
    const QByteArray runtime("%runtime");
    // clang-format off
    QTest::newRow("named") << QByteArray("wayland-0") << runtime << true;
    QTest::newRow("default") << QByteArray() << runtime << true;
    QTest::newRow("named, gone") << QByteArray("wayland-1") << runtime << false;
    QTest::newRow("named, never there") << QByteArray("wayland-7") << runtime << false;
    QTest::newRow("a path") << QByteArray("%runtime/wayland-0") << QByteArray() << true;
    QTest::newRow("a path, gone") << QByteArray("%runtime/wayland-1") << runtime << false;
    QTest::newRow("no runtime folder") << QByteArray("wayland-0") << QByteArray() << false;
    // A relative runtime folder would resolve against the working directory, which entering the
    // settings folder changes, so it counts as none.
    QTest::newRow("a relative runtime folder") << QByteArray("wayland-0") << QByteArray("run") << false;
    // clang-format on
}

void StartupTest::waylandCompositorAnswersOnItsSocket()
{
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, runtimeDir);
    QFETCH(bool, answers);
    // A Unix socket's path has to fit into the 108 bytes of sun_path on Linux. This template gives
    // 28, and "/wayland-0" makes it 38, whatever TMPDIR says.
    QTemporaryDir runtime(QStringLiteral("/tmp/korvalen-runtime-XXXXXX"));
    const QByteArray folder = QFile::encodeName(runtime.path());
    ListeningSocket compositor;
    QVERIFY(compositor.listenLocal(folder + "/wayland-0"));
    ListeningSocket gone;
    QVERIFY(gone.listenLocal(folder + "/wayland-1"));
    gone.close();
    // Makes sure that closing left the socket file in place. Without it the "gone" rows would only
    // repeat the case of a name that was never there, instead of a file that refuses connections.
    QVERIFY(QFileInfo::exists(runtime.filePath(QStringLiteral("wayland-1"))));
    waylandDisplay.replace("%runtime", folder);
    runtimeDir.replace("%runtime", folder);
    QCOMPARE(waylandCompositorAnswers(waylandDisplay, runtimeDir), answers);
}

// The guiless main creates a QCoreApplication, which loads no platform plugin. The tests therefore
// run on a machine without a display, and changing QT_QPA_PLATFORM midway does not affect the test
// program itself.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
