// SPDX-License-Identifier: MIT
// The login start's entry: where it lives, when it counts as on, what it starts, and that a
// write or removal that cannot be done says so.
#include "platform/linux/XdgAutostart.h"
#include "platform/linux/XdgConfig.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

} // namespace

class AutostartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void entryFollowsConfigHome_data();
    void entryFollowsConfigHome();
    void stateIsReadFromTheEntry_data();
    void stateIsReadFromTheEntry();
    void execLineStartsTheProgramInItsSettingsFolder_data();
    void execLineStartsTheProgramInItsSettingsFolder();
    void enableWritesValidEntryAndDisableRemovesIt();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    std::unique_ptr<QTemporaryDir> m_home;
    ScopedEnv m_env; // a home and configuration home of the test's own
};

void AutostartTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_env.set("HOME", m_home->path().toUtf8());
    m_env.set("XDG_CONFIG_HOME", m_home->filePath(QStringLiteral("cfg")).toUtf8());
}

void AutostartTest::cleanup()
{
    m_env.restore();
    m_home.reset();
}

void AutostartTest::entryFollowsConfigHome_data()
{
    // clang-format off
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");        // "~" stands for the test's home
    QTest::addColumn<QString>("configHome");
    QTest::newRow("absolute")           << true  << "~/elsewhere/conf" << "~/elsewhere/conf";
    QTest::newRow("trailing slash")     << true  << "~/elsewhere/"     << "~/elsewhere";
    QTest::newRow("unset")              << false << ""                 << "~/.config";
    QTest::newRow("empty")              << true  << ""                 << "~/.config";
    QTest::newRow("relative")           << true  << "conf"             << "~/.config";
    // clang-format on
}

void AutostartTest::entryFollowsConfigHome()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QString, configHome);
    const QString home = m_home->path();
    value.replace(u'~', home);
    configHome.replace(u'~', home);
    ScopedEnv env("XDG_CONFIG_HOME", set ? std::optional(value.toUtf8()) : std::nullopt);
    QCOMPARE(ConfigHome(), configHome);
    QCOMPARE(XdgAutostart::entryPath(), configHome + QStringLiteral("/autostart/korvalen.desktop"));
}

void AutostartTest::stateIsReadFromTheEntry_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("entry"); // empty: no entry file
    QTest::addColumn<bool>("enabled");
    QTest::newRow("no entry")             << QByteArray() << false;
    QTest::newRow("plain entry")          << QByteArray("[Desktop Entry]\nType=Application\nExec=korvalen\n") << true;
    QTest::newRow("Hidden=true")          << QByteArray("[Desktop Entry]\nType=Application\nHidden=true\n") << false;
    QTest::newRow("Hidden = true spaced") << QByteArray("[Desktop Entry]\nHidden = true\n") << false;
    QTest::newRow("Hidden=false")         << QByteArray("[Desktop Entry]\nHidden=false\n") << true;
    QTest::newRow("Hidden in other group")<< QByteArray("[Desktop Entry]\nType=Application\n[Desktop Action x]\nHidden=true\n") << true;
    // clang-format on
}

void AutostartTest::stateIsReadFromTheEntry()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, enabled);
    if (!entry.isEmpty())
        writeFile(XdgAutostart::entryPath(), entry);
    QCOMPARE(XdgAutostart().isEnabled(), enabled);
}

void AutostartTest::execLineStartsTheProgramInItsSettingsFolder_data()
{
    // clang-format off
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("exec");
    QTest::newRow("plain")      << "/usr/bin/korvalen"        << QByteArray("Exec=/usr/bin/korvalen --settings-folder\n");
    QTest::newRow("space")      << "/opt/my apps/korvalen"    << QByteArray("Exec=\"/opt/my apps/korvalen\" --settings-folder\n");
    QTest::newRow("dollar")     << "/opt/a$b/korvalen"        << QByteArray("Exec=\"/opt/a\\\\$b/korvalen\" --settings-folder\n");
    QTest::newRow("percent")    << "/opt/100%/korvalen"       << QByteArray("Exec=/opt/100%%/korvalen --settings-folder\n");
    QTest::newRow("backslash")  << "/opt/a\\b/korvalen"       << QByteArray("Exec=\"/opt/a\\\\\\\\b/korvalen\" --settings-folder\n");
    QTest::newRow("Japanese")   << "/opt/目覚まし/korvalen"    << QByteArray("Exec=/opt/目覚まし/korvalen --settings-folder\n");
    // clang-format on
}

