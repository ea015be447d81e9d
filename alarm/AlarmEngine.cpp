// SPDX-License-Identifier: MIT
// The alarm engine: the clock tick's decisions, the ringing session, its sound and volume,
// the launch mode, and the standby's place in them.
#include "alarm/AlarmEngine.h"

#include "audio/MediaServices.h"
#include "config/AlarmConfig.h"
#include "config/SettingChoices.h"
#include "platform/ShellOpen.h"
#include "res/NewsList.h"

#include <QPointer>

namespace {

constexpr int kMillisecondsPerMinute = 60000;
// How long before its sound is due the first sound is opened and pre-rolled: enough for a
// MIDI synthesiser to load its sound font on a busy machine, little enough that a change of
// the settings rarely has to replace it.
constexpr int kPrerollLeadSeconds = 5;

// Length of a snooze pause for a stored interval index; one outside the list is repaired as
// a stored one would be.
int SnoozeIntervalMs(int index)
{
    const int repaired = settingKey(SettingId::SnoozeInterval).repaired(index);
    return settingChoiceAt(kSnoozeIntervalChoices, repaired)->value * kMillisecondsPerMinute;
}

// The snoozes allowed for a stored count index; 0 (none outside the list, and the last
// item) means no limit.
int SnoozeLimit(int index)
{
    const SettingChoice* choice = settingChoiceAt(kSnoozeCountChoices, index);
    return choice ? choice->value : kUnlimitedSnoozes;
}

SongSlots CurrentSongSlots(const CAlarmConfig& config)
{
    SongSlots slots;
    slots.enabled[0] = config.m_bMusic1On;
    slots.enabled[1] = config.m_bMusic2On;
    slots.enabled[2] = config.m_bMusic3On;
    for (int i = 0; i < 3; ++i) {
        const std::string* path = config.m_pMusicPath[i];
        slots.paths[i] = path ? QString::fromStdString(*path) : QString();
    }
    return slots;
}

} // namespace

AlarmEngine::AlarmEngine(AlarmEngineServices services, QObject* parent)
    : QObject(parent)
    , m_services(services)
    , m_timers(this)
    , m_volume(services.volume, services.volumeRunner)
    , m_players(services.players, this)
    , m_standby(
          services.config, services.clock, services.power, m_timers,
          [this] {
              return ClockMinute{m_nAlarmHour, m_nAlarmMinute};
          },
          [this] { return m_bRinging != 0; })
{
    connect(&m_timers, &WindowTimers::timeout, this, &AlarmEngine::OnTimer);
    connect(&m_players, &PlayerHost::notifyMode, this,
            [this](PlayerHandle player, PlayerMode mode) { OnPlayerNotifyMode(player, mode); });
    // Every sound of the alarm plays as the alarm's, not as the user left this program's streams.
    m_players.setAlarmStreams(true);
    m_timers.setGate(m_services.timerGate);
    m_timers.setAlignedId(IDT_CLOCK);
    connect(&m_standby, &Standby::standbyFailed, this, &AlarmEngine::standbyFailed);
    connect(&m_standby, &Standby::resumed, this, [this] {
        // A sound pre-rolled before the sleep may have lost its sound-server stream: it is
        // opened again on the next tick that is near enough to the alarm or the snooze's end.
        m_bSoundPrepared = false;
        m_players.dropPrepared();
    });
}

AlarmEngine::~AlarmEngine()
{
    // No volume task runs any more, and the loader no longer reports here.
    m_volume.finish();
    if (m_services.media)
        m_services.media->setUnavailableCallback({});
}

bool AlarmEngine::start()
{
    // Here, not at construction: the window hears at once when the module is missing.
    InitSoundServices();
    m_bRinging = 0;
    m_nClockTimer = m_timers.SetTimer(IDT_CLOCK, 1000);
    return m_nClockTimer != 0;
}

LocalTime AlarmEngine::UpdateClock()
{
    const LocalTime t = m_services.clock.localTime();
    Q_EMIT clockChanged(t);
    return t;
}

void AlarmEngine::ComputeNextAlarm()
{
    const LocalTime t = m_services.clock.localTime();
    m_volume.resetVolumeControl();
    m_nRingTick = 0;
    NextAlarm next = ComputeNextAlarmFrom(m_services.config.m_day, t);
    if (m_bAlarmRung) {
        // The alarm that has just rung, or just launched its target, is over.
        next = NextAlarmAfterRung(m_services.config.m_day, next, m_rungAlarm);
        m_bAlarmRung = false;
    }
    m_nAlarmWday = next.wday;
    m_nAlarmHour = next.hour;
    m_nAlarmMinute = next.minute;
    m_nAlarmDay = next.dayNumber;
    // Whatever was opened ahead was for the alarm before.
    m_bSoundPrepared = false;
    m_players.dropPrepared();
    Q_EMIT nextAlarmChanged(next);
}

