// SPDX-License-Identifier: MIT
// A private PulseAudio daemon with one null sink, for tests that set volumes or listen to what plays.
#pragma once

#include "support/ScopedEnv.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QProcess;
class QTemporaryDir;

class PulseFixture {
public:
    PulseFixture();  // nothing started yet
    ~PulseFixture(); // kills the daemon, removes its temp dir, puts the environment back
    PulseFixture(const PulseFixture&) = delete;
    PulseFixture& operator=(const PulseFixture&) = delete;

    // Starts a private pulseaudio daemon (own temp runtime dir, no system config, no autospawn,
    // module-null-sink "korvalen_test" as default sink) and points this process at it by
    // setting PULSE_SERVER (and related env) so libpulse and GStreamer in this
    // process use it. Returns false with a reason in error() if it cannot start.
    bool start();
    QString error() const;
    QString serverAddress() const; // e.g. unix:/tmp/xxx/native
    QString sinkName() const;      // "korvalen_test"

    // Stops the daemon with SIGSTOP: it keeps accepting connections into its socket's
    // backlog and answers nothing, like a server that hangs. resume() lets it go on with
    // SIGCONT; the destructor resumes it too.
    bool pause();
    bool resume();

    // Volume of the sink as the server reports it, in percent of PA_VOLUME_NORM (rounded), via pactl;
    // -1 when the server does not answer.
    int sinkVolumePercent() const;
    bool setSinkVolumePercent(int percent);

    // Records the sink's monitor for the given time and returns the RMS amplitude (0..1) of what
    // was recorded, or -1 on failure.
    double recordMonitorRms(int milliseconds) const;
    // Records short stretches until one is louder than `audible` or timeoutMs has passed
    // (by the clock: each recording takes its own time); returns the last one's RMS.
    double waitForSound(int timeoutMs, double audible) const;

    // Starts a background recording of the monitor (mono s16 at recordingSampleRate). stopRecording
    // returns the samples; startMsecsSinceEpoch receives the wall-clock time of the first sample,
    // estimated to within a few tens of milliseconds, so benchmarks can find when sound began.
    bool startRecording();
    QVector<qint16> stopRecording(int* sampleRate = nullptr, qint64* startMsecsSinceEpoch = nullptr);

    static constexpr int recordingSampleRate = 48000;
    // RMS levels of a recording of the sink's monitor: clearly above the null sink's silence
    // (which is exactly 0), and below anything a sound leaves.
    static constexpr double audibleRms = 0.005;
    static constexpr double silentRms = 0.001;

    // Root mean square of s16 samples, scaled to 0..1.
    static double rms(const QVector<qint16>& samples);

private:
    bool runPactl(const QStringList& arguments, QString* output = nullptr) const;
    QStringList parecArguments() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_daemon;
    std::unique_ptr<QProcess> m_recorder;
    QString m_recordingPath;
    qint64 m_recordingStartMsecs = 0;
    QString m_error;
    QString m_server;
    bool m_paused = false;
    ScopedEnv m_environment; // the server's address and cookie for this process and its children
};
