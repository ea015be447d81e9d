// The real shell-open: a program file starts directly, anything else reaches a recording
// stand-in for xdg-open on PATH as one argument, and the outcome is told once.
#include "base/ProcessShellOpen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

using namespace std::chrono_literals;

// Plenty for a process start on a loaded machine; the tests wait for facts, not for time.
constexpr int kWaitMs = 20000;

bool writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\n" + body);
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The outcomes one open() told.
struct Outcomes {
    QList<bool> told;
    ShellOpen::Outcome outcome()
    {
        return [this](bool opened) { told.append(opened); };
    }
};

} // namespace

class TestProcessShellOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void otherTargetsReachXdgOpenAsOneArgument_data();
    void otherTargetsReachXdgOpenAsOneArgument();
    void xdgOpenExitDecidesTheOutcome_data();
    void xdgOpenExitDecidesTheOutcome();
    void withoutXdgOpenNothingOpens();
    void xdgOpenThatWaitsCountsAsOpenedOnce();
    void programFileStartsDirectlyWithoutArguments();
    void programThatCannotStartIsNotOpened();

private:
    // Installs the stand-in: it records its arguments, one per line after their count, then
    // runs tail (shell text) to end.
    void installXdgOpen(const QByteArray& tail = "exit 0\n");
    QString record() const { return m_dir->filePath(QStringLiteral("xdg-open.record")); }

    std::optional<QTemporaryDir> m_dir;
    QByteArray m_previousPath;
};

void TestProcessShellOpen::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("bin")));
    m_previousPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir->filePath(QStringLiteral("bin"))));
}

void TestProcessShellOpen::cleanup()
{
    qputenv("PATH", m_previousPath);
    m_dir.reset();
}

void TestProcessShellOpen::installXdgOpen(const QByteArray& tail)
{
    const QByteArray recordPath = QFile::encodeName(record());
    QVERIFY(
        writeScript(m_dir->filePath(QStringLiteral("bin/xdg-open")),
                    "{ echo $#; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + recordPath + "'\n" + tail));
}

void TestProcessShellOpen::otherTargetsReachXdgOpenAsOneArgument_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("isFile"); // a plain file made in the test directory
    QTest::newRow("web address") << QStringLiteral("https://www.example.com/a?b=1&c=2") << false;
    QTest::newRow("mail link") << QStringLiteral("mailto:support@korvalen.example") << false;
    QTest::newRow("shell text stays text") << QStringLiteral("/tmp/x y; touch $HOME/z `id` 'q' \"r\" | *") << false;
    QTest::newRow("document that is not a program") << QStringLiteral("朝 の ニュース.html") << true;
    QTest::newRow("folder") << QStringLiteral("bin") << false;
}

void TestProcessShellOpen::otherTargetsReachXdgOpenAsOneArgument()
{
    QFETCH(QString, target);
    QFETCH(bool, isFile);
    installXdgOpen();
    QString opened = target;
    if (isFile || target == QStringLiteral("bin")) {
        opened = m_dir->filePath(target);
        if (isFile) {
            QFile file(opened);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QStringLiteral("open"), opened, outcomes.outcome());
    QVERIFY(outcomes.told.isEmpty()); // told later, never from inside open()
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{true}, kWaitMs);
    QCOMPARE(QString::fromUtf8(readAll(record())), QStringLiteral("1\n") + opened + QLatin1Char('\n'));
    QVERIFY(!QFile::exists(QDir::home().filePath(QStringLiteral("z"))) || isFile);
}

void TestProcessShellOpen::xdgOpenExitDecidesTheOutcome_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<bool>("opened");
    QTest::newRow("exit 0") << QByteArray("exit 0\n") << true;
    QTest::newRow("exit 4, nothing to open it with") << QByteArray("exit 4\n") << false;
    QTest::newRow("killed") << QByteArray("kill -9 $$\n") << false;
}

void TestProcessShellOpen::xdgOpenExitDecidesTheOutcome()
{
    QFETCH(QByteArray, tail);
    QFETCH(bool, opened);
    installXdgOpen(tail);
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QString(), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told.size(), 1, kWaitMs);
    QCOMPARE(outcomes.told.constFirst(), opened);
}

void TestProcessShellOpen::withoutXdgOpenNothingOpens()
{
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QStringLiteral("open"), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QVERIFY(outcomes.told.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{false}, kWaitMs);
    // A missing file is no program either, and there is nothing to open it with.
    shell.open(QString(), m_dir->filePath(QStringLiteral("gone.sh")), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, (QList<bool>{false, false}), kWaitMs);
}

void TestProcessShellOpen::xdgOpenThatWaitsCountsAsOpenedOnce()
{
    // Waits for the application it started, then fails: the bound has already told "opened".
    const QString ended = m_dir->filePath(QStringLiteral("ended"));
    installXdgOpen("/bin/sleep 2; : > '" + QFile::encodeName(ended) + "'; exit 1\n");
    ProcessShellOpen shell(200ms);
    Outcomes outcomes;
    shell.open(QString(), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{true}, kWaitMs);
    QVERIFY(!QFile::exists(ended));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ended), kWaitMs);
    QTest::qWait(300); // its end is seen, and told no more
    QCOMPARE(outcomes.told, QList<bool>{true});
}

void TestProcessShellOpen::programFileStartsDirectlyWithoutArguments()
{
    installXdgOpen();
    const QString program = m_dir->filePath(QStringLiteral("目覚まし ニュース.sh"));
    const QString marker = m_dir->filePath(QStringLiteral("started"));
    QVERIFY(writeScript(program, "echo $# > '" + QFile::encodeName(marker) + "'\n"));
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QString(), program, outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{true}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(marker), QByteArray("0\n"), kWaitMs);
    QVERIFY(!QFile::exists(record()));
}

void TestProcessShellOpen::programThatCannotStartIsNotOpened()
{
    // Executable, but its interpreter does not exist.
    installXdgOpen();
    const QString program = m_dir->filePath(QStringLiteral("broken"));
    QFile file(program);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/nonexistent/interpreter\n");
    file.close();
    QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QString(), program, outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{false}, kWaitMs);
    QVERIFY(!QFile::exists(record()));
}

QTEST_GUILESS_MAIN(TestProcessShellOpen)
#include "tst_processshellopen.moc"
