// SPDX-License-Identifier: MIT
// The program as installed: `cmake --install` under a prefix other than the configured one,
// and the Debian package made by CPack and unpacked. Every file is in place, the menu entry
// starts the installed executable in the settings folder, the package depends on what runs
// the program, and the installed program, started away from any copy of its files, rings
// with its own media module and bell and keeps its settings in the settings folder.
#include "support/ProgramRun.h"
#include "support/PulseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Neither /usr/local (the configured prefix) nor /usr: found only by the executable's own place.
constexpr char kInstallPrefix[] = "/opt/korvalen-test";
// Also the folder inside the unpacked package that holds its files, so the same string serves as a
// path within the tree and as the start of the path in the menu entry.
constexpr char kPackagePrefix[] = "/usr";
// Relative to a prefix, so it can be joined to either tree. It must stay without a leading slash,
// because QDir::filePath() returns an absolute name unchanged.
constexpr char kDesktopEntry[] = "share/applications/org.example.korvalen.desktop";

// Runs a program to its end and returns what it printed. Success is told through exitCode alone:
// -1 stands for a program that did not start, crashed or ran past two minutes. exitCode is written
// on both paths, so it must not be null.
QString run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env, int* exitCode)
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Error output joins normal output, so a log shown by a failing check includes the program's
    // own complaint.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is in milliseconds. exitCode() means something only after a normal exit, hence the
    // second test.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        *exitCode = -1;
    else
        *exitCode = process.exitCode();
    return QString::fromLocal8Bit(process.readAll());
}

// The value of a key in the [Desktop Entry] group of a desktop file.
QString desktopValue(const QString& path, const QString& key)
{
    // An unreadable file and an absent key both give a null string, which fails the callers'
    // comparisons with non-empty text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // The equals sign belongs to the match, so that asking for Icon passes over a translated
        // key such as Icon[ja]. For Exec the value starts at character 5: four letters and the
        // sign.
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

// Width and height from a PNG file's header chunk.
QSize pngSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, 4
    // of width and 4 of height.
    const QByteArray head = file.read(24);
    // The size test comes first, so the fixed offsets used below lie within the data. The invalid
    // QSize returned here is -1 by -1 and equals no expected icon size.
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return QSize();
    // Each byte goes through uchar because plain char may be signed, and a byte of 0x80 or more
    // would then fill the upper bits with ones. The bytes 00 00 01 00 give 1 << 8, which is 256.
    auto bigEndian = [&head](int at) {
        return (uchar(head[at]) << 24) | (uchar(head[at + 1]) << 16) | (uchar(head[at + 2]) << 8) | uchar(head[at + 3]);
    };
    return QSize(int(bigEndian(16)), int(bigEndian(20)));
}

// Whether the process maps the file (a library it loaded).
bool processMaps(qint64 pid, const QString& path)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // The kernel lists the resolved name of a mapped file, so the path matches only if it contains
    // no symbolic link. A process that has ended has no maps file and counts as not mapping it.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(QFile::encodeName(path));
}

// Whether the process, or a program it started (the sound server's client that plays the
// bell), has the file open or was handed it on its command line.
bool processOrChildPlays(qint64 pid, const QString& path)
{
    const QDir proc(QStringLiteral("/proc"));
    // The listing is a snapshot: a process may end while the loop runs, so each file below that
    // fails to open is passed over and is no error.
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 other = entry.toLongLong(&isNumber);
        // Entries of /proc that are not processes, such as "self" or "meminfo", do not convert to
        // a number.
        if (!isNumber)
            continue;
        QFile status(proc.filePath(entry + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = status.readAll();
        // The newline in front ties the match to the start of a line. The offset 7 covers the six
        // characters of the match and the tab after them, and the search for the end starts at + 1
        // so as not to find the same newline again. In "\nPPid:\t1234\n" the value starts at 7,
        // ends before 11 and reads 1234.
        const qsizetype at = text.indexOf("\nPPid:");
        const qint64 parent =
            at < 0 ? -1 : text.mid(at + 7, text.indexOf('\n', at + 1) - at - 7).trimmed().toLongLong();
        // Takes in the process itself and its direct children; a grandchild is not followed. A
        // status without the field gives -1, which matches no real process.
        if (other != pid && parent != pid)
            continue;
        QFile cmdline(proc.filePath(entry + QStringLiteral("/cmdline")));
        // Arguments in cmdline are separated by null bytes, so the split yields whole arguments
        // and the path must equal one of them, not merely occur inside it.
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(QFile::encodeName(path)))
            return true;
        const QDir fds(proc.filePath(entry + QStringLiteral("/fd")));
        for (const QFileInfo& fd : fds.entryInfoList(QDir::System | QDir::NoDotAndDotDot)) {
            if (fd.symLinkTarget() == path)
                return true;
        }
    }
    return false;
}

} // namespace

