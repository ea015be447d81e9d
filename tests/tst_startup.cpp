// SPDX-License-Identifier: MIT
// What the program settles before its application object and settings exist: the settings
// folder that a start from the desktop uses, the platform it asks for on the session, and
// whether that session can show a window at all.
#include "platform/linux/LinuxSessionPlatform.h"
#include "platform/linux/XdgSettingsFolder.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <vector>

#include <sys/stat.h>

// Checks start-up decisions that are made from environment variables and command-line arguments.
// The settings folder tests change the environment and then ask XdgSettingsFolder for its path or
// let it enter the folder, which moves the process's working directory. The session tests mostly
// pass a filled SessionEnvironment to free functions, so they do not depend on the machine they
// run on. The last test goes through LinuxSessionPlatform with real variables and an argument
// array. Tests that enter a folder must restore the working directory before their checks, because
// a failed check returns at once.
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
};

void StartupTest::settingsFolderFollowsXdgConfigHome_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("xdgConfigHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    // A null QByteArray stands for an unset variable and the next row's "" for one set to nothing.
    // Both must lead to .config under the home folder.
    QTest::newRow("unset") << QByteArray() << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("empty") << QByteArray("") << "/home/aiko" << "/home/aiko/.config/korvalen";
    QTest::newRow("absolute") << QByteArray("/srv/conf") << "/home/aiko" << "/srv/conf/korvalen";
    // The slash must not be doubled: the result is the same as in the row above.
    QTest::newRow("absolute, trailing slash") << QByteArray("/srv/conf/") << "/home/aiko" << "/srv/conf/korvalen";
    // A relative value is dropped completely and not resolved against the working directory or the
    // home folder.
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
    // Null becomes nullopt while an empty array stays a value, which keeps the "unset" and "empty"
    // rows apart.
    env.set("XDG_CONFIG_HOME", xdgConfigHome.isNull() ? std::nullopt : std::optional(xdgConfigHome));
    // Asks for the path alone, so the folders named in the table need not exist.
    QCOMPARE(XdgSettingsFolder().path(), folder);
}

void StartupTest::enteringTheSettingsFolderCreatesItPrivate()
{
    QTemporaryDir root;
    // enter() changes the working directory of the whole process, so the old one is remembered for
    // the tests that follow.
    const QString before = QDir::currentPath();
    // Neither the configuration home nor the settings folder exists yet.
    const QString configHome = root.filePath(QStringLiteral("missing/config"));
    ScopedEnv env("XDG_CONFIG_HOME", QFile::encodeName(configHome));
    QString error;
    const bool entered = XdgSettingsFolder().enter(error);
    // Recorded before the directory is put back, since this is the evidence that enter() really
    // moved there.
    const QString now = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY2(entered, qPrintable(error));
    QCOMPARE(now, configHome + QStringLiteral("/korvalen"));
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(now).constData(), &info), 0);
    // The mask strips the file type bits and leaves the permissions: 0700 gives access to the
    // owner alone. The u suffix matches the unsigned mode, as QCOMPARE wants equal types. Just the
    // last folder is checked, not the parent created with it.
    QCOMPARE(info.st_mode & 0777, 0700u);
}

