// SPDX-License-Identifier: MIT
// The alarm's song rotation and its bell fall-backs (the rotation as the engine drives it:
// tst_ringing).
#include "audio/SongRotation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Each slot of a row is one of: "file" (exists), "missing", "folder", "NO_INFO", "off" (a
// file that exists but whose slot is not enabled). Played sounds are written as "1", "2",
// "3", "bell" (the bell file) and "built-in".
class SongRotationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void shouldRotateThroughPlayableSongs_data();
    void shouldRotateThroughPlayableSongs();
    void shouldRestartAtFirstSongAfterSnooze();
    void shouldFallBackWhenSoundsCannotPlay_data();
    void shouldFallBackWhenSoundsCannotPlay();
    void shouldTryFailedSongsAgainAtNextAlarmOnly();
    void shouldFindBellFileInLaterPlace();
    void shouldTellFilesFromFolders_data();
    void shouldTellFilesFromFolders();

private:
    // Writes to disk as well as building the value: a "file", "off" or "folder" slot is created
    // under m_dir. The name slots compiles only with Qt's keyword macros turned off, hence Q_SLOTS
    // in the section heading above.
    SongSlots slots(const QStringList& kinds);
    QString token(const QString& path) const;

    // Owns the files of the current row. Replacing it in init() deletes the previous folder with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_bell;
};

void SongRotationTest::init()
{
    // The new folder is made before the old one is released, so paths kept from an earlier row no
    // longer point at anything.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_bell = m_dir->filePath(QStringLiteral("bell2.wav"));
    // Opening for writing is enough to create the file. It stays empty, because the tests look at
    // which path is chosen and not at sound data.
    QFile bell(m_bell);
    QVERIFY(bell.open(QIODevice::WriteOnly));
}

SongSlots SongRotationTest::slots(const QStringList& kinds)
{
    SongSlots songs;
    for (int i = 0; i < 3; ++i) {
        // Each row must give exactly three kinds, one for each slot; at() asserts on a shorter
        // list.
        const QString& kind = kinds.at(i);
        const QString path = m_dir->filePath(QStringLiteral("song%1.mp3").arg(i + 1));
        // An "off" slot keeps a valid path to an existing file, so the enabled flag is the one
        // reason left for skipping it.
        songs.enabled[i] = kind == QLatin1String("off") ? 0 : 1;
        songs.paths[i] = kind == QLatin1String("NO_INFO") ? QStringLiteral("NO_INFO") : path;
        if (kind == QLatin1String("file") || kind == QLatin1String("off")) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        } else if (kind == QLatin1String("folder")) {
            QDir().mkpath(path);
        }
    }
    return songs;
}

QString SongRotationTest::token(const QString& path) const
{
    if (path == m_bell)
        return QStringLiteral("bell");
    if (path == SongRotation::builtInBellPath())
        return QStringLiteral("built-in");
    for (int i = 1; i <= 3; ++i) {
        if (path == m_dir->filePath(QStringLiteral("song%1.mp3").arg(i)))
            return QString::number(i);
    }
    return QStringLiteral("unexpected: ") + path;
}