// Checks one installed tree and one unpacked package, both made once by initTestCase(), which Qt
// Test runs before the other slots. If it fails, the remaining tests do not run, so they can rely
// on both trees and on m_package. The slots ending in _data supply the rows for the test of the
// same name.
class InstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void everyFileIsInPlace_data();
    void everyFileIsInPlace();
    void menuEntryStartsTheInstalledProgram_data();
    void menuEntryStartsTheInstalledProgram();
    void wakeUpRightIsGrantedOrExplained();
    void packageDependsOnWhatRunsTheProgram();
    void licenceIsTheOneTheMetainfoNames();
    void installedProgramRingsWithItsOwnFiles();

private:
    // Plain joining works because the prefix begins with a slash: the staging folder followed by
    // /opt/korvalen-test is where DESTDIR puts the files.
    QString installedRoot() const { return m_installDir.path() + QLatin1String(kInstallPrefix); }
    QString packagedRoot() const { return m_packageTree.path() + QLatin1String(kPackagePrefix); }

    // The temporary folders are removed with the test object, so the trees last for all the tests.
    QTemporaryDir m_installDir;
    // Receives the .deb from CPack and later the package's control files, apart from the unpacked
    // tree.
    QTemporaryDir m_packageWork;
    QTemporaryDir m_packageTree;
    // Kept beyond initTestCase() because a run without root rights looks in it for the setcap
    // instruction.
    QString m_installLog;
    QString m_package;
};

void InstallTest::initTestCase()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix when it copies files. They land in the temporary
    // folder, while the installation is still made for /opt/korvalen-test, and no right to write
    // to /opt is needed.
    env.insert(QStringLiteral("DESTDIR"), m_installDir.path());
    int exitCode = 0;
    m_installLog = run(QStringLiteral(KORVALEN_CMAKE_COMMAND),
                       {QStringLiteral("--install"), QStringLiteral(KORVALEN_BINARY_DIR), QStringLiteral("--prefix"),
                        QLatin1String(kInstallPrefix)},
                       env, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(m_installLog));

    // A new copy of the environment, so that the DESTDIR set above does not reach CPack.
    const QProcessEnvironment plain = QProcessEnvironment::systemEnvironment();
    const QString packLog =
        run(QStringLiteral(KORVALEN_CPACK_COMMAND),
            {QStringLiteral("--config"), QStringLiteral(KORVALEN_BINARY_DIR "/CPackConfig.cmake"), QStringLiteral("-G"),
             QStringLiteral("DEB"), QStringLiteral("-B"), m_packageWork.path()},
            plain, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(packLog));
    const QStringList debs = QDir(m_packageWork.path()).entryList({QStringLiteral("korvalen_*.deb")}, QDir::Files);
    // Must come before first(), which needs a non-empty list. More than one package would leave it
    // open which one is tested.
    QCOMPARE(debs.size(), 1);
    // The version is written out here and has to change with the project's. The closing underscore
    // keeps 2.1.20 from passing as 2.1.2.
    QVERIFY2(debs.first().startsWith(QStringLiteral("korvalen_2.1.2_")), qPrintable(debs.first()));
    m_package = QDir(m_packageWork.path()).filePath(debs.first());
    // The option -x unpacks the file tree alone: no maintainer script runs and nothing is
    // registered with dpkg, so the system stays as it was.
    const QString extractLog =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_package, m_packageTree.path()}, plain, &exitCode);
    QVERIFY2(exitCode == 0, qPrintable(extractLog));
}

