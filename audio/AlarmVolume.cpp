// SPDX-License-Identifier: MIT
// The alarm's master volume: its read, steps and restore, posted to the volume runner in order.
#include "audio/AlarmVolume.h"

AlarmVolume::AlarmVolume(VolumeBackend& backend, VolumeRunner& runner, QObject* parent)
    : QObject(parent)
    , m_runner(runner)
    , m_volume(backend)
{
}

AlarmVolume::~AlarmVolume()
{
    finish();
}

void AlarmVolume::finish()
{
    m_runner.finish(kShutdownBound);
}

void AlarmVolume::RingingStep(int k, bool ramp, int maxVolume)
{
    if (ramp) {
        if (k == 1) {
            readVolume();
            setVolume(static_cast<unsigned>(maxVolume * 50 / 100));
        } else if (k == 15) {
            setVolume(static_cast<unsigned>(maxVolume * 75 / 100));
        } else if (k == 30) {
            setVolume(static_cast<unsigned>(maxVolume));
        }
    } else if (k == 1) {
        readVolume();
        setVolume(static_cast<unsigned>(maxVolume));
    }
}

// The tasks run in the order they are posted: a restore always follows the read and the steps
// of its alarm. The volume read is kept on the runner, so a STOP that comes before the read
// has answered still puts that volume back.

bool AlarmVolume::pinOutput()
{
    return m_volume.isPinned() || m_volume.PinVolumeControl();
}

void AlarmVolume::startRinging()
{
    m_runner.post([this] {
        // A silent output would make the whole alarm silent, whatever its volume.
        bool muted = false;
        if (!pinOutput() || !m_volume.GetMasterMute(muted))
            return;
        m_bMuteRead = true;
        m_bMutedBefore = muted;
        if (muted)
            m_volume.SetMasterMute(false);
    });
}

void AlarmVolume::claimAlarmStreams()
{
    m_runner.post([this] { m_volume.ClaimAlarmStreams(kStreamWait); });
}

void AlarmVolume::readVolume()
{
    m_runner.post([this] {
        // The output of the alarm's start, unless that could not be found then.
        pinOutput();
        unsigned percent = 0;
        if (!m_volume.GetMasterVolume(percent))
            return;
        m_nSavedVolume = percent;
        m_bVolumeRead = true;
        // Queued when read on the worker; at once when read on the window's own thread.
        QMetaObject::invokeMethod(
            this, [this, percent] { Q_EMIT volumeRead(static_cast<int>(percent)); }, Qt::AutoConnection);
    });
}

void AlarmVolume::setVolume(unsigned percent)
{
    m_runner.post([this, percent] { m_volume.SetMasterVolume(percent); });
}

void AlarmVolume::restoreVolume()
{
    m_runner.post([this] {
        if (m_bVolumeRead)
            m_volume.SetMasterVolume(m_nSavedVolume);
        // As found, like the volume: also after a mute pressed during the alarm.
        if (m_bMuteRead)
            m_volume.SetMasterMute(m_bMutedBefore);
        m_bVolumeRead = false;
        m_bMuteRead = false;
        m_volume.UnpinVolumeControl();
    });
}

void AlarmVolume::resetVolumeControl()
{
    m_runner.post([this] { m_volume.ResetVolumeControl(); });
}

void AlarmVolume::restoreForShutdown(bool ringing)
{
    if (ringing) {
        // Steps still waiting are of no use to an ending program: the restore goes next.
        m_runner.finish(std::chrono::milliseconds(0));
        restoreVolume();
    }
    // A sound server that does not answer cannot keep the program from ending.
    finish();
}
