// SPDX-License-Identifier: MIT
// The master volume's arithmetic and its device/control cache, over an in-memory mixer;
// and the worker thread its calls run on in the program.
#include "audio/MasterVolume.h"
#include "audio/VolumeRunner.h"
#include "support/FakeVolumeBackend.h"

#include <QTest>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Puts a MasterVolume over an in-memory mixer and checks the percent arithmetic along with when
// the mixer is opened, searched and released. Each test first sets the mixer's fields, then makes
// a set or get call, and last compares the result with the mixer's stored value and its running
// counts. An operation that succeeds lets the device and control go, while one that fails after
// opening keeps them for the next attempt, and most of the cache tests turn on that difference.
// The last two tests leave the mixer alone and post closures to a ThreadVolumeRunner, checking
// order, thread and what its time bound drops.
class MasterVolumeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test and every data row, so fields and counts changed by one
    // row never reach the next. The exact counts compared below rely on starting from a new mixer.
    void init() { m_mixer = FakeVolumeBackend(); }
    // Runs after the test's locals are gone, so a misuse counted while a MasterVolume was being
    // destroyed fails the test too.
    void cleanup() { QCOMPARE(m_mixer.misuses, 0); }

    void setWritesShareOfRange_data();
    void setWritesShareOfRange();
    void getRoundsToNearestPercent_data();
    void getRoundsToNearestPercent();
    void setThenGetGivesBackEveryPercent();
    void coarseControlLosesPrecision();
    void failedWriteKeepsDeviceForNextGet();
    void unansweredCapsKeepDeviceForNextAttempt();
    void resetClosesHeldDevice();
    void missingPiecesFailWithoutTouchingVolume_data();
    void missingPiecesFailWithoutTouchingVolume();
    void controlWithoutRangeHasNoPercent();
    void workerRunsTasksInOrderOffCallersThread();
    void finishDropsTasksNotStartedWithinBound();

private:
    // The counts run from init(), so this fits only a test that has opened the device exactly once
    // so far. A failed QCOMPARE here returns from this helper alone; the calling test is still
    // marked failed but carries on.
    void expectIdleAfterOneOpen()
    {
        QCOMPARE(m_mixer.opens, 1);
        QCOMPARE(m_mixer.closes, 1);
        QVERIFY(!m_mixer.isOpen());
    }

    FakeVolumeBackend m_mixer;
};

void MasterVolumeTest::setWritesShareOfRange_data()
{
    // clang-format off
    QTest::addColumn<quint32>("minimum");
    QTest::addColumn<quint32>("maximum");
    QTest::addColumn<unsigned>("percent");
    QTest::addColumn<quint32>("written");

    QTest::newRow("16-bit 0%") << 0u << 65535u << 0u << 0u;
    // The share is cut off, not rounded: 65535 * 1 / 100 is 655.35 and gives 655.
    QTest::newRow("16-bit 1%") << 0u << 65535u << 1u << 655u;
    QTest::newRow("16-bit 50%") << 0u << 65535u << 50u << 32767u;
    QTest::newRow("16-bit 75%") << 0u << 65535u << 75u << 49151u;
    QTest::newRow("16-bit 100%") << 0u << 65535u << 100u << 65535u;
    // 15 * 50 / 100 is 7.5 and is written as 7, which reads back as 47%, not 50%.
    QTest::newRow("coarse 50%") << 0u << 15u << 50u << 7u;
    QTest::newRow("offset 0%") << 100u << 1100u << 0u << 100u;
    QTest::newRow("offset 50%") << 100u << 1100u << 50u << 600u;
    // The share is taken of the range's width and then added to the minimum: 100 + 1000 * 33 / 100
    // = 430.
    QTest::newRow("offset 33%") << 100u << 1100u << 33u << 430u;
    QTest::newRow("offset 100%") << 100u << 1100u << 100u << 1100u;
    // Sound-server range: multiplying before dividing keeps 1% from rounding to 0.
    QTest::newRow("norm 1%") << 0u << 65536u << 1u << 655u;
    QTest::newRow("norm 100%") << 0u << 65536u << 100u << 65536u;
    // clang-format on
}

