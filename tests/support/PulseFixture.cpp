// SPDX-License-Identifier: MIT
// Starts and stops the tests' private sound server and listens to its null sink.
#include "support/PulseFixture.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QtEndian>

#include <sys/prctl.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <optional>

namespace {

// Runs a private PulseAudio daemon with null sinks, controls it through pactl and hears it through
// parec on a sink's monitor. start() writes the configuration, starts the daemon, points this
// process's PULSE_ variables at it and polls until it answers; the clients started later find the
// server through those variables. Volumes, mutes and streams are read back from pactl's output,
// while sound goes to a raw file in the temporary directory and is read as 16-bit samples. Queries
// that get no answer return -1 or an empty value, so callers have to tell these from real
// readings.
constexpr int kVolumeNorm = 0x10000; // PA_VOLUME_NORM
constexpr int kCommandTimeoutMs = 5000;
constexpr int kServerStartTimeoutMs = 10000;

// Children die with the test program, even when it crashes, so no daemon is left behind.
void dieWithParent(QProcess& process)
{
    // The modifier runs in the child between fork and exec, where little more than a plain system
    // call is allowed; the setting outlasts the exec.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// A short write counts as a failure too, and an existing file is emptied first.
bool writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

// Asks with SIGTERM and kills after 3 seconds, so a stubborn process can hold the caller for about
// 6. One that has ended or never started is left alone, so callers need not check.
void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Waits until the recorder has written its first sample and returns when that sample was
// taken: the arrival time less the length of what had arrived.
std::optional<qint64> waitForFirstSample(const QString& path, const QProcess& recorder)
{
    QDeadlineTimer deadline(kCommandTimeoutMs);
    while (!deadline.hasExpired() && recorder.state() == QProcess::Running) {
        const qint64 bytes = QFile(path).size();
        // Two bytes are one whole sample, as the recorder writes one channel of 16 bits.
        if (bytes >= 2) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // If half a second of samples has already arrived, the first one was taken 500 ms
            // before now. Multiplying before dividing keeps the milliseconds in whole-number
            // arithmetic.
            return now - (bytes / 2) * 1000 / PulseFixture::recordingSampleRate;
        }
        // A short wait keeps the measured arrival close to the real one, and events are still
        // handled meanwhile.
        QTest::qWait(1);
    }
    return std::nullopt;
}

QVector<qint16> readSamples(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // A last odd byte, from a recorder stopped in the middle of a sample, is dropped: 5 bytes give
    // 2 samples.
    QVector<qint16> samples(data.size() / 2);
    for (qsizetype i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(data.constData() + 2 * i);
    return samples;
}

} // namespace

PulseFixture::PulseFixture() = default;

PulseFixture::~PulseFixture()
{
    // The recorder is a client of the daemon, so it ends while its server is still there.
    if (m_recorder)
        stopProcess(*m_recorder);
    resume(); // a stopped daemon would not act on SIGTERM
    if (m_daemon)
        stopProcess(*m_daemon);
    m_environment.restore();
}

bool PulseFixture::pause()
{
    if (!m_daemon || m_daemon->state() != QProcess::Running || m_paused)
        return false;
    // SIGSTOP cannot be caught, so the daemon freezes with its socket open: clients find a server
    // that is there but does not answer. A second pause() is refused until resume() has cleared
    // the flag.
    m_paused = ::kill(static_cast<pid_t>(m_daemon->processId()), SIGSTOP) == 0;
    return m_paused;
}

bool PulseFixture::resume()
{
    if (!m_paused || !m_daemon)
        return false;
    // The flag falls only when the signal was delivered; if kill() fails, the daemon still counts
    // as paused.
    m_paused = ::kill(static_cast<pid_t>(m_daemon->processId()), SIGCONT) != 0;
    return !m_paused;
}

QString PulseFixture::error() const
{
    return m_error;
}

QString PulseFixture::serverAddress() const
{
    return m_server;
}

QString PulseFixture::sinkName() const
{
    return QStringLiteral("korvalen_test");
}

QString PulseFixture::secondSinkName() const
{
    return QStringLiteral("korvalen_test2");
}

bool PulseFixture::start(const PulseOptions& options)
{
    // A running daemon is kept as it is, so the options of a second call have no effect.
    if (m_daemon && m_daemon->state() == QProcess::Running)
        return true;
    m_error.clear();

    // Under /tmp rather than TMPDIR: a socket path must stay short.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/korvalen-pulse-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("cannot create a temporary directory: ") + m_dir->errorString();
        return false;
    }
    const QString dir = m_dir->path();
    const QString socket = dir + QStringLiteral("/native");
    const QString script = dir + QStringLiteral("/default.pa");
    const QString daemonConf = dir + QStringLiteral("/daemon.conf");
    const QString clientConf = dir + QStringLiteral("/client.conf");
    // The sink runs at the rate that parec records at, so the recording needs no change of rate.
    const auto nullSink = [](const QString& name) {
        return "load-module module-null-sink sink_name=" + name.toUtf8()
            + " rate=" + QByteArray::number(recordingSampleRate) + " channels=2\n";
    };
    QByteArray scriptText = "load-module module-native-protocol-unix socket=" + socket.toUtf8() + " auth-anonymous=1\n"
        + nullSink(sinkName());
    if (options.secondSink)
        scriptText += nullSink(secondSinkName());
    scriptText += "set-default-sink " + sinkName().toUtf8() + "\n";
    // Its database goes to PULSE_STATE_PATH, the temp dir. Volumes and mutes only: the sink
    // a stream plays on stays the server's choice.
    if (options.streamRestore)
        scriptText += "load-module module-stream-restore restore_device=false on_hotplug=false on_rescue=false\n";
    // The daemon must stay up while no client is connected, hence the idle time of -1. Without
    // flat volumes a stream's volume does not move the sink's, so the two can be checked apart.
    // With autospawn off, a client that finds no server fails instead of starting one.
    if (!writeFile(script, scriptText) || !writeFile(daemonConf, "exit-idle-time = -1\nflat-volumes = no\n")
        || !writeFile(clientConf, "autospawn = no\n")) {
        m_error = QStringLiteral("cannot write the server's configuration in ") + dir;
        return false;
    }