void InstallTest::everyFileIsInPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pngSize"); // 0: not an icon rendering
    // clang-format off
    QTest::newRow("executable") << "bin/korvalen" << 0;
    QTest::newRow("media module") << "lib/korvalen/libkorvalen_media.so" << 0;
    QTest::newRow("bell") << "share/korvalen/bell2.wav" << 0;
    QTest::newRow("help page") << "share/korvalen/Korvalen!!.html" << 0;
    QTest::newRow("help picture") << "share/korvalen/help-main-window.png" << 0;
    QTest::newRow("scalable icon") << "share/icons/hicolor/scalable/apps/korvalen.svg" << 0;
    // The number is both part of the path and the expected edge. 48 gives the folder 48x48, as
    // arg() replaces both places marked %1, and the picture must then measure 48 by 48.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("share/icons/hicolor/%1x%1/apps/korvalen.png").arg(size);
        QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size))) << path << size;
    }
    QTest::newRow("desktop entry") << QString::fromLatin1(kDesktopEntry) << 0;
    QTest::newRow("metainfo") << "share/metainfo/org.example.korvalen.metainfo.xml" << 0;
    QTest::newRow("licence") << "share/doc/korvalen/copyright" << 0;
    // clang-format on
}

void InstallTest::everyFileIsInPlace()
{
    QFETCH(QString, path);
    QFETCH(int, pngSize);
    // Each row is checked in both trees, so a file installed but left out of the package fails
    // too. The path in the message tells which tree lacks it.
    for (const QString& root : {installedRoot(), packagedRoot()}) {
        const QFileInfo file(QDir(root).filePath(path));
        QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
        if (path.startsWith(QLatin1String("bin/")))
            QVERIFY2(file.isExecutable(), qPrintable(file.filePath()));
        // The column fetched above hides the function of the same name, so the call needs the
        // leading colons to reach it.
        if (pngSize > 0)
            QCOMPARE(::pngSize(file.filePath()), QSize(pngSize, pngSize));
    }
}

void InstallTest::menuEntryStartsTheInstalledProgram_data()
{
    QTest::addColumn<bool>("packaged");
    QTest::newRow("cmake --install") << false;
    QTest::newRow("Debian package") << true;
}