void SongRotationTest::shouldRotateThroughPlayableSongs_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("kinds");
    // Bit i stands for song i + 1, so songs 1, 2 and 3 add 1, 2 and 4.
    QTest::addColumn<int>("mask");
    // The length of this list also sets how many sounds the test asks for.
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QList<int>>("nextSong"); // m_nNextSong after each play

    // Songs 1 and 3 give 1 + 4 = 5. The rotation steps over 2 and wraps from 3 back to 1.
    QTest::newRow("1 and 3 present, 2 missing") << QStringList{"file", "missing", "file"} << 5
                                              << QStringList{"1", "3", "1", "3", "1"} << QList<int>{1, 3, 1, 3, 1};
    QTest::newRow("only 2") << QStringList{"off", "file", "off"} << 2 << QStringList{"2", "2", "2"}
                            << QList<int>{2, 2, 2};
    QTest::newRow("all three") << QStringList{"file", "file", "file"} << 7
                               << QStringList{"1", "2", "3", "1"} << QList<int>{1, 2, 3, 1};
    // The three files exist here, so mask 0 comes from the switched-off slots alone. With no song
    // to play, the song number stays 0 while the bell repeats.
    QTest::newRow("none enabled") << QStringList{"off", "off", "off"} << 0 << QStringList{"bell", "bell", "bell"}
                                  << QList<int>{0, 0, 0};
    QTest::newRow("enabled but missing") << QStringList{"missing", "missing", "missing"} << 0
                                         << QStringList{"bell", "bell"} << QList<int>{0, 0};
    // Something does exist at song 1's path, but a folder must not count as a song: 2 + 4 = 6.
    QTest::newRow("folder skipped") << QStringList{"folder", "file", "file"} << 6 << QStringList{"2", "3", "2"}
                                    << QList<int>{2, 3, 2};
    QTest::newRow("NO_INFO skipped") << QStringList{"NO_INFO", "NO_INFO", "file"} << 4 << QStringList{"3", "3"}
                                     << QList<int>{3, 3};
    // clang-format on
}

void SongRotationTest::shouldRotateThroughPlayableSongs()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, mask);
    QFETCH(QStringList, played);
    QFETCH(QList<int>, nextSong);

    SongRotation rotation({m_bell});
    rotation.BuildSongMask(slots(kinds));
    QCOMPARE(rotation.songMask(), mask);
    QCOMPARE(rotation.nextSong(), 0);
    for (qsizetype i = 0; i < played.size(); ++i) {
        // A look ahead names the sound that comes next and moves nothing.
        const int before = rotation.nextSong();
        QCOMPARE(token(rotation.PeekNextSong()), played.at(i));
        QCOMPARE(rotation.nextSong(), before);
        QCOMPARE(token(rotation.PlayNextSong()), played.at(i));
        QCOMPARE(rotation.nextSong(), nextSong.at(i));
        rotation.SoundEnded(false);
    }
}

void SongRotationTest::shouldRestartAtFirstSongAfterSnooze()
{
    SongRotation rotation({m_bell});
    rotation.BuildSongMask(slots({"file", "file", "file"}));
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("1"));
    rotation.SoundEnded(false);
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("2"));
    rotation.RestartRotation(); // SNOOZE during the second song
    // What the pause's end pre-rolls is what it then plays.
    QCOMPARE(token(rotation.PeekNextSong()), QStringLiteral("1"));
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("1"));

    // The mask stays as built when the alarm started, even if a file vanishes.
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("song2.mp3"))));
    rotation.SoundEnded(false);
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("2"));
    QCOMPARE(rotation.songMask(), 7);
}

void SongRotationTest::shouldFallBackWhenSoundsCannotPlay_data()
{
    // clang-format off
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("failing"); // sounds that cannot be played
    QTest::addColumn<bool>("bellFileThere");
    QTest::addColumn<QStringList>("played");

    // Song 2 gets one attempt in the first round and is then passed over, so the order becomes 1,
    // 3, 1, 3.
    QTest::newRow("failed song left out for the rest of the alarm")
        << QStringList{"file", "file", "file"} << QStringList{"2"} << true
        << QStringList{"1", "2", "3", "1", "3", "1", "3"};
    QTest::newRow("only song failed: the bell file from then on")
        << QStringList{"off", "file", "off"} << QStringList{"2"} << true
        << QStringList{"2", "bell", "bell", "bell"};
    // Missing song 2 is never handed out, whereas 1 and 3 exist and must each fail once before the
    // bell takes over.
    QTest::newRow("all songs failing: bell file repeats")
        << QStringList{"file", "missing", "file"} << QStringList{"1", "3"} << true
        << QStringList{"1", "3", "bell", "bell", "bell"};
    // Each level is tried once before the next: song, bell file, built-in bell. After the bell
    // file fails, it is not offered again.
    QTest::newRow("bell file failing too: built-in bell from then on")
        << QStringList{"file", "off", "off"} << QStringList{"1", "bell"} << true
        << QStringList{"1", "bell", "built-in", "built-in", "built-in"};
    // An absent bell file is passed over without an attempt, unlike one that exists but fails to
    // play.
    QTest::newRow("no bell file anywhere: built-in bell at once")
        << QStringList{"off", "off", "off"} << QStringList{} << false
        << QStringList{"built-in", "built-in"};
    // The built-in bell is the last resort, so its own failure does not end the sequence; it is
    // returned again each time.
    QTest::newRow("nothing plays: built-in bell retried")
        << QStringList{"file", "file", "off"} << QStringList{"1", "2", "bell", "built-in"} << true
        << QStringList{"1", "2", "bell", "built-in", "built-in", "built-in"};
    // clang-format on
}