    // Neither the daemon nor any client here may read or write the user's own files.
    QProcessEnvironment daemonEnv = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"})
        daemonEnv.insert(QString::fromLatin1(name), dir);
    daemonEnv.insert(QStringLiteral("PULSE_CONFIG"), daemonConf);
    daemonEnv.insert(QStringLiteral("PULSE_CLIENTCONFIG"), clientConf);
    daemonEnv.remove(QStringLiteral("PULSE_SERVER"));

    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessEnvironment(daemonEnv);
    m_daemon->setWorkingDirectory(dir);
    // Output goes to a file rather than a pipe, which would fill up if nobody read it, and the log
    // can be quoted when the start fails.
    m_daemon->setStandardOutputFile(QProcess::nullDevice());
    m_daemon->setStandardErrorFile(dir + QStringLiteral("/daemon.log"));
    dieWithParent(*m_daemon);
    // With -n the daemon skips the default startup script and loads only the one given by -F. Not
    // daemonizing keeps it this process's direct child, which the state checks, the pause signals
    // and the parent-death signal rely on.
    m_daemon->start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=no"),
                     QStringLiteral("--use-pid-file=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
                     QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"), QStringLiteral("-F"),
                     script});
    if (!m_daemon->waitForStarted(kCommandTimeoutMs)) {
        m_error = QStringLiteral("cannot start pulseaudio: ") + m_daemon->errorString();
        return false;
    }

    m_server = QStringLiteral("unix:") + socket;
    // Set before the first pactl call, because runPactl() gives its process no environment of its
    // own and so passes on this one.
    m_environment.set("PULSE_SERVER", m_server.toUtf8())
        .set("PULSE_COOKIE", (dir + QStringLiteral("/cookie")).toUtf8())
        .set("PULSE_CLIENTCONFIG", clientConf.toUtf8());

    QDeadlineTimer deadline(kServerStartTimeoutMs);
    // A started process need not be listening yet, so the question is repeated every 50 ms. The
    // deadline is looked at only between tries: there is at least one, and a slow last one can
    // overrun by up to 5 seconds.
    for (;;) {
        if (runPactl({QStringLiteral("info")}))
            return true;
        if (m_daemon->state() != QProcess::Running || deadline.hasExpired())
            break;
        QTest::qWait(50);
    }
    QFile log(dir + QStringLiteral("/daemon.log"));
    const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).trimmed() : QString();
    // Put together before the daemon is stopped below, so that the text tells one that hung from
    // one that had already exited.
    m_error =
        QStringLiteral("pulseaudio did not answer at %1 (%2): %3")
            .arg(m_server,
                 m_daemon->state() == QProcess::Running ? QStringLiteral("still running") : QStringLiteral("exited"),
                 logText);
    stopProcess(*m_daemon);
    m_environment.restore();
    // recordMonitorRms() and startRecording() take an empty address as no server and refuse.
    m_server.clear();
    return false;
}

