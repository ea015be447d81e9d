// SPDX-License-Identifier: MIT
// The bell of last resort: a sound-server client program started on the sound file.
#include "platform/linux/ClientSoundPlayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

class ClientSoundPlayer final : public SoundPlayer {
public:
    explicit ClientSoundPlayer(ClientSoundPlayerFactory& factory, QObject& reaper)
        : m_factory(factory)
        , m_reaper(reaper)
    {
    }
    ~ClientSoundPlayer() override { endProcess(); }

    void open(const QString& path) override
    {
        endProcess();
        m_path = path;
        m_failed = false;
        // Ready ahead, so that play() only starts the program: the programs looked up on
        // PATH and a compiled-in sound written out, each once per factory.
        m_factory.foundPrograms();
        m_factory.fileFor(m_path);
    }

    void play() override
    {
        endProcess();
        m_failed = false;
        m_reportedPlaying = false;
        m_candidates = m_factory.foundPrograms();
        m_file = m_factory.fileFor(m_path);
        if (m_file.isEmpty() || !QFileInfo(m_file).isFile())
            m_candidates.clear();
        startNext();
    }

    void stop() override { endProcess(); }
    void close() override { endProcess(); }
    bool failed() const override { return m_failed; }

private:
    void startNext()
    {
        if (m_candidates.isEmpty()) {
            m_failed = true;
            reportMode(PlayerMode::Stopped);
            return;
        }
        const ClientSoundPlayerFactory::Program program = m_candidates.takeFirst();
        m_process = new QProcess(&m_reaper);
        m_process->setProgram(program.name);
        m_process->setArguments(program.options + (alarmStream() ? program.alarmOptions : QStringList())
                                + QStringList{m_file});
        m_process->setStandardInputFile(QProcess::nullDevice());
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setStandardErrorFile(QProcess::nullDevice());
        QProcess* process = m_process;
        QObject::connect(process, &QProcess::started, process, [this] {
            if (!m_reportedPlaying) {
                m_reportedPlaying = true;
                reportMode(PlayerMode::Playing);
            }
        });
        QObject::connect(process, &QProcess::errorOccurred, process, [this, process](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finished(process, false);
        });
        QObject::connect(process, &QProcess::finished, process,
                         [this, process](int exitCode, QProcess::ExitStatus status) {
                             finished(process, status == QProcess::NormalExit && exitCode == 0);
                         });
        process->start();
    }

    // The client program ended by itself: the sound played to its end, or this candidate
    // could not play it and the next one gets its turn.
    void finished(QProcess* process, bool ok)
    {
        if (process != m_process)
            return;
        m_process = nullptr;
        process->disconnect();
        process->deleteLater();
        if (ok) {
            reportMode(PlayerMode::Stopped);
            return;
        }
        startNext();
    }

    // Kills the client at once, which silences it at once; the process is reaped later,
    // so that no call here waits for it.
    void endProcess()
    {
        m_candidates.clear();
        QProcess* process = m_process;
        m_process = nullptr;
        if (!process)
            return;
        process->disconnect();
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
            return;
        }
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->kill();
    }

    ClientSoundPlayerFactory& m_factory;
    QObject& m_reaper;
    QString m_path;
    QString m_file;
    QList<ClientSoundPlayerFactory::Program> m_candidates; // still to try for this play()
    QProcess* m_process = nullptr;                         // owned by m_reaper
    bool m_failed = false;
    bool m_reportedPlaying = false;
};

} // namespace

QList<ClientSoundPlayerFactory::Program> ClientSoundPlayerFactory::defaultPrograms()
{
    // clang-format off
    return {
        {QStringLiteral("paplay"), {},
         {QStringLiteral("--volume=65536"),
          QStringLiteral("--property=%1=%2").arg(QLatin1String(kAlarmStreamProperty), QLatin1String(kAlarmStreamId))}},
        {QStringLiteral("pw-play"), {}},
        // Told it is a WAV, so that any other file is refused rather than played as noise.
        {QStringLiteral("aplay"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("wav")}},
    };
    // clang-format on
}

ClientSoundPlayerFactory::ClientSoundPlayerFactory(QList<Program> programs)
    : m_programs(std::move(programs))
{
}

ClientSoundPlayerFactory::~ClientSoundPlayerFactory()
{
    // Killed clients still being reaped: they are dead or dying, so this does not wait long.
    const QList<QProcess*> processes = m_reaper.findChildren<QProcess*>();
    for (QProcess* process : processes) {
        process->disconnect();
        process->kill();
        process->waitForFinished(100);
        delete process;
    }
}

std::unique_ptr<SoundPlayer> ClientSoundPlayerFactory::createPlayer()
{
    return std::make_unique<ClientSoundPlayer>(*this, m_reaper);
}

QList<ClientSoundPlayerFactory::Program> ClientSoundPlayerFactory::foundPrograms()
{
    if (!m_looked) {
        m_looked = true;
        for (const Program& program : std::as_const(m_programs)) {
            const QString path = QStandardPaths::findExecutable(program.name);
            if (!path.isEmpty())
                m_found.append(Program{path, program.options, program.alarmOptions});
        }
    }
    return m_found;
}

QString ClientSoundPlayerFactory::fileFor(const QString& path)
{
    if (!path.startsWith(QLatin1String(":/")))
        return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();

    std::unique_ptr<QTemporaryFile>& copy = m_written[path];
    // Written once; again only if something removed it meanwhile.
    if (copy && QFileInfo::exists(copy->fileName()))
        return copy->fileName();
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::tempPath();
    const QString suffix = QFileInfo(path).suffix();
    copy = std::make_unique<QTemporaryFile>(QDir(dir).filePath(QStringLiteral("korvalen-XXXXXX.") + suffix));
    QFile source(path);
    // QTemporaryFile creates the file readable and writable by its owner only.
    if (!source.open(QIODevice::ReadOnly) || !copy->open() || copy->write(source.readAll()) != source.size()
        || !copy->flush()) {
        copy.reset();
        return QString();
    }
    return copy->fileName();
}
