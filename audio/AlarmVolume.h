// SPDX-License-Identifier: MIT
// The master volume during an alarm: read when it starts sounding, raised in steps, and put
// back when it ends. Every call to the mixer runs on the volume runner, in the order made.
#pragma once

#include "audio/MasterVolume.h"
#include "audio/VolumeRunner.h"

#include <QObject>

#include <chrono>

class AlarmVolume : public QObject {
    Q_OBJECT
public:
    // How long an ending program waits for the volume's work, a last restore included.
    static constexpr std::chrono::milliseconds kShutdownBound{1000};
    // How long the runner waits for a sound's stream to appear on the sound server.
    static constexpr std::chrono::milliseconds kStreamWait{1500};

    AlarmVolume(VolumeBackend& backend, VolumeRunner& runner, QObject* parent = nullptr);
    // No task may outlive the state it uses: the runner gets the shutdown bound to finish.
    ~AlarmVolume() override;

    // The ringing tick's steps: k counts the ticks since the alarm started (1 is the first).
    // With the ramp the volume is read at k = 1 and set to half of maxVolume, to three
    // quarters at 15 and to maxVolume at 30; without it, read and set to maxVolume at k = 1.
    void RingingStep(int k, bool ramp, int maxVolume);

    // The alarm starts sounding: from here to its restore every call acts on the output the
    // alarm's sound plays on now (the alarm's stream's sink, else the default one), and that
    // output is unmuted if it was muted. Posted before the first sound is started.
    void startRinging();
    // An alarm's sound has started: the alarm's streams play unmuted at full stream volume,
    // whatever the sound server put on them when they connected.
    void claimAlarmStreams();

    // Reads the volume; the runner keeps it for restoreVolume and volumeRead tells it on the
    // window's thread. A failed read leaves the kept volume as it was and tells nothing.
    void readVolume();
    void setVolume(unsigned percent);
    // Puts back the volume read during this alarm, if any (without one the volume stays),
    // and the mute that startRinging found, on the output they were found on.
    void restoreVolume();
    void resetVolumeControl();
    // The program ends: the steps still waiting are dropped, a volume read during the alarm
    // (when ringing) is put back, and the runner gets the shutdown bound to finish.
    void restoreForShutdown(bool ringing);
    // Lets the work posted so far finish within the shutdown bound.
    void finish();

Q_SIGNALS:
    // The volume readVolume found, in percent.
    void volumeRead(int percent);

private:
    VolumeRunner& m_runner;
    // Touched only by tasks on the runner: the mixer, and the volume read during the current
    // alarm, which restoreVolume puts back.
    MasterVolume m_volume;
    bool m_bVolumeRead = false;
    unsigned m_nSavedVolume = 0;
    // The output's mute when the alarm started, read once this alarm.
    bool m_bMuteRead = false;
    bool m_bMutedBefore = false;
    // Pins the alarm's output unless it is pinned already; true when it is.
    bool pinOutput();
};
