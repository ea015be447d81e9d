// SPDX-License-Identifier: MIT
// A private PulseAudio daemon with one null sink, for tests that set volumes or listen to what plays.
#pragma once

#include "support/ScopedEnv.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QJsonArray;
class QJsonObject;
class QProcess;
class QTemporaryDir;

// What the private server has beside its one null sink.
struct PulseOptions {
    // module-stream-restore, which remembers each program's stream volume and mute (its
    // database in the server's temp dir), as a desktop's sound server does.
    bool streamRestore = false;
    // A second null sink, secondSinkName(), not the default.
    bool secondSink = false;
};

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
    bool start(const PulseOptions& options = PulseOptions());
    QString error() const;
    QString serverAddress() const;  // e.g. unix:/tmp/xxx/native
    QString sinkName() const;       // "korvalen_test"
    QString secondSinkName() const; // "korvalen_test2", with PulseOptions::secondSink
    bool setDefaultSink(const QString& sink);

    // The sink's mute: 1 muted, 0 not, -1 when the server does not answer. Sinks default
    // to sinkName() here and below.
    int sinkMuted(const QString& sink = QString()) const;
    bool setSinkMuted(bool muted, const QString& sink = QString());
    // The streams playing or corked on the server, as pactl lists them in JSON.
    QJsonArray sinkInputs() const;
    // The playback stream whose property key has value; an empty object when none.
    QJsonObject sinkInput(const QString& key, const QString& value) const;
    // A stream's mute (1, 0, -1) and volume in percent (its loudest channel; -1), as listed.
    static int streamMuted(const QJsonObject& sinkInput);
    static int streamVolumePercent(const QJsonObject& sinkInput);
    bool setSinkInputMuted(int index, bool muted);
    bool setSinkInputVolumePercent(int index, int percent);

    // Stops the daemon with SIGSTOP: it keeps accepting connections into its socket's
    // backlog and answers nothing, like a server that hangs. resume() lets it go on with
    // SIGCONT; the destructor resumes it too.
    bool pause();
    bool resume();

    // Volume of the sink as the server reports it, in percent of PA_VOLUME_NORM (rounded), via pactl;
    // -1 when the server does not answer.
    int sinkVolumePercent(const QString& sink = QString()) const;
    bool setSinkVolumePercent(int percent, const QString& sink = QString());

    // Records the sink's monitor for the given time and returns the RMS amplitude (0..1) of what
    // was recorded, or -1 on failure.
    double recordMonitorRms(int milliseconds, const QString& sink = QString()) const;
    // Records short stretches until one is louder than `audible` or timeoutMs has passed
    // (by the clock: each recording takes its own time); returns the last one's RMS.
    double waitForSound(int timeoutMs, double audible, const QString& sink = QString()) const;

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
    QStringList parecArguments(const QString& sink = QString()) const;
    QString orDefault(const QString& sink) const { return sink.isEmpty() ? sinkName() : sink; }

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
