// The real program on a private X server with a window manager: a second start in the same
// folder ends at once with nothing written and brings the running copy's minimised window
// back; a start in another folder runs beside it; once the first copy is killed outright, a
// new start in its folder runs.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

namespace {

constexpr int kWait = 20000;

// Runs one X client to its end and returns what it printed.
QString runX(const QString& display, const QString& program, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.start(program, args);
    if (!process.waitForFinished(kWait))
        process.kill();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Processes this test starts; ended in the reverse order, each by its own id.
class Started {
public:
    ~Started()
    {
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it) {
            QProcess& process = **it;
            if (process.state() == QProcess::NotRunning)
                continue;
            process.terminate();
            if (!process.waitForFinished(5000))
                process.kill();
            process.waitForFinished(5000);
        }
    }

    QProcess& start(const QString& display, const QString& program, const QStringList& args,
                    const QString& workingDirectory = QString())
    {
        m_processes.push_back(std::make_unique<QProcess>());
        QProcess& process = *m_processes.back();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:verify_asan_link_order=0"));
        process.setProcessEnvironment(env);
        if (!workingDirectory.isEmpty())
            process.setWorkingDirectory(workingDirectory);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, args);
        return process;
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// The program's visible main window, or an empty text while it has none.
QString visibleWindow(const QString& display, const QProcess& korvalen)
{
    return runX(display, QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                 QString::number(korvalen.processId()), QStringLiteral("--name"), QStringLiteral("Korvalen!!")})
        .section(u'\n', 0, 0)
        .trimmed();
}

// "Normal" or "Iconic", as the window manager has set the window.
QString windowState(const QString& display, const QString& window)
{
    const QString state =
        runX(display, QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    return state.contains(QStringLiteral("Iconic")) ? QStringLiteral("Iconic")
        : state.contains(QStringLiteral("Normal"))  ? QStringLiteral("Normal")
                                                    : QString();
}

struct FileStamp {
    QByteArray hash;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stamp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256),
            QFileInfo(path).fileTime(QFileDevice::FileModificationTime)};
}

void writeIni(const QTemporaryDir& dir)
{
    QFile ini(dir.filePath(QStringLiteral("Korvalen.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[POS]\nLEFT=200\nTOP=150\n");
}

} // namespace

class ProgramInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneCopyPerSettingsFolder();
};

void ProgramInstanceTest::oneCopyPerSettingsFolder()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(),
             "Xvfb is missing: scripts/setup-deps.sh test installs it");
    const QString program = QStringLiteral(KORVALEN_BINARY_DIR "/korvalen");

    Started started;
    QProcess& xvfb = started.start(QString(), QStringLiteral("Xvfb"),
                                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                    QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                    QStringLiteral("tcp")});
    QTRY_VERIFY_WITH_TIMEOUT(xvfb.canReadLine(), kWait);
    const QString display = u':' + QString::fromLatin1(xvfb.readLine()).trimmed();
    QTRY_VERIFY_WITH_TIMEOUT(!runX(display, QStringLiteral("xwininfo"), {QStringLiteral("-root")}).isEmpty(), kWait);
    started.start(display, QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QTRY_VERIFY_WITH_TIMEOUT(
        runX(display, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id")),
        kWait);

    QTemporaryDir dir;
    writeIni(dir);
    QProcess& first = started.start(display, program, {}, dir.path());
    QVERIFY(first.waitForStarted());
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(!(window = visibleWindow(display, first)).isEmpty(), kWait);
    runX(display, QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
    QTRY_COMPARE_WITH_TIMEOUT(windowState(display, window), QStringLiteral("Iconic"), kWait);

    // A second start in the same folder: it ends by itself, successfully, having written
    // nothing, and the first copy's window is back.
    const QString iniPath = dir.filePath(QStringLiteral("Korvalen.ini"));
    const FileStamp iniBefore = stamp(iniPath);
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QProcess& second = started.start(display, program, {}, dir.path());
    QVERIFY(second.waitForFinished(kWait));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(stamp(iniPath) == iniBefore);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), filesBefore);
    QTRY_COMPARE_WITH_TIMEOUT(windowState(display, window), QStringLiteral("Normal"), kWait);
    QCOMPARE(first.state(), QProcess::Running);

    // Another folder is another alarm clock.
    QTemporaryDir otherDir;
    writeIni(otherDir);
    QProcess& other = started.start(display, program, {}, otherDir.path());
    QVERIFY(other.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(display, other).isEmpty(), kWait);
    QCOMPARE(other.state(), QProcess::Running);

    // The first copy is killed with no chance to clean up; the next start in its folder runs.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(kWait));
    QProcess& next = started.start(display, program, {}, dir.path());
    QVERIFY(next.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!visibleWindow(display, next).isEmpty(), kWait);
    QCOMPARE(next.state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(ProgramInstanceTest)
#include "tst_programinstance.moc"