void InstallTest::menuEntryStartsTheInstalledProgram()
{
    QFETCH(bool, packaged);
    const QString root = packaged ? packagedRoot() : installedRoot();
    const QString prefix = QLatin1String(packaged ? kPackagePrefix : kInstallPrefix);
    const QString entry = QDir(root).filePath(QLatin1String(kDesktopEntry));
    // The entry must name the final place, not the staging folder it is read from: here
    // /opt/korvalen-test/bin/korvalen, or /usr/bin/korvalen for the package.
    QCOMPARE(desktopValue(entry, QStringLiteral("Exec")), prefix + QStringLiteral("/bin/korvalen --settings-folder"));
    // The icon is a theme name that the package itself puts into the theme.
    const QString icon = desktopValue(entry, QStringLiteral("Icon"));
    QCOMPARE(icon, QStringLiteral("korvalen"));
    // The file name is built from the value just read, which ties the menu entry to the installed
    // pictures.
    QVERIFY(QFileInfo::exists(QDir(root).filePath(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));
    QVERIFY(
        QFileInfo::exists(QDir(root).filePath(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));
}

void InstallTest::wakeUpRightIsGrantedOrExplained()
{
    const QString exe = QDir(installedRoot()).filePath(QStringLiteral("bin/korvalen"));
    // Setting a file capability takes root rights. Without them the installation has to print the
    // command to run, with the full path of the executable in the staging folder, and the checks
    // further down are not reached.
    if (::geteuid() != 0) {
        QVERIFY2(m_installLog.contains(QStringLiteral("setcap cap_wake_alarm+ep ") + exe), qPrintable(m_installLog));
        return;
    }
    int exitCode = 0;
    // Named by its full path, so the result does not depend on PATH containing /usr/sbin.
    const QString caps =
        run(QStringLiteral("/usr/sbin/getcap"), {exe}, QProcessEnvironment::systemEnvironment(), &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(caps.contains(QStringLiteral("cap_wake_alarm")), qPrintable(caps));
    // The package's files carry no capability: its installation grants it.
    QFile postinst;
    int rc = 0;
    const QString controlDir = m_packageWork.filePath(QStringLiteral("control"));
    // The option -e unpacks the control files, the maintainer scripts among them, which -x left
    // out.
    run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), m_package, controlDir},
        QProcessEnvironment::systemEnvironment(), &rc);
    QCOMPARE(rc, 0);
    postinst.setFileName(QDir(controlDir).filePath(QStringLiteral("postinst")));
    QVERIFY(postinst.open(QIODevice::ReadOnly));
    // The script runs on the target system, so it has to name the path there and not one in a
    // temporary folder.
    QVERIFY(postinst.readAll().contains("setcap cap_wake_alarm+ep /usr/bin/korvalen"));
    // dpkg starts the script as a program, which needs the execute permission.
    QVERIFY(QFileInfo(postinst).isExecutable());
}