void AlarmEngine::OnTimer(int id)
{
    switch (id) {
    case IDT_CLOCK: OnClockTick(); return;
    case IDT_SNOOZE:
        m_timers.KillTimer(IDT_SNOOZE);
        m_bSnoozing = 0;
        PlayNextSong();
        ++m_nSnoozeCount;
        Q_EMIT snoozeEnded();
        return;
    case IDT_SUSPEND: m_standby.OnSuspendTimer(); return;
    default:
        m_timers.KillTimer(IDT_CLOCK);
        Q_EMIT unexpectedTimer(id);
        return;
    }
}

void AlarmEngine::OnClockTick()
{
    const LocalTime t = UpdateClock();
    Q_EMIT suspendCountdownChanged(m_standby.countdownMinutes(t));
    if (m_bRinging == 1) {
        RingingTick();
        return;
    }
    // A record whose minute went by without ringing (the computer slept, or the thread was
    // held up) would otherwise wait a whole week: move on to the next one.
    if (IsAlarmPassed(nextAlarm(), t))
        ComputeNextAlarm();
    if (!IsAlarmDue(nextAlarm(), t)) {
        PrepareAlarmSound(t);
        return;
    }
    m_rungAlarm = nextAlarm();
    m_bAlarmRung = true;
    if (m_services.config.m_bLaunchMode != 0) {
        LaunchWakeupTarget();
        ComputeNextAlarm();
        return;
    }
    m_bRinging = 1;
    StartAlarm();
}

void AlarmEngine::RingingTick()
{
    const int k = ++m_nRingTick;
    m_volume.RingingStep(k, m_services.config.m_bVolumeRamp == 1, m_services.config.m_nMaxVolume);
    // The sound after a snooze pause is opened a few seconds before the pause ends.
    if (m_bSnoozing == 1 && m_services.clock.now() >= m_snoozeEnds - kPrerollLeadSeconds)
        m_players.preroll(m_rotation.PeekNextSong());
}

void AlarmEngine::StartAlarm()
{
    m_bSnoozing = 0;
    m_nSnoozeCount = 0;
    Q_EMIT ringingStarted(m_services.config.m_bSnooze == 1);
    // Ahead of the first sound, on the volume's runner: the output it plays on is unmuted.
    m_volume.startRinging();
    BuildSongMask();
    PlayNextSong();
}

void AlarmEngine::OnSnooze()
{
    if (m_bSnoozing == 0) {
        const int limit = SnoozeLimit(m_services.config.m_nSnoozeLimit);
        if (limit != kUnlimitedSnoozes && m_nSnoozeCount == limit) {
            StopAlarm();
            return;
        }
        StopPlayer(m_hMciWnd);
        m_rotation.RestartRotation();
        m_bSnoozing = 1;
    }
    const int interval = SnoozeIntervalMs(m_services.config.m_nSnoozeInterval);
    m_timers.SetTimer(IDT_SNOOZE, interval);
    // A pause started again lasts its whole interval: nothing opened for its old end waits that long.
    m_snoozeEnds = m_services.clock.now() + interval / 1000;
    m_players.dropPrepared();
    const LocalTime t = m_services.clock.localTime();
    const int resumes = (t.hour * 60 + t.minute + interval / kMillisecondsPerMinute) % (24 * 60);
    Q_EMIT snoozeStarted(ClockMinute{resumes / 60, resumes % 60});
}

bool AlarmEngine::stopNeedsQuiz() const
{
    return m_services.config.m_bStopQuiz == 1;
}

void AlarmEngine::StopAlarm()
{
    m_bRinging = 0;
    Q_EMIT ringingStopped();
    StopPlayer(m_hMciWnd);
    m_timers.KillTimer(IDT_SNOOZE);
    m_volume.restoreVolume();
    ComputeNextAlarm();
    m_bSnoozing = 0;
    alarmEnded();
}

void AlarmEngine::StopForShutdown()
{
    const bool ringing = m_bRinging != 0;
    if (ringing) {
        m_bRinging = 0;
        StopPlayer(m_hMciWnd);
    }
    m_volume.restoreForShutdown(ringing);
}