bool PulseFixture::runPactl(const QStringList& arguments, QString* output) const
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), arguments);
    // Also false when pactl could not be started at all; stopProcess() then has nothing to do.
    if (!pactl.waitForFinished(kCommandTimeoutMs)) {
        stopProcess(pactl);
        return false;
    }
    // Filled even when pactl ends with an error status, but left untouched after a timeout, so the
    // result must be checked first.
    if (output)
        *output = QString::fromUtf8(pactl.readAllStandardOutput());
    return pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

bool PulseFixture::setDefaultSink(const QString& sink)
{
    return runPactl({QStringLiteral("set-default-sink"), sink});
}

int PulseFixture::sinkMuted(const QString& sink) const
{
    QString text;
    // Returns 1 for muted, 0 for not muted and -1 when pactl failed or lists no such sink, so the
    // result must not be used as a plain bool.
    if (!runPactl({QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sinks")}, &text))
        return -1;
    const QJsonArray sinks = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue& entry : sinks) {
        const QJsonObject object = entry.toObject();
        if (object.value(QLatin1String("name")).toString() == orDefault(sink))
            return object.value(QLatin1String("mute")).toBool() ? 1 : 0;
    }
    return -1;
}

bool PulseFixture::setSinkMuted(bool muted, const QString& sink)
{
    return runPactl(
        {QStringLiteral("set-sink-mute"), orDefault(sink), muted ? QStringLiteral("1") : QStringLiteral("0")});
}

QJsonArray PulseFixture::sinkInputs() const
{
    QString text;
    if (!runPactl({QStringLiteral("--format=json"), QStringLiteral("list"), QStringLiteral("sink-inputs")}, &text))
        return {};
    // Text that is not valid JSON also gives an empty array, so an empty result does not prove
    // that nothing is playing.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

// Compares with an entry of the stream's properties, not with its top-level fields. The first
// match in pactl's order wins; no match gives an empty object.
QJsonObject PulseFixture::sinkInput(const QString& key, const QString& value) const
{
    const QJsonArray inputs = sinkInputs();
    for (const QJsonValue& entry : inputs) {
        const QJsonObject object = entry.toObject();
        if (object.value(QLatin1String("properties")).toObject().value(key).toString() == value)
            return object;
    }
    return {};
}

int PulseFixture::streamMuted(const QJsonObject& sinkInput)
{
    const QJsonValue mute = sinkInput.value(QLatin1String("mute"));
    // A missing value is not taken for unmuted: the empty object that sinkInput() returns for no
    // match gives -1.
    return mute.isBool() ? (mute.toBool() ? 1 : 0) : -1;
}

int PulseFixture::streamVolumePercent(const QJsonObject& sinkInput)
{
    const QJsonObject channels = sinkInput.value(QLatin1String("volume")).toObject();
    // The loudest channel speaks for the stream: raw values of 32768 and 65536 give 50 and 100, so
    // the result is 100. It stays -1 when no channel has a value.
    int loudest = -1;
    for (const QJsonValue& channel : channels) {
        const double value = channel.toObject().value(QLatin1String("value")).toDouble(-1);
        if (value >= 0)
            loudest = std::max(loudest, static_cast<int>(std::lround(value * 100.0 / kVolumeNorm)));
    }
    return loudest;
}

bool PulseFixture::setSinkInputMuted(int index, bool muted)
{
    return runPactl({QStringLiteral("set-sink-input-mute"), QString::number(index),
                     muted ? QStringLiteral("1") : QStringLiteral("0")});
}

bool PulseFixture::setSinkInputVolumePercent(int index, int percent)
{
    return runPactl(
        {QStringLiteral("set-sink-input-volume"), QString::number(index), QString::number(percent) + QLatin1Char('%')});
}

int PulseFixture::sinkVolumePercent(const QString& sink) const
{
    QString text;
    if (!runPactl({QStringLiteral("get-sink-volume"), orDefault(sink)}, &text))
        return -1;
    // "Volume: front-left: 32768 /  50% / ...": the first raw value.
    static const QRegularExpression raw(QStringLiteral(":\\s*(\\d+)\\s*/"));
    // Only the first channel is read, so a sink with unequal channels reports that one alone.
    const QRegularExpressionMatch match = raw.match(text);
    if (!match.hasMatch())
        return -1;
    return static_cast<int>(std::lround(match.captured(1).toDouble() * 100.0 / kVolumeNorm));
}

bool PulseFixture::setSinkVolumePercent(int percent, const QString& sink)
{
    // Sent as a raw value: 50 percent becomes 32768, and 33 becomes 21627, which
    // sinkVolumePercent() rounds back to 33. A negative percentage returns false without running
    // pactl.
    const long value = std::lround(static_cast<double>(kVolumeNorm) * percent / 100.0);
    return percent >= 0 && runPactl({QStringLiteral("set-sink-volume"), orDefault(sink), QString::number(value)});
}

QStringList PulseFixture::parecArguments(const QString& sink) const
{
    // The monitor source carries what the sink plays, which is how a sink without a speaker can be
    // heard. One channel is asked for, so the sink's two are mixed into one.
    return {QStringLiteral("--device=") + orDefault(sink) + QStringLiteral(".monitor"), QStringLiteral("--raw"),
            QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
            QStringLiteral("--rate=") + QString::number(recordingSampleRate),
            // Small blocks, so the first sample's time is known closely.
            QStringLiteral("--latency-msec=10")};
}

double PulseFixture::recordMonitorRms(int milliseconds, const QString& sink) const
{
    if (!m_dir || m_server.isEmpty() || milliseconds <= 0)
        return -1;
    // The name is unique, so this can run beside a recording begun by startRecording(), and the
    // file is removed on return.
    QTemporaryFile file(m_dir->path() + QStringLiteral("/rms-XXXXXX.raw"));
    if (!file.open())
        return -1;
    QProcess recorder;
    recorder.setStandardOutputFile(file.fileName());
    dieWithParent(recorder);
    recorder.start(QStringLiteral("parec"), parecArguments(sink));
    if (!recorder.waitForStarted(kCommandTimeoutMs) || !waitForFirstSample(file.fileName(), recorder)) {
        stopProcess(recorder);
        return -1;
    }
    // The wait starts once samples arrive, so the time covers sound and not the start of parec.
    QTest::qWait(milliseconds);
    stopProcess(recorder);
    const QVector<qint16> samples = readSamples(file.fileName());
    // Silence gives 0 and a failed recording -1, so the two stay apart.
    return samples.isEmpty() ? -1 : rms(samples);
}

double PulseFixture::waitForSound(int timeoutMs, double audible, const QString& sink) const
{
    QDeadlineTimer deadline(timeoutMs);
    double rms = -1;
    // The condition does the work: each round records another 250 ms, at least once, and a failed
    // recording's -1 is tried again like silence. After the deadline the last level is returned as
    // it is, so the caller has to compare it with audible itself.
    while ((rms = recordMonitorRms(250, sink)) <= audible && !deadline.hasExpired()) {}
    return rms;
}

bool PulseFixture::startRecording()
{
    // Only one recording runs at a time; a second call is refused until stopRecording() has
    // cleared the recorder.
    if (!m_dir || m_server.isEmpty() || m_recorder)
        return false;
    m_recordingPath = m_dir->path() + QStringLiteral("/recording.raw");
    QFile::remove(m_recordingPath);
    m_recorder = std::make_unique<QProcess>();
    m_recorder->setStandardOutputFile(m_recordingPath);
    dieWithParent(*m_recorder);
    m_recorder->start(QStringLiteral("parec"), parecArguments());
    const std::optional<qint64> started =
        m_recorder->waitForStarted(kCommandTimeoutMs) ? waitForFirstSample(m_recordingPath, *m_recorder) : std::nullopt;
    if (!started) {
        stopProcess(*m_recorder);
        m_recorder.reset();
        return false;
    }
    m_recordingStartMsecs = *started;
    return true;
}

QVector<qint16> PulseFixture::stopRecording(int* sampleRate, qint64* startMsecsSinceEpoch)
{
    // Both results are optional, and they are filled in even when no recording is running.
    if (sampleRate)
        *sampleRate = recordingSampleRate;
    if (startMsecsSinceEpoch)
        *startMsecsSinceEpoch = m_recordingStartMsecs;
    if (!m_recorder)
        return {};
    // The recorder has to end before the file is read, or the last samples could be missing.
    stopProcess(*m_recorder);
    m_recorder.reset();
    QVector<qint16> samples = readSamples(m_recordingPath);
    QFile::remove(m_recordingPath);
    return samples;
}

double PulseFixture::rms(const QVector<qint16>& samples)
{
    if (samples.isEmpty())
        return 0;
    // Summed as a double because one square can reach 32768 * 32768, and two of those already
    // overflow a 32-bit int.
    double sum = 0;
    for (qint16 sample : samples)
        sum += static_cast<double>(sample) * sample;
    // The level is relative to full scale: samples that are all 16384 or -16384 give 0.5.
    return std::sqrt(sum / samples.size()) / 32768.0;
}
