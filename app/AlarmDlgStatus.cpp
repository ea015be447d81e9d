// The main window's status text: the songs that will play, the bell notice, or the launch
// target; and the title's note on a copy that runs beside an unanswering one.
#include "app/AlarmDlg.h"

#include "audio/SongRotation.h"
#include "config/AlarmConfig.h"
#include "ui/ColorStatic.h"
#include "ui/NewsList.h"

#include <QRegularExpression>

namespace {

constexpr char kSongsHeader[] = " 現在、以下の曲が設定されています。\n";
constexpr char kNoSongs[] =
    " 曲が設定されていないか、\n または不正なパスが指定されています。\n 電子アラーム音を設定します。";
constexpr char kSongBullet[] = " ・";
constexpr char kLaunchHeader[] = " 現在、アプリ起動モードに設定されています。\n ・";
// Beside a copy that holds the folder but does not answer: two alarm clocks may ring.
constexpr char kOtherCopyUnansweredSuffix[] = "（別のKorvalenが応答なし・二重起動）";

} // namespace

QString CAlarmDlg::FileNamePart(const QString& path)
{
    // A web address keeps its host and path: its slashes do not separate folders.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(path).hasMatch())
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void CAlarmDlg::ShowSongList()
{
    const CAlarmConfig& config = m_services.config;
    const std::pair<int, const std::string&> songs[] = {
        {config.m_bMusic1On, config.m_strMusic1},
        {config.m_bMusic2On, config.m_strMusic2},
        {config.m_bMusic3On, config.m_strMusic3},
    };
    QString list;
    bool found = false;
    for (const auto& [enabled, path] : songs) {
        const QString song = QString::fromStdString(path);
        if (enabled == 1 && SongFileExists(song)) {
            list += QString::fromUtf8(kSongBullet) + FileNamePart(song) + QLatin1Char('\n');
            found = true;
        }
    }
    m_stStatus->setText(found ? QString::fromUtf8(kSongsHeader) + list : QString::fromUtf8(kNoSongs));
}

void CAlarmDlg::ShowLaunchTarget()
{
    const CAlarmConfig& config = m_services.config;
    const QString target = config.m_bManualTarget == 1 ? QString::fromStdString(config.m_strManualTarget)
                                                       : QString::fromUtf8(NewsPage(config.m_nNewsIndex).name);
    m_stStatus->setText(QString::fromUtf8(kLaunchHeader) + FileNamePart(target));
}

void CAlarmDlg::refreshStatusText()
{
    if (m_services.config.m_bLaunchMode != 0)
        ShowLaunchTarget();
    else
        ShowSongList();
}

void CAlarmDlg::OnOtherCopyUnanswered()
{
    AddTitleNote(m_bOtherCopyUnanswered, kOtherCopyUnansweredSuffix);
}

void CAlarmDlg::AddTitleNote(bool& noted, const char* note)
{
    if (noted)
        return;
    noted = true;
    setWindowTitle(windowTitle() + QString::fromUtf8(note));
}