void AlarmEngine::BuildSongMask()
{
    m_rotation.BuildSongMask(CurrentSongSlots(m_services.config));
}

void AlarmEngine::PlayNextSong()
{
    const QString path = m_rotation.PlayNextSong();
    if (path.isEmpty())
        return;
    m_players.play(CreatePlayer(path));
}

PlayerHandle AlarmEngine::CreatePlayer(const QString& path)
{
    m_hMciWnd = m_players.create(path);
    return m_hMciWnd;
}

void AlarmEngine::StopPlayer(PlayerHandle player)
{
    // No report can come in between: the host posts them all.
    m_players.release(player);
}

bool AlarmEngine::OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode)
{
    // What is stale the host has judged. A notification of another player than the current
    // one is of a player the engine has let go (the host reports its stop): consumed.
    if (player != m_hMciWnd)
        return true;
    if (mode == PlayerMode::Playing && m_bRinging == 1)
        m_volume.claimAlarmStreams();
    if (mode == PlayerMode::Stopped && m_bRinging == 1 && m_bSnoozing == 0) {
        const bool failed = m_players.failed(player);
        m_players.release(player);
        m_rotation.SoundEnded(failed);
        PlayNextSong();
    }
    return false;
}

void AlarmEngine::PrepareAlarmSound(const LocalTime& now)
{
    // Within the minute before an alarm in music mode the media back end is loaded; a few
    // seconds before it the first sound is opened and pre-rolled, so that the alarm's second
    // only has to start it. The first sound is looked up again on each of those ticks: a
    // song list changed meanwhile replaces it.
    if (m_services.config.m_bLaunchMode != 0 || MinutesUntilAlarm(nextAlarm(), now) != 1)
        return;
    SongRotation probe;
    probe.BuildSongMask(CurrentSongSlots(m_services.config));
    const QString first = probe.PeekNextSong();
    if (!m_bSoundPrepared) {
        m_bSoundPrepared = true;
        m_players.prepare(first);
    }
    if (60 - now.second <= kPrerollLeadSeconds)
        m_players.preroll(first);
}

void AlarmEngine::InitSoundServices()
{
    MediaServices* media = m_services.media;
    if (!media)
        return;
    // The bells, the sounds of last resort, never go through the media module.
    m_players.setBellPlayers(&media->bellPlayers(), [this](const QString& path) { return m_rotation.isBell(path); });
    // The module may first be loaded on the volume's worker thread: the engine hears of it
    // on its own thread.
    media->setUnavailableCallback([this](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { Q_EMIT playerUnavailable(reason); }, Qt::AutoConnection);
    });
    // Only whether the module is there: it is loaded when an alarm comes near.
    media->findModule();
}

void AlarmEngine::LaunchWakeupTarget()
{
    const CAlarmConfig& config = m_services.config;
    QString target = config.m_bManualTarget == 1 ? QString::fromStdString(config.m_strManualTarget)
                                                 : QString::fromUtf8(NewsPage(config.m_nNewsIndex).url);
    // At full alarm volume; the volume before is neither kept nor put back.
    m_volume.setVolume(static_cast<unsigned>(config.m_nMaxVolume));
    // Only the ASCII blanks in front go; a full-width space and trailing blanks stay.
    qsizetype blanks = 0;
    while (blanks < target.size() && QStringView(u" \t\n\v\f\r").contains(target.at(blanks)))
        ++blanks;
    target.remove(0, blanks);
    const QString verb =
        target.startsWith(QLatin1String("http"), Qt::CaseSensitive) ? QStringLiteral("open") : QString();
    // The user asked to be woken: a target that cannot be opened makes the alarm ring.
    const NextAlarm launched = m_rungAlarm;
    QPointer<AlarmEngine> self(this);
    m_services.shell.open(verb, target, [self, launched](bool opened) {
        if (!self)
            return;
        if (opened)
            self->alarmEnded();
        else
            self->RingInsteadOfLaunch(launched);
    });
}

void AlarmEngine::RingInsteadOfLaunch(const NextAlarm& launched)
{
    if (m_bRinging || m_bClosing)
        return;
    // The next alarm was computed past the launched one; STOP computes it again, still past it.
    m_rungAlarm = launched;
    m_bAlarmRung = true;
    m_bRinging = 1;
    m_nRingTick = 0;
    StartAlarm();
}

void AlarmEngine::alarmEnded()
{
    // Whatever kept the machine from going back to sleep before the alarm is let go.
    m_standby.alarmEnded();
}