void AutostartTest::execLineStartsTheProgramInItsSettingsFolder()
{
    QFETCH(QString, program);
    QFETCH(QByteArray, exec);
    const QByteArray text = XdgAutostart::entryText(program);
    QVERIFY2(text.contains('\n' + exec), text.constData());
    QVERIFY(text.startsWith("[Desktop Entry]\n"));
}

void AutostartTest::enableWritesValidEntryAndDisableRemovesIt()
{
    // The autostart folder does not exist yet, nor does the configuration folder above it.
    QVERIFY(!QFileInfo::exists(ConfigHome()));
    QString error;
    QVERIFY2(XdgAutostart().enable(QStringLiteral("/opt/my apps/korvalen"), &error), qPrintable(error));
    QVERIFY(XdgAutostart().isEnabled());
    QFile entry(XdgAutostart::entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    entry.close();
    for (const char* line : {"Type=Application\n", "Name=Korvalen\n", "Icon=korvalen\n", "Terminal=false\n",
                             "X-GNOME-Autostart-enabled=true\n"})
        QVERIFY2(text.contains(line), line);
    // Nothing is left behind from the write but the entry itself.
    QCOMPARE(QDir(ConfigHome() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("korvalen.desktop")});

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing: scripts/setup-deps.sh test installs it");
    QProcess validate;
    validate.start(validator, {XdgAutostart::entryPath()});
    QVERIFY(validate.waitForFinished(30000));
    const QByteArray said = validate.readAllStandardOutput() + validate.readAllStandardError();
    QVERIFY2(validate.exitCode() == 0 && said.isEmpty(), said.constData());

    // A second tick writes over the first; an entry switched off by hand is switched on again.
    writeFile(XdgAutostart::entryPath(), "[Desktop Entry]\nType=Application\nHidden=true\n");
    QVERIFY(!XdgAutostart().isEnabled());
    QVERIFY2(XdgAutostart().enable(QStringLiteral("/usr/bin/korvalen"), &error), qPrintable(error));
    QVERIFY(XdgAutostart().isEnabled());

    QVERIFY2(XdgAutostart().disable(&error), qPrintable(error));
    QVERIFY(!QFileInfo::exists(XdgAutostart::entryPath()));
    QVERIFY(!XdgAutostart().isEnabled());
    // Removing what is not there is no failure.
    QVERIFY2(XdgAutostart().disable(&error), qPrintable(error));
}

void AutostartTest::failuresAreReported_data()
{
    // The tests may run as root, for whom no permission bit forbids anything: the folder is
    // made unusable by what stands in its place instead.
    // clang-format off
    QTest::addColumn<QString>("blocker");  // under the configuration folder
    QTest::addColumn<bool>("asFolder");    // the blocker is a folder with a file in it, else a file
    QTest::addColumn<bool>("enabling");
    QTest::newRow("autostart is a file")        << "autostart"                  << false << true;
    QTest::newRow("entry is a folder")          << "autostart/korvalen.desktop" << true  << true;
    QTest::newRow("entry folder cannot go")     << "autostart/korvalen.desktop" << true  << false;
    // clang-format on
}

void AutostartTest::failuresAreReported()
{
    QFETCH(QString, blocker);
    QFETCH(bool, asFolder);
    QFETCH(bool, enabling);
    const QString path = ConfigHome() + u'/' + blocker;
    writeFile(asFolder ? path + QStringLiteral("/keep") : path, "x");

    QString error;
    const bool done =
        enabling ? XdgAutostart().enable(QStringLiteral("/usr/bin/korvalen"), &error) : XdgAutostart().disable(&error);
    QVERIFY(!done);
    QVERIFY2(error.contains(ConfigHome() + QStringLiteral("/autostart")), qPrintable(error));
    QVERIFY(QFileInfo(path).isDir() == asFolder);
}

QTEST_GUILESS_MAIN(AutostartTest)
#include "tst_autostart.moc"
