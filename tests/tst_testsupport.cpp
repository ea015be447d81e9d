// SPDX-License-Identifier: MIT
// The tests' own environment helper and xdg-open stand-in: what they put back and what they record.
#include "support/RecordingXdgOpen.h"
#include "support/ScopedEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <optional>
#include <stdexcept>

namespace {

constexpr char kName[] = "KORVALEN_TEST_SUPPORT_VARIABLE";

// A variable's state as a failed comparison shows it: "unset", or "=" and its value.
QByteArray shown(const std::optional<QByteArray>& value)
{
    // The "=" keeps an empty value, shown as "=", apart from a variable that is not set, and a
    // value of "unset" apart from both.
    return value ? '=' + *value : QByteArray("unset");
}

QByteArray current(const char* name = kName)
{
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so the set
    // check has to come first.
    return shown(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
}

void put(const std::optional<QByteArray>& value)
{
    if (value)
        qputenv(kName, *value);
    else
        qunsetenv(kName);
}

} // namespace

class TestSupportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each data row too, so the next test starts with the variable unset; the exception
    // test relies on that for its last comparison.
    void cleanup() { qunsetenv(kName); }
    void scopedEnvPutsBackWhatWasThere_data();
    void scopedEnvPutsBackWhatWasThere();
    void scopedEnvNestsAndKeepsTheFirstValue();
    void scopedEnvPutsBackWhenAnExceptionLeaves();
    void xdgOpenRecordsEachArgumentExactly_data();
    void xdgOpenRecordsEachArgumentExactly();
};

void TestSupportTest::scopedEnvPutsBackWhatWasThere_data()
{
    QTest::addColumn<std::optional<QByteArray>>("before");
    QTest::addColumn<std::optional<QByteArray>>("during");
    const std::optional<QByteArray> unset;
    // The six rows cover each change from one of the three states, unset, empty and with a value,
    // to a different one.
    QTest::newRow("unset, set") << unset << std::optional<QByteArray>("x");
    QTest::newRow("unset, set empty") << unset << std::optional<QByteArray>("");
    QTest::newRow("empty, unset") << std::optional<QByteArray>("") << unset;
    QTest::newRow("empty, set") << std::optional<QByteArray>("") << std::optional<QByteArray>("x");
    QTest::newRow("value, unset") << std::optional<QByteArray>("a b") << unset;
    QTest::newRow("value, set empty") << std::optional<QByteArray>("a b") << std::optional<QByteArray>("");
}

void TestSupportTest::scopedEnvPutsBackWhatWasThere()
{
    QFETCH(std::optional<QByteArray>, before);
    QFETCH(std::optional<QByteArray>, during);
    put(before);
    {
        ScopedEnv env(kName, during);
        QCOMPARE(current(), shown(during));
    }
    QCOMPARE(current(), shown(before));
}

void TestSupportTest::scopedEnvNestsAndKeepsTheFirstValue()
{
    qputenv(kName, "outside");
    {
        ScopedEnv outer(kName, "outer");
        {
            ScopedEnv inner(kName, "inner");
            // If each change saved anew, the destructor of inner would put back "inner" or
            // nothing; the comparison after its scope expects "outer".
            inner.unset(kName).set(kName, "again"); // a second change keeps the first saved value
            QCOMPARE(current(), QByteArray("=again"));
        }
        QCOMPARE(current(), QByteArray("=outer"));
        outer.restore();
        QCOMPARE(current(), QByteArray("=outside"));
        outer.unset(kName); // usable again after a restore
        QCOMPARE(current(), QByteArray("unset"));
    }
    QCOMPARE(current(), QByteArray("=outside"));
}

void TestSupportTest::scopedEnvPutsBackWhenAnExceptionLeaves()
{
    bool caught = false;
    try {
        ScopedEnv env(kName, "during");
        // Unwinding destroys env before the handler runs, so the old state is back by the time the
        // exception is caught.
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    QVERIFY(caught);
    QCOMPARE(current(), QByteArray("unset"));
}

void TestSupportTest::xdgOpenRecordsEachArgumentExactly_data()
{
    QTest::addColumn<QStringList>("arguments");
    // A call without arguments must be recorded as one empty list, which differs from no call at
    // all and from a call with one empty argument.
    QTest::newRow("none") << QStringList{};
    QTest::newRow("one empty") << QStringList{QString()};
    QTest::newRow("spaces, quotes and shell text") << QStringList{QStringLiteral("a 'b' \"c\" $HOME `id` *")};
    // A record kept as one argument per line would split this one and lose its last line break.
    QTest::newRow("a line break inside") << QStringList{QStringLiteral("first\nsecond\n")};
    QTest::newRow("like options, and Japanese")
        << QStringList{QStringLiteral("-n"), QStringLiteral("--"), QStringLiteral("/tmp/朝 の ニュース.html")};
    QTest::newRow("empty between two") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
}

void TestSupportTest::xdgOpenRecordsEachArgumentExactly()
{
    QFETCH(QStringList, arguments);
    const QByteArray path = current("PATH");
    {
        RecordingXdgOpen xdgOpen;
        // Nothing of the machine's own is reachable by name while the stand-in lives.
        QCOMPARE(current("PATH"), '=' + QFile::encodeName(xdgOpen.binPath()));
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        QCOMPARE(program, xdgOpen.binPath() + QStringLiteral("/xdg-open"));
        QCOMPARE(xdgOpen.calls(), QList<QStringList>{});
        QProcess process;
        // The arguments go to the program as a list with no shell between, so quotes, $HOME and *
        // reach it as written.
        process.start(program, arguments);
        QVERIFY2(process.waitForFinished(20000), qPrintable(process.errorString()));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // A complaint on standard error fails the test even when the exit code is 0.
        QCOMPARE(process.readAllStandardError(), QByteArray());
        // The calls are compared after the process has ended, since the record comes from that
        // process.
        QCOMPARE(xdgOpen.calls(), QList<QStringList>{arguments});
    }
    QCOMPARE(current("PATH"), path);
}

QTEST_GUILESS_MAIN(TestSupportTest)
#include "tst_testsupport.moc"
