// SPDX-License-Identifier: MIT
// The real shell-open: a program file starts directly; a file, folder or address reaches a
// recording stand-in for xdg-open on PATH as one argument that never begins with "-"; any
// other text is not opened; and the outcome is told once.
#include "platform/linux/ProcessShellOpen.h"
#include "support/RecordingXdgOpen.h"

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

Q_DECLARE_METATYPE(RecordingXdgOpen::Answer)

class ProcessShellOpenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void targetsReachXdgOpenAsOneSafeArgument_data();
    void targetsReachXdgOpenAsOneSafeArgument();
    void xdgOpenExitDecidesTheOutcome_data();
    void xdgOpenExitDecidesTheOutcome();
    void withoutXdgOpenNothingOpens();
    void xdgOpenThatWaitsCountsAsOpenedOnce();
    void programFileStartsDirectlyWithoutArguments_data();
    void programFileStartsDirectlyWithoutArguments();
    void programThatCannotStartIsNotOpened();
    void powerSettingsStartTheFirstInstalled();

private:
    std::optional<QTemporaryDir> m_dir;
    QString m_previousDir;
};

void ProcessShellOpenTest::init()
{
    m_dir.emplace();
    QVERIFY(m_dir->isValid());
    // Relative targets are found from here.
    m_previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void ProcessShellOpenTest::cleanup()
{
    QDir::setCurrent(m_previousDir);
    m_dir.reset();
}

void ProcessShellOpenTest::targetsReachXdgOpenAsOneSafeArgument_data()
{
    // "%DIR%" stands for the working directory, the test's own folder.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("make");     // "file" or "folder" made at the target first, or nothing
    QTest::addColumn<QString>("argument"); // what xdg-open is handed; empty: it is not started
    // clang-format off
    QTest::newRow("web address") << "https://www.example.com/a?b=1&c=2" << "" << "https://www.example.com/a?b=1&c=2";
    QTest::newRow("scheme in capitals") << "HTTP://WWW.EXAMPLE.COM/" << "" << "HTTP://WWW.EXAMPLE.COM/";
    QTest::newRow("mail link") << "mailto:support@korvalen.example" << "" << "mailto:support@korvalen.example";
    QTest::newRow("file address") << "file:///tmp/-x%20y.html" << "" << "file:///tmp/-x%20y.html";
    QTest::newRow("document by absolute path") << "%DIR%/朝 の ニュース.html" << "file" << "%DIR%/朝 の ニュース.html";
    QTest::newRow("document named like an option") << "-page.html" << "file" << "%DIR%/-page.html";
    QTest::newRow("same, with ./") << "./-page.html" << "file" << "%DIR%/-page.html";
    QTest::newRow("folder by relative path") << "news" << "folder" << "%DIR%/news";
    QTest::newRow("option --version") << "--version" << "" << "";
    QTest::newRow("option -h") << "-h" << "" << "";
    QTest::newRow("missing file named like an option") << "-page.html" << "" << "";
    QTest::newRow("shell text stays text") << "/tmp/x y; touch $HOME/z `id` 'q' \"r\" | *" << "" << "";
    QTest::newRow("host without a scheme") << "www.example.com" << "" << "";
    QTest::newRow("never set") << "NO_INFO" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    // clang-format on
}

void ProcessShellOpenTest::targetsReachXdgOpenAsOneSafeArgument()
{
    QFETCH(QString, target);
    QFETCH(QString, make);
    QFETCH(QString, argument);
    RecordingXdgOpen xdgOpen;
    const QString dir = QDir::currentPath();
    target.replace(QLatin1String("%DIR%"), dir);
    argument.replace(QLatin1String("%DIR%"), dir);
    if (make == QLatin1String("file")) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (make == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(target));
    }
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QStringLiteral("open"), target, outcomes.outcome());
    QVERIFY(outcomes.told.isEmpty()); // told later, never from inside open()
    // What cannot be handed over safely cannot be opened: the caller rings instead.
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{!argument.isEmpty()}, kWaitMs);
    if (argument.isEmpty())
        QCOMPARE(xdgOpen.calls(), QList<QStringList>{});
    else
        QCOMPARE(xdgOpen.calls(), QList<QStringList>{{argument}});
    QVERIFY(!QFile::exists(QDir::home().filePath(QStringLiteral("z"))));
}

void ProcessShellOpenTest::xdgOpenExitDecidesTheOutcome_data()
{
    QTest::addColumn<RecordingXdgOpen::Answer>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("exit 0") << RecordingXdgOpen::Answer::Opens << true;
    QTest::newRow("exit 4, nothing to open it with") << RecordingXdgOpen::Answer::NoApplication << false;
    QTest::newRow("killed") << RecordingXdgOpen::Answer::Dies << false;
}

