// SPDX-License-Identifier: MIT
// The status text of the main window, built from the settings.
#include "alarm/StatusText.h"

#include "audio/SongRotation.h"
#include "config/AlarmConfig.h"
#include "res/NewsList.h"

#include <QRegularExpression>

#include <utility>

namespace {

// These are UTF-8 bytes, so each use converts them with fromUtf8.
constexpr char kSongsHeader[] = " 現在、以下の曲が設定されています。\n";
constexpr char kNoSongs[] =
    " 曲が設定されていないか、\n または不正なパスが指定されています。\n 電子アラーム音を設定します。";
constexpr char kSongBullet[] = " ・";
constexpr char kLaunchHeader[] = " 現在、アプリ起動モードに設定されています。\n ・";

} // namespace

QString FileNamePart(const QString& path)
{
    // A web address keeps its host and path: its slashes do not separate folders.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (scheme.match(path).hasMatch())
        return path;
    // Without a slash lastIndexOf gives -1, so mid starts at 0 and keeps the whole text; a path
    // ending in a slash gives an empty name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString SongListText(const CAlarmConfig& config)
{
    // The pairs refer to the strings inside config instead of copying them, in slot order.
    const std::pair<int, const std::string&> songs[] = {
        {config.m_bMusic1On, config.m_strMusic1},
        {config.m_bMusic2On, config.m_strMusic2},
        {config.m_bMusic3On, config.m_strMusic3},
    };
    QString list;
    bool found = false;
    for (const auto& [enabled, path] : songs) {
        const QString song = QString::fromStdString(path);
        // An enabled song whose file is missing is left out without a word; if no slot passes, the
        // bell notice replaces the whole list.
        if (enabled == 1 && SongFileExists(song)) {
            list += QString::fromUtf8(kSongBullet) + FileNamePart(song) + QLatin1Char('\n');
            found = true;
        }
    }
    return found ? QString::fromUtf8(kSongsHeader) + list : QString::fromUtf8(kNoSongs);
}

QString LaunchTargetText(const CAlarmConfig& config)
{
    // The page's name is shown here, while the engine opens the url of the same index.
    const QString target = config.m_bManualTarget == 1 ? QString::fromStdString(config.m_strManualTarget)
                                                       : QString::fromUtf8(NewsPage(config.m_nNewsIndex).name);
    // A typed /usr/bin/player shows as "player"; a typed web address stays whole.
    return QString::fromUtf8(kLaunchHeader) + FileNamePart(target);
}

QString StatusText(const CAlarmConfig& config)
{
    // Any nonzero mode counts as launch mode, the same test the engine makes when the alarm is
    // due.
    return config.m_bLaunchMode != 0 ? LaunchTargetText(config) : SongListText(config);
}