void MasterVolumeTest::setWritesShareOfRange()
{
    QFETCH(quint32, minimum);
    QFETCH(quint32, maximum);
    QFETCH(unsigned, percent);
    QFETCH(quint32, written);
    m_mixer.minimum = minimum;
    m_mixer.maximum = maximum;
    // No row expects 12345, so a set that reports success without writing is caught.
    m_mixer.value = 12345;

    MasterVolume volume(m_mixer);
    QVERIFY(volume.SetMasterVolume(percent));
    QCOMPARE(m_mixer.value, written);
    QVERIFY(!volume.isDeviceOpen());
    QVERIFY(!volume.hasControl());
    expectIdleAfterOneOpen();
}

void MasterVolumeTest::getRoundsToNearestPercent_data()
{
    // clang-format off
    QTest::addColumn<quint32>("minimum");
    QTest::addColumn<quint32>("maximum");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<unsigned>("percent");

    QTest::newRow("16-bit 32767") << 0u << 65535u << 32767u << 50u;
    QTest::newRow("16-bit 327") << 0u << 65535u << 327u << 0u;
    // Together with the row above this pins the rounding point: 327 * 100 / 65535 is about 0.499
    // and reads 0, while 328 gives about 0.5005 and reads 1.
    QTest::newRow("16-bit 328") << 0u << 65535u << 328u << 1u;
    QTest::newRow("16-bit 65535") << 0u << 65535u << 65535u << 100u;
    QTest::newRow("16-bit 0") << 0u << 65535u << 0u << 0u;
    QTest::newRow("coarse 7") << 0u << 15u << 7u << 47u;
    QTest::newRow("offset minimum") << 100u << 1100u << 100u << 0u;
    // The minimum comes off first: (604 - 100) * 100 / 1000 = 50.4 reads 50, and 605 gives exactly
    // 50.5, which goes up to 51.
    QTest::newRow("offset below half") << 100u << 1100u << 604u << 50u;
    QTest::newRow("offset half goes up") << 100u << 1100u << 605u << 51u;
    // A sink boosted above its nominal maximum reads above 100, so putting it back restores it.
    QTest::newRow("norm boosted 150%") << 0u << 65536u << 98304u << 150u;
    // clang-format on
}

void MasterVolumeTest::getRoundsToNearestPercent()
{
    QFETCH(quint32, minimum);
    QFETCH(quint32, maximum);
    QFETCH(quint32, value);
    QFETCH(unsigned, percent);
    m_mixer.minimum = minimum;
    m_mixer.maximum = maximum;
    m_mixer.value = value;

    MasterVolume volume(m_mixer);
    // No row expects 999, so a get that succeeds without filling in its result fails the
    // comparison.
    unsigned read = 999;
    QVERIFY(volume.GetMasterVolume(read));
    QCOMPARE(read, percent);
    QVERIFY(!volume.isDeviceOpen());
    QVERIFY(!volume.hasControl());
    expectIdleAfterOneOpen();
}

// Setting cuts off less than one step, and on the mixer's default range a percent is about 655
// steps wide, so rounding on the way back recovers the number. For 1%, 655 is written and reads as
// 0.9995, which rounds to 1.
void MasterVolumeTest::setThenGetGivesBackEveryPercent()
{
    MasterVolume volume(m_mixer);
    for (unsigned percent = 0; percent <= 100; ++percent) {
        QVERIFY(volume.SetMasterVolume(percent));
        unsigned read = 999;
        QVERIFY(volume.GetMasterVolume(read));
        QCOMPARE(read, percent);
    }
    // Every operation found the mixer afresh and let it go.
    QCOMPARE(m_mixer.opens, 202);
    QCOMPARE(m_mixer.closes, 202);
}

// Sixteen steps cannot hold 101 different percents, so a set followed by a get need not return the
// same number on such a control.
void MasterVolumeTest::coarseControlLosesPrecision()
{
    m_mixer.maximum = 15;
    MasterVolume volume(m_mixer);
    QVERIFY(volume.SetMasterVolume(50));
    unsigned read = 999;
    QVERIFY(volume.GetMasterVolume(read));
    QCOMPARE(read, 47u);
}

