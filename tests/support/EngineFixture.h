// SPDX-License-Identifier: MIT
// The alarm engine in its own temporary working directory, with its settings read from
// Korvalen.ini there, a fake clock, fake mixer, fake players and a recording shell-open.
#pragma once

#include "alarm/AlarmEngine.h"
#include "config/AlarmConfig.h"
#include "support/FakeClock.h"
#include "support/FakeSoundPlayer.h"
#include "support/FakeVolumeBackend.h"
#include "support/IniTestDir.h"
#include "support/RecordingShellOpen.h"

#include <QString>

#include <memory>

class EngineFixture {
public:
    EngineFixture();
    ~EngineFixture();

    // Writes Korvalen.ini before the engine starts.
    void writeIni(const QByteArray& text) const { m_dir.WriteIni(text); }
    QString dirPath() const { return m_dir.Path(); }
    QString filePath(const QString& name) const;
    // Creates a small file in the working directory and returns its full path.
    QString touch(const QString& name) const;

    // Starts the engine as its window does (clock, settings, next alarm); its own clock timer
    // is stopped unless clockRuns is set: tests tick by hand.
    AlarmEngine& open();
    // The same on the given mixer, with the volume's calls run by the given runner.
    AlarmEngine& openWith(VolumeBackend& mixer, VolumeRunner& runner);
    AlarmEngine& engine() { return *m_engine; }

    // One clock tick at the given time.
    void tickAt(int year, int month, int day, int hour, int minute, int second);
    // The clock moves on by one second and ticks.
    void tick();
    // The next alarm as the window shows it.
    QString alarmText() const;

    CAlarmConfig config{IniLocation::nowhere()}; // the engine's own settings record, in the private folder
    FakeClock clock;
    FakeVolumeBackend volume;
    FakeSoundPlayerFactory players;
    InlineVolumeRunner inlineVolume; // the mixer's calls at once, on the test's thread
    RecordingShellOpen shell;
    ShellOpen* shellOpen = &shell; // what the engine opens targets with; set before opening
    bool clockRuns = false;        // the engine's own clock timer goes on; set before opening

private:
    IniTestDir m_dir;
    QString m_previousDir;
    std::unique_ptr<AlarmEngine> m_engine;
};