void StartupTest::enteringAnExistingSettingsFolderKeepsIt()
{
    QTemporaryDir root;
    const QString before = QDir::currentPath();
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("korvalen")));
    QFile ini(root.filePath(QStringLiteral("korvalen/Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[MUSIC]\nMAX_VOLUME=70\n");
    // Closing flushes the text to disk, so the size read later is that of the complete file.
    ini.close();
    ScopedEnv env("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    QString error;
    const bool entered = XdgSettingsFolder().enter(error);
    const QString now = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY2(entered, qPrintable(error));
    QCOMPARE(now, root.filePath(QStringLiteral("korvalen")));
    // The text has 22 bytes; sizeof also counts the closing null, hence the - 1. A file that was
    // emptied or rewritten at another length would show here.
    QCOMPARE(QFileInfo(ini).size(), qint64(sizeof("[MUSIC]\nMAX_VOLUME=70\n") - 1));

    // A file where the folder should be is an error, not a working directory.
    QTemporaryDir other;
    // A plain file takes the name the folder needs, so the folder can be neither created nor
    // entered.
    QFile blocker(other.filePath(QStringLiteral("korvalen")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env.set("XDG_CONFIG_HOME", QFile::encodeName(other.path()));
    // Emptied so that the text checked below must come from the second call.
    error.clear();
    const bool enteredFile = XdgSettingsFolder().enter(error);
    const QString afterFile = QDir::currentPath();
    QDir::setCurrent(before);
    QVERIFY(!enteredFile);
    // The message has to name the place, so that a user can find what is in the way.
    QVERIFY(error.contains(other.path()));
    // A failed enter() must leave the process where it was.
    QCOMPARE(afterFile, before);
}

void StartupTest::waylandSessionsUseX11UnlessChosen_data()
{
    // clang-format off
    QTest::addColumn<bool>("qtPlatformSet");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("platform");
    // An empty result means that no platform is requested and Qt makes its own choice.
    QTest::newRow("X11 session") << false << QByteArray() << QByteArray("x11") << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with XWayland") << false << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray(":0") << QByteArray("xcb");
    // Either sign of Wayland is enough: here the display variable alone, in the next row the
    // session type alone.
    QTest::newRow("Wayland display only") << false << QByteArray("wayland-0") << QByteArray() << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("Wayland session type only") << false << QByteArray() << QByteArray("wayland") << QByteArray(":1") << QByteArray("xcb");
    // Without an X11 display, asking for xcb could not work, so nothing is requested.
    QTest::newRow("Wayland without XWayland") << false << QByteArray("wayland-0") << QByteArray("wayland") << QByteArray() << QByteArray();
    // The same session as "Wayland with XWayland", but a platform already chosen by the user is
    // left alone.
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
    // The values are matched to the members by position, so this order must follow the order in
    // SessionEnvironment.
    QCOMPARE(platformForSession(SessionEnvironment{qtPlatformSet, waylandDisplay, sessionType, x11Display}), platform);
}

void StartupTest::windowsNeedAReachableDisplayServer_data()
{
    QTest::addColumn<QByteArray>("qtPlatform"); // QT_QPA_PLATFORM; null: unset
    QTest::addColumn<QByteArray>("platformArgument");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("sessionType");
    // Tells whether a Wayland socket exists under the default name, for sessions that do not name
    // a display.
    QTest::addColumn<bool>("defaultWaylandSocket");
    QTest::addColumn<bool>("canShow");
    const QByteArray none;
    // clang-format off
    QTest::newRow("ssh: nothing at all") << none << none << none << none << QByteArray("tty") << false << false;
    // A socket is there, but a "tty" session did not ask for Wayland, so it must not count. The
    // row "wayland chosen, default socket" differs by the explicit choice and succeeds.
    QTest::newRow("ssh into a Wayland user's machine") << none << none << none << none << QByteArray("tty") << true << false;
    QTest::newRow("empty QT_QPA_PLATFORM counts as unset") << QByteArray("") << none << none << none << none << false << false;
    QTest::newRow("X11 display") << none << none << QByteArray(":0") << none << QByteArray("x11") << false << true;
    QTest::newRow("Wayland display") << none << none << none << QByteArray("wayland-1") << QByteArray("wayland") << false << true;
    QTest::newRow("Wayland session, default socket") << none << none << none << none << QByteArray("wayland") << true << true;
    QTest::newRow("Wayland session, no socket") << none << none << none << none << QByteArray("wayland") << false << false;
    QTest::newRow("offscreen needs no display") << QByteArray("offscreen") << none << none << none << none << false << true;
    // The part after the colon holds options and must be cut off before the platform's name is
    // compared.
    QTest::newRow("minimal with options") << QByteArray("minimal:enable_fonts") << none << none << none << none << false << true;
    // A running Wayland server does not help when xcb is the one platform allowed.
    QTest::newRow("xcb chosen, only Wayland there") << QByteArray("xcb") << none << none << QByteArray("wayland-0") << none << false << false;
    QTest::newRow("xcb with options and a display") << QByteArray("xcb:nomitshm") << none << QByteArray(":1") << none << none << false << true;
    QTest::newRow("wayland chosen, default socket") << QByteArray("wayland") << none << none << none << QByteArray("tty") << true << true;
    // Names separated by semicolons are alternatives; one that can be reached is enough, and here
    // it is the second.
    QTest::newRow("fallback list reaches X11") << QByteArray("wayland;xcb") << none << QByteArray(":0") << none << none << false << true;
    // The argument outranks the variable. The next row swaps the two values, so the answer must
    // flip.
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
    // An empty variable counts as set in this first member. The row with an empty QT_QPA_PLATFORM
    // therefore passes only if the text stored below is looked at too.
    SessionEnvironment session{!qtPlatform.isNull(), waylandDisplay, sessionType, x11Display};
    session.qtPlatform = qtPlatform;
    session.platformArgument = platformArgument;
    session.defaultWaylandSocket = defaultWaylandSocket;
    QCOMPARE(sessionCanShowWindows(session), canShow);
}

void StartupTest::platformOnTheCommandLineCounts_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<bool>("canShow");
    // With only X11 chosen and no X11 display.
    // clang-format off
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << true;
    // Both spellings are accepted, and the option is found behind other arguments.
    QTest::newRow("--platform offscreen") << QStringList{"--settings-folder", "--platform", "offscreen"} << true;
    // The later xcb replaces offscreen, and xcb has no display here.
    QTest::newRow("the last one counts") << QStringList{"-platform", "offscreen", "-platform", "xcb"} << false;
    // Nothing follows the option, so there is no name to read and the variable's xcb stays in
    // force.
    QTest::newRow("-platform without a name") << QStringList{"-platform"} << false;
    QTest::newRow("a name alone") << QStringList{"offscreen"} << false;
    // clang-format on
}

void StartupTest::platformOnTheCommandLineCounts()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, canShow);
    ScopedEnv env;
    // Clears what the tester's own desktop session has set, which would otherwise decide the
    // answer.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"})
        env.unset(name);
    // With xcb chosen and DISPLAY unset the answer is false, so a true result must come from the
    // arguments.
    env.set("QT_QPA_PLATFORM", "xcb");
    // The first entry stands for the program's name, as in a real argv.
    QList<QByteArray> texts{"korvalen"};
    for (const QString& argument : arguments)
        texts.append(argument.toUtf8());
    // Holds borrowed pointers into texts, so it is filled once that list is complete, and texts
    // must outlive the call. No closing null pointer is added; the count marks the end.
    std::vector<const char*> argv;
    for (const QByteArray& text : texts)
        argv.push_back(text.constData());
    QCOMPARE(LinuxSessionPlatform().canShowWindows(static_cast<int>(argv.size()), argv.data()), canShow);
}

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