void ProcessShellOpenTest::xdgOpenExitDecidesTheOutcome()
{
    QFETCH(RecordingXdgOpen::Answer, answer);
    QFETCH(bool, opened);
    RecordingXdgOpen xdgOpen(answer);
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QString(), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told.size(), 1, kWaitMs);
    QCOMPARE(outcomes.told.constFirst(), opened);
}

void ProcessShellOpenTest::withoutXdgOpenNothingOpens()
{
    RecordingXdgOpen noXdgOpen(RecordingXdgOpen::Answer::Absent);
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QStringLiteral("open"), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QVERIFY(outcomes.told.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{false}, kWaitMs);
    // A missing file is no program either, and there is nothing to open it with.
    shell.open(QString(), m_dir->filePath(QStringLiteral("gone.sh")), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, (QList<bool>{false, false}), kWaitMs);
}

void ProcessShellOpenTest::xdgOpenThatWaitsCountsAsOpenedOnce()
{
    // Waits for the application it started, then fails: the bound has already told "opened".
    const QString ended = m_dir->filePath(QStringLiteral("ended"));
    RecordingXdgOpen xdgOpen("/bin/sleep 2; : > '" + QFile::encodeName(ended) + "'; exit 1\n");
    ProcessShellOpen shell(200ms);
    Outcomes outcomes;
    shell.open(QString(), QStringLiteral("https://www.example.com/"), outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{true}, kWaitMs);
    QVERIFY(!QFile::exists(ended));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ended), kWaitMs);
    QTest::qWait(300); // its end is seen, and told no more
    QCOMPARE(outcomes.told, QList<bool>{true});
}

void ProcessShellOpenTest::programFileStartsDirectlyWithoutArguments_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("relative"); // named from the working directory
    QTest::newRow("absolute path") << QStringLiteral("目覚まし ニュース.sh") << false;
    QTest::newRow("relative, named like an option") << QStringLiteral("-wake.sh") << true;
}

void ProcessShellOpenTest::programFileStartsDirectlyWithoutArguments()
{
    QFETCH(QString, name);
    QFETCH(bool, relative);
    RecordingXdgOpen xdgOpen;
    const QString program = m_dir->filePath(name);
    const QString marker = m_dir->filePath(QStringLiteral("started"));
    QVERIFY(writeScript(program, "echo $# > '" + QFile::encodeName(marker) + "'\n"));
    ProcessShellOpen shell;
    Outcomes outcomes;
    shell.open(QString(), relative ? name : program, outcomes.outcome());
    QTRY_COMPARE_WITH_TIMEOUT(outcomes.told, QList<bool>{true}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(readAll(marker), QByteArray("0\n"), kWaitMs);
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{});
}

void ProcessShellOpenTest::programThatCannotStartIsNotOpened()
{
    // Executable, but its interpreter does not exist.
    RecordingXdgOpen xdgOpen;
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
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{});
}

void ProcessShellOpenTest::powerSettingsStartTheFirstInstalled()
{
    const QList<QStringList>& candidates = ProcessShellOpen::powerSettingsCandidates();
    QVERIFY(candidates.size() > 3);
    // The desktops' settings programs are looked for on PATH alone, which holds only the
    // stand-in's folder, when they are asked for.
    RecordingXdgOpen xdgOpen;
    ProcessShellOpen shell;
    const QString marker = m_dir->filePath(QStringLiteral("ran"));

    // None installed: nothing happens.
    shell.openPowerSettings();

    // Two desktops' settings installed: the first of the list runs, with its arguments.
    const QDir bin(xdgOpen.binPath());
    for (const QStringList& candidate : {candidates.at(1), candidates.at(3)})
        QVERIFY(
            writeScript(bin.filePath(candidate.first()), "echo \"$0 $*\" >> '" + QFile::encodeName(marker) + "'\n"));
    shell.openPowerSettings();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), kWaitMs);
    QTest::qWait(200);
    const QStringList& first = candidates.at(1);
    QCOMPARE(QString::fromUtf8(readAll(marker)).trimmed(),
             bin.filePath(first.first()) + QLatin1Char(' ') + first.mid(1).join(QLatin1Char(' ')));
    QCOMPARE(xdgOpen.calls(), QList<QStringList>{});
}

QTEST_GUILESS_MAIN(ProcessShellOpenTest)
#include "tst_processshellopen.moc"
