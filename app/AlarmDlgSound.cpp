// The main window's side of the alarm sound: which song plays, its player, and the
// player's report that a song has ended.
#include "app/AlarmDlg.h"

#include "audio/MediaServices.h"
#include "config/AlarmConfig.h"

#include <QPointer>

namespace {

// Added to the window's title, where it covers none of the window's own texts and is seen
// on the task bar as well.
constexpr char kPlayerUnavailableSuffix[] = "（音声読込不可・ベル鳴動）";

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

void CAlarmDlg::BuildSongMask()
{
    m_rotation.BuildSongMask(CurrentSongSlots(m_services.config));
}

void CAlarmDlg::PlayNextSong()
{
    const QString path = m_rotation.PlayNextSong();
    if (path.isEmpty())
        return;
    m_players.play(CreatePlayer(path));
}

PlayerHandle CAlarmDlg::CreatePlayer(const QString& path)
{
    m_hMciWnd = m_players.create(path);
    return m_hMciWnd;
}

void CAlarmDlg::StopPlayer(PlayerHandle player)
{
    if (player != m_hMciWnd) {
        m_players.stop(player);
        m_players.close(player);
        m_players.destroy(player);
        return;
    }
    // A song-end report handled in between may have started another player: each step
    // goes to whichever player is current at that moment.
    m_players.stop(m_hMciWnd);
    m_players.close(m_hMciWnd);
    m_players.destroy(m_hMciWnd);
}

bool CAlarmDlg::OnPlayerNotifyMode(PlayerHandle player, PlayerMode mode)
{
    if (player != m_hMciWnd)
        return true; // a player that is no longer current: consumed, starts nothing
    if (mode == PlayerMode::Stopped && m_bRinging == 1 && m_bSnoozing == 0) {
        const bool failed = m_players.failed(player);
        m_players.close(player);
        m_players.destroy(player);
        m_rotation.SoundEnded(failed);
        PlayNextSong();
    }
    return false;
}

void CAlarmDlg::PrepareAlarmSound(const LocalTime& now)
{
    // Within the minute before an alarm in music mode, load the media back end and open
    // the first sound, so that it starts without delay at the boundary.
    if (m_bSoundPrepared || m_services.config.m_bLaunchMode != 0)
        return;
    if (MinutesUntilAlarm(nextAlarm(), now) != 1)
        return;
    m_bSoundPrepared = true;
    SongRotation probe;
    probe.BuildSongMask(CurrentSongSlots(m_services.config));
    const QString first = probe.PlayNextSong();
    if (!first.isEmpty())
        m_players.prepare(first);
}

void CAlarmDlg::InitSoundServices()
{
    MediaServices* media = m_services.media;
    if (!media)
        return;
    // The bells, the sounds of last resort, never go through the media module.
    m_players.setBellPlayers(&media->bellPlayers(), [this](const QString& path) { return m_rotation.IsBell(path); });
    // The module may first be loaded on the volume's worker thread: the window hears of it
    // on its own thread.
    media->setUnavailableCallback([this](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, reason] { OnPlayerUnavailable(reason); }, Qt::AutoConnection);
    });
    // Only whether the module is there: it is loaded when an alarm comes near.
    media->findModule();
}

void CAlarmDlg::OnPlayerUnavailable(const QString& reason)
{
    Q_UNUSED(reason); // the loader has logged it
    AddTitleNote(m_bPlayerUnavailable, kPlayerUnavailableSuffix);
}