void SongRotationTest::shouldFallBackWhenSoundsCannotPlay()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, failing);
    QFETCH(bool, bellFileThere);
    QFETCH(QStringList, played);

    if (!bellFileThere)
        QVERIFY(QFile::remove(m_bell));
    SongRotation rotation({m_bell});
    rotation.BuildSongMask(slots(kinds));
    QStringList actual;
    QStringList peeked;
    for (qsizetype i = 0; i < played.size(); ++i) {
        peeked << token(rotation.PeekNextSong());
        actual << token(rotation.PlayNextSong());
        rotation.SoundEnded(failing.contains(actual.back()));
    }
    QCOMPARE(actual, played);
    QCOMPARE(peeked, played); // the bells' fall-backs looked ahead as they come
}

void SongRotationTest::shouldTryFailedSongsAgainAtNextAlarmOnly()
{
    SongRotation rotation({m_bell});
    const SongSlots songs = slots({"file", "file", "off"});
    rotation.BuildSongMask(songs);
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("1"));
    rotation.SoundEnded(true);
    QCOMPARE(rotation.failedMask(), 1);
    // A snooze pause starts the rotation over, but the same alarm does not try it again.
    rotation.RestartRotation();
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("2"));
    rotation.SoundEnded(false);
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("2"));
    QCOMPARE(rotation.songMask(), 3);

    // The next alarm gives it its chance again (the file may have been put right).
    rotation.BuildSongMask(songs);
    QCOMPARE(rotation.failedMask(), 0);
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("1"));
}

void SongRotationTest::shouldFindBellFileInLaterPlace()
{
    // Not in the working directory, but in the program's data directory.
    const QString absent = m_dir->filePath(QStringLiteral("cwd/bell2.wav"));
    SongRotation rotation({absent, m_bell});
    rotation.BuildSongMask(slots({"off", "off", "off"}));
    QCOMPARE(token(rotation.PlayNextSong()), QStringLiteral("bell"));
    // Whichever place it comes from, the bell is told from the songs.
    QVERIFY(rotation.isBell(absent) && rotation.isBell(m_bell) && rotation.isBell(SongRotation::builtInBellPath()));
    QVERIFY(!rotation.isBell(m_dir->filePath(QStringLiteral("song1.mp3"))));
}

void SongRotationTest::shouldTellFilesFromFolders_data()
{
    // clang-format off
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file") << QStringLiteral("bell2.wav") << true;
    // The temporary folder itself: it exists, yet it is not a file.
    QTest::newRow("folder") << QStringLiteral(".") << false;
    QTest::newRow("missing") << QStringLiteral("none.mp3") << false;
    QTest::newRow("NO_INFO") << QStringLiteral("NO_INFO") << false;
    QTest::newRow("empty") << QString() << false;
    // clang-format on
}

void SongRotationTest::shouldTellFilesFromFolders()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    // Relative paths resolve against the working directory, as the bell's does.
    const QString saved = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back before the comparison,
    // which leaves the function at once on failure.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    const bool result = SongFileExists(relative);
    QDir::setCurrent(saved);
    QCOMPARE(result, exists);
}

// Provides an event loop for the waits above without needing a display. The .moc include below is
// required because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(SongRotationTest)
#include "tst_songrotation.moc"