void MasterVolumeTest::failedWriteKeepsDeviceForNextGet()
{
    m_mixer.value = 32767;
    m_mixer.writeSucceeds = false;
    MasterVolume volume(m_mixer);
    QVERIFY(!volume.SetMasterVolume(80));
    QCOMPARE(m_mixer.value, 32767u);
    QVERIFY(volume.isDeviceOpen());
    QVERIFY(volume.hasControl());
    QVERIFY(m_mixer.isOpen());
    QCOMPARE(m_mixer.closes, 0);

    unsigned read = 999;
    QVERIFY(volume.GetMasterVolume(read));
    QCOMPARE(read, 50u);
    // Same device, same control: neither opened nor searched again.
    QCOMPARE(m_mixer.controlSearches, 1);
    // Two operations shared one open: the failed set left the device held, and the successful get
    // closed it.
    expectIdleAfterOneOpen();
    QVERIFY(!volume.hasControl());
}

void MasterVolumeTest::unansweredCapsKeepDeviceForNextAttempt()
{
    m_mixer.capsAnswer = false;
    MasterVolume volume(m_mixer);
    unsigned read = 999;
    QVERIFY(!volume.GetMasterVolume(read));
    QCOMPARE(read, 999u);
    QVERIFY(volume.isDeviceOpen());
    QVERIFY(!volume.hasControl());
    QCOMPARE(m_mixer.controlSearches, 0);

    // The held device is reused as it is.
    QVERIFY(volume.SetMasterVolume(100));
    QCOMPARE(m_mixer.value, 65535u);
    QCOMPARE(m_mixer.capsQueries, 1);
    expectIdleAfterOneOpen();
}

void MasterVolumeTest::resetClosesHeldDevice()
{
    {
        MasterVolume volume(m_mixer);
        volume.ResetVolumeControl(); // idle: nothing to close
        QCOMPARE(m_mixer.closes, 0);

        // A failed read is the way to get a device held, so that the reset has something to close.
        m_mixer.readSucceeds = false;
        unsigned read = 999;
        QVERIFY(!volume.GetMasterVolume(read));
        QVERIFY(volume.isDeviceOpen());
        volume.ResetVolumeControl();
        QVERIFY(!volume.isDeviceOpen());
        QVERIFY(!volume.hasControl());
        expectIdleAfterOneOpen();

        // After a reset the next operation opens afresh.
        m_mixer.readSucceeds = true;
        QVERIFY(volume.SetMasterVolume(10));
        QCOMPARE(m_mixer.opens, 2);

        // Leaves the device held again, this time for the destructor at the end of the scope to
        // close.
        m_mixer.writeSucceeds = false;
        QVERIFY(!volume.SetMasterVolume(20));
        QVERIFY(m_mixer.isOpen());
    }
    // A device still held when the volume object goes is closed with it.
    QVERIFY(!m_mixer.isOpen());
    QCOMPARE(m_mixer.opens, m_mixer.closes);
}

void MasterVolumeTest::missingPiecesFailWithoutTouchingVolume_data()
{
    // clang-format off
    QTest::addColumn<bool>("hasDevice");
    QTest::addColumn<bool>("hasControl");
    QTest::addColumn<bool>("readSucceeds");
    QTest::addColumn<bool>("deviceHeld");

    // With no device there is nothing to hold, whereas in the next two rows the open succeeds and
    // a later step fails, so the device stays held.
    QTest::newRow("no mixer device") << false << true << true << false;
    QTest::newRow("no volume control") << true << false << true << true;
    QTest::newRow("unreadable control") << true << true << false << true;
    // clang-format on
}