void InstallTest::licenceIsTheOneTheMetainfoNames()
{
    // The software centre shows the metainfo's licence; the package's copyright file and the
    // source tree's LICENSE must say the same.
    QFile metainfo(QDir(packagedRoot()).filePath(QStringLiteral("share/metainfo/org.example.korvalen.metainfo.xml")));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    // The group needs at least one character, so an empty element counts as no match.
    const QRegularExpressionMatch named =
        QRegularExpression(QStringLiteral("<project_license>([^<]+)</project_license>"))
            .match(QString::fromUtf8(metainfo.readAll()));
    QVERIFY(named.hasMatch());
    const QString licence = named.captured(1);
    QFile copyright(QDir(packagedRoot()).filePath(QStringLiteral("share/doc/korvalen/copyright")));
    QVERIFY(copyright.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(copyright.readAll());
    // Guards the cutting below: without this stanza the text taken from it would be empty.
    QVERIFY2(text.contains(QStringLiteral("Files: *\nCopyright: ")), qPrintable(text));
    // The first call keeps what follows "Files: *", the second cuts at the next blank line. What
    // remains is that one stanza, so a licence given for other files does not count.
    const QString everyFile = text.section(QStringLiteral("Files: *\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QVERIFY2(everyFile.contains(QStringLiteral("\nLicense: ") + licence), qPrintable(everyFile));
    // The newline and space after the name ask for an indented line below it, meaning that the
    // licence's text is there and not just its name.
    QVERIFY2(text.contains(QStringLiteral("\nLicense: ") + licence + QStringLiteral("\n ")), qPrintable(text));
    QFile source(QStringLiteral(KORVALEN_SOURCE_DIR "/LICENSE"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // The first line of the file has to begin with the licence's name; for MIT that is "MIT
    // License".
    QVERIFY2(source.readLine().startsWith((licence + QStringLiteral(" License")).toUtf8()), qPrintable(licence));
}

void InstallTest::packageDependsOnWhatRunsTheProgram()
{
    int exitCode = 0;
    const QString depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Depends")},
            QProcessEnvironment::systemEnvironment(), &exitCode);
    QCOMPARE(exitCode, 0);
    QSet<QString> names;
    // Splitting at the bar makes each alternative a name of its own. The first word drops the
    // version and the part before the colon drops the architecture: "libc6:any (>= 2.34), a | b"
    // gives libc6, a and b.
    for (const QString& item : depends.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        names.insert(item.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
    // What the linker sees, found by dpkg-shlibdeps from the executable and the module, and
    // what only the running program loads.
    QStringList wanted{QStringLiteral("libqt6widgets6"), QStringLiteral("libqt6dbus6"), QStringLiteral("libpulse0"),
                       QStringLiteral("libgstreamer1.0-0"), QStringLiteral("libc6")};
    // The entries are looked up as they stand, so they must be bare package names parted by a
    // comma and one space.
    wanted += QStringLiteral(KORVALEN_RUN_DEPENDS).split(QStringLiteral(", "));
    for (const QString& name : std::as_const(wanted))
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" missing from: ") + depends));
    const QString section =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_package, QStringLiteral("Section")},
            QProcessEnvironment::systemEnvironment(), &exitCode);
    QCOMPARE(section.trimmed(), QStringLiteral("utils"));
}

void InstallTest::installedProgramRingsWithItsOwnFiles()
{
    // Declared before the program's run, so it is destroyed after it.
    PulseFixture pulse;
    QVERIFY2(pulse.start(), qPrintable(pulse.error()));
    // Differs from the 90 written to the settings below, so that reaching 90 shows the program
    // changed the volume.
    QVERIFY(pulse.setSinkVolumePercent(40));

    // Started as the menu entry starts it, from a folder with no copy of the program's files,
    // its settings in the settings folder under XDG_CONFIG_HOME.
    QTemporaryDir elsewhere;
    QTemporaryDir configHome;
    // Opening a file for writing does not create its folder.
    QVERIFY(QDir(configHome.path()).mkpath(QStringLiteral("korvalen")));
    const QString ini = configHome.filePath(QStringLiteral("korvalen/Korvalen.ini"));
    {
        // The inner block closes the file, which writes its contents out before the program
        // starts.
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[MUSIC]\nMAX_VOLUME=90\nVOLUME_INC=0\n");
    }
    const QString root = installedRoot();
    // Three seconds before 07:30. The settings written above name no alarm time, so the ring
    // awaited below rests on the program's defaults.
    QProcessEnvironment env = FakedTimeEnvironment(QStringLiteral("2026-12-14 07:29:57"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    ProgramRun korvalen(QStringLiteral("installed korvalen"));
    QVERIFY(korvalen.start(QDir(root).filePath(QStringLiteral("bin/korvalen")), elsewhere.path(), env,
                           {QStringLiteral("--settings-folder")}));

    const double rms = pulse.waitForSound(25000, PulseFixture::audibleRms);
    QVERIFY2(rms > PulseFixture::audibleRms, qPrintable(QString::number(rms)));
    // The volume from the settings folder's file, the module and the bell from the prefix.
    QTRY_COMPARE_WITH_TIMEOUT(pulse.sinkVolumePercent(), 90, 5000);
    // Has to be read while the program runs: QProcess gives 0 as the id of one that has ended. The
    // checks on its files therefore come before endByTerm().
    const qint64 pid = korvalen.process().processId();
    QVERIFY(processMaps(pid, QDir(root).filePath(QStringLiteral("lib/korvalen/libkorvalen_media.so"))));
    const QString bell = QDir(root).filePath(QStringLiteral("share/korvalen/bell2.wav"));
    // Polled, because the bell may begin later than the first sound that was heard.
    QTRY_VERIFY_WITH_TIMEOUT(processOrChildPlays(pid, bell), 10000);

    const QString ended = korvalen.endByTerm(20000);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    QFile saved(ini);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The file written above had no such section, so finding it shows that the program saved to
    // this file.
    QVERIFY(saved.readAll().contains("[POS]\n"));
    QVERIFY(!QFileInfo::exists(QDir(elsewhere.path()).filePath(QStringLiteral("Korvalen.ini"))));
}

// The test itself shows no window, so it runs on a QCoreApplication.
QTEST_GUILESS_MAIN(InstallTest)
#include "tst_install.moc"
