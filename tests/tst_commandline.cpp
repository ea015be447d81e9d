// SPDX-License-Identifier: MIT
// The real program in a terminal without a display (over ssh, in a package check, or with a
// display whose server has gone, as in tmux after the ssh login ended): --help and --version
// print and succeed, a wrong option is named, and any other start says in one line that it
// needs a graphical session and fails, without a crash and without touching its folder.
#include "support/ProcessReport.h"
#include "support/TestSockets.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kWaitMs = 60000;

// How a run ended and what it printed, for the message of a failed check.
QString describe(const QProcess& korvalen, const QByteArray& out, const QByteArray& err)
{
    return QStringLiteral("korvalen %1\n[standard output]\n%2\n[standard error]\n%3")
        .arg(processState(korvalen), QString::fromLocal8Bit(out), QString::fromLocal8Bit(err));
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutDisplay_data();
    void withoutDisplay();
};

void CommandLineTest::withoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");       // -1: any code but 0
    QTest::addColumn<QString>("stdoutLike"); // a pattern the whole of stdout matches
    QTest::addColumn<QString>("stderrLike"); // the same for stderr
    // NAME=VALUE set for the run; in the runtime folder, wayland-1 is a socket whose
    // compositor has gone.
    QTest::addColumn<QStringList>("environment");
    const QString staleDisplay = QStringLiteral("DISPLAY=:%1").arg(FreeLocalX11Display());
    const QString needsSession = QStringLiteral("^korvalen: needs a graphical session[^\\n]*\\n$");
    const QString version = QStringLiteral("^Korvalen \\d+\\.\\d+\\.\\d+\\n$");
    const QString help = QStringLiteral("^Usage: \\S*korvalen \\[options\\]\\n(.|\\n)*--settings-folder(.|\\n)*$");
    const QString unknownOption = QStringLiteral("^Korvalen: Unknown option 'bogus'\\.\\n$");
    const QStringList noDisplay;
    // clang-format off
    QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "^$" << noDisplay;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << help << "^$" << noDisplay;
    QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << help << "^$" << noDisplay;
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "^$" << noDisplay;
    QTest::newRow("-v with the settings folder") << QStringList{"--settings-folder", "-v"} << 0 << version << "^$" << noDisplay;
    QTest::newRow("--version with a wrong option") << QStringList{"--version", "--bogus"} << 1 << "^$" << "bogus" << noDisplay;
    QTest::newRow("no arguments") << QStringList{} << -1 << "^$" << needsSession << noDisplay;
    QTest::newRow("--settings-folder") << QStringList{"--settings-folder"} << -1 << "^$" << needsSession << noDisplay;
    QTest::newRow("a wrong option") << QStringList{"--bogus"} << 1 << "^$" << unknownOption << noDisplay;
    QTest::newRow("a value where none belongs") << QStringList{"--settings-folder=yes"} << 1 << "^$"
        << "^Korvalen: Unexpected value after '--settings-folder'\\.\\n$" << noDisplay;
    QTest::newRow("Qt's options are not wrong") << QStringList{"-platform", "xcb", "-style=Fusion", "--reverse", "-qmljsdebugger=port:5555", "--settings-folder"}
        << -1 << "^$" << needsSession << noDisplay;
    QTest::newRow("a display whose server has gone") << QStringList{} << -1 << "^$" << needsSession << QStringList{staleDisplay};
    QTest::newRow("the same, --settings-folder") << QStringList{"--settings-folder"} << -1 << "^$" << needsSession
        << QStringList{staleDisplay, "XDG_SESSION_TYPE=x11"};
    QTest::newRow("the same, a wrong option") << QStringList{"--bogus"} << 1 << "^$" << unknownOption << QStringList{staleDisplay};
    QTest::newRow("a Wayland socket whose compositor has gone") << QStringList{} << -1 << "^$" << needsSession
        << QStringList{"WAYLAND_DISPLAY=wayland-1", "XDG_SESSION_TYPE=wayland"};
    QTest::newRow("a wrong option with a display") << QStringList{"--bogus"} << 1 << "^$" << unknownOption
        << QStringList{"QT_QPA_PLATFORM=offscreen"};
    // clang-format on
}

void CommandLineTest::withoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutLike);
    QFETCH(QString, stderrLike);
    QFETCH(QStringList, environment);
    QTemporaryDir dir(QStringLiteral("/tmp/korvalen-commandline-XXXXXX"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")) && QDir(dir.path()).mkdir(QStringLiteral("runtime")));
    const QString work = dir.filePath(QStringLiteral("work"));
    // Private, as Qt wants a runtime folder to be.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ListeningSocket gone;
    QVERIFY(gone.listenLocal(QFile::encodeName(dir.filePath(QStringLiteral("runtime/wayland-1")))));
    gone.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    // No Wayland socket of the machine's own session, and a settings folder of the test's own.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
    for (const QString& setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    QProcess korvalen;
    korvalen.setProcessEnvironment(env);
    korvalen.setWorkingDirectory(work);
    korvalen.start(QStringLiteral(KORVALEN_BINARY_DIR "/korvalen"), arguments);
    QVERIFY2(korvalen.waitForStarted(kWaitMs), qPrintable(korvalen.errorString()));
    const bool ended = korvalen.waitForFinished(kWaitMs);
    const QByteArray out = korvalen.readAllStandardOutput();
    const QByteArray err = korvalen.readAllStandardError();
    const QString what = describe(korvalen, out, err);
    if (!ended) {
        korvalen.kill();
        korvalen.waitForFinished(kWaitMs);
    }
    QVERIFY2(ended, qPrintable(what));
    QVERIFY2(korvalen.exitStatus() == QProcess::NormalExit, qPrintable(what));
    QVERIFY2(exitCode < 0 ? korvalen.exitCode() != 0 : korvalen.exitCode() == exitCode, qPrintable(what));
    QVERIFY2(QRegularExpression(stdoutLike).match(QString::fromLocal8Bit(out)).hasMatch(), qPrintable(what));
    QVERIFY2(QRegularExpression(stderrLike).match(QString::fromLocal8Bit(err)).hasMatch(), qPrintable(what));
    // Nothing was read, locked or made: not in the working directory, not the settings folder.
    QVERIFY2(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), qPrintable(what));
    QVERIFY2(!QFileInfo::exists(dir.filePath(QStringLiteral("config"))), qPrintable(what));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"