void MasterVolumeTest::missingPiecesFailWithoutTouchingVolume()
{
    QFETCH(bool, hasDevice);
    QFETCH(bool, hasControl);
    QFETCH(bool, readSucceeds);
    QFETCH(bool, deviceHeld);
    m_mixer.hasDevice = hasDevice;
    m_mixer.hasControl = hasControl;
    m_mixer.readSucceeds = readSucceeds;
    m_mixer.value = 1000;

    MasterVolume volume(m_mixer);
    unsigned saved = 42;
    QVERIFY(!volume.GetMasterVolume(saved));
    QCOMPARE(saved, 42u);
    QCOMPARE(volume.isDeviceOpen(), deviceHeld);
    QCOMPARE(m_mixer.isOpen(), deviceHeld);
    if (hasControl && hasDevice)
        return; // the control exists and can be written; only reading it fails
    QVERIFY(!volume.SetMasterVolume(100));
    QCOMPARE(m_mixer.writes, 0);
    QCOMPARE(m_mixer.value, 1000u);
    // A missing device is looked for again each time; a held one is not reopened.
    QCOMPARE(m_mixer.opens, deviceHeld ? 1 : 2);
}

// With minimum equal to maximum the width is 0 and a percent would mean dividing by it, so the get
// fails and leaves its output alone. A set needs no such division: 300 + 0 * 70 / 100 = 300.
void MasterVolumeTest::controlWithoutRangeHasNoPercent()
{
    m_mixer.minimum = 300;
    m_mixer.maximum = 300;
    m_mixer.value = 300;
    MasterVolume volume(m_mixer);
    unsigned saved = 42;
    QVERIFY(!volume.GetMasterVolume(saved));
    QCOMPARE(saved, 42u);
    // The only value such a control has is its minimum.
    QVERIFY(volume.SetMasterVolume(70));
    QCOMPARE(m_mixer.value, 300u);
    QVERIFY(!volume.isDeviceOpen());
}

void MasterVolumeTest::workerRunsTasksInOrderOffCallersThread()
{
    std::vector<int> ran;
    std::thread::id where;
    {
        // The inner scope ends the worker before its results are checked for the last time. The
        // tasks refer to ran and where, so both must be declared outside it.
        ThreadVolumeRunner worker;
        worker.post([&] { where = std::this_thread::get_id(); });
        for (int i = 1; i <= 50; ++i)
            worker.post([&ran, i] { ran.push_back(i); });
        QVERIFY(worker.finish(std::chrono::seconds(20)));
        // These vectors are filled on the worker's thread and read here without a lock, which
        // works only because finish() has returned true and no task is left running.
        QCOMPARE(int(ran.size()), 50);
        QVERIFY(std::is_sorted(ran.begin(), ran.end()));
        // A finished runner goes on taking work.
        worker.post([&ran] { ran.push_back(51); });
        QVERIFY(worker.finish(std::chrono::seconds(20)));
    }
    QCOMPARE(int(ran.size()), 51);
    // A default id would mean that the first task never ran.
    QVERIFY(where != std::thread::id());
    QVERIFY(where != std::this_thread::get_id());
}

void MasterVolumeTest::finishDropsTasksNotStartedWithinBound()
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool go = false;
    std::vector<int> ran;
    // Declared after the mutex, the condition and the vector its tasks use, so it is destroyed
    // before them.
    ThreadVolumeRunner worker;
    worker.post([&] {
        std::unique_lock lock(mutex);
        started = true;
        changed.notify_all();
        changed.wait(lock, [&] { return go; });
        ran.push_back(1);
    });
    worker.post([&] { ran.push_back(2); });
    {
        std::unique_lock lock(mutex);
        // Without this wait the bound might run out before the first task had begun, and both
        // tasks could be dropped.
        QVERIFY(changed.wait_for(lock, std::chrono::seconds(20), [&] { return started; }));
    }
    // The first task is in progress when the bound runs out: it is waited for, the second dropped.
    std::thread answer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard lock(mutex);
        go = true;
        changed.notify_all();
    });
    // The bound ends after 50 ms but the first task is let go only after about 300 ms, so finish()
    // returns later than its bound, with false for the dropped second task.
    const bool all = worker.finish(std::chrono::milliseconds(50));
    // Joined before any check, because a failed QVERIFY returns at once and destroying a thread
    // that is still joinable ends the program.
    answer.join();
    QVERIFY(!all);
    QCOMPARE(ran, std::vector<int>{1});
}

QTEST_GUILESS_MAIN(MasterVolumeTest)
#include "tst_mastervolume.moc"
