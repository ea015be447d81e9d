// SPDX-License-Identifier: MIT
// The main window's status text: the songs that the next alarm will play, the bell notice,
// or the target that it will open.
#pragma once

#include <QString>

class CAlarmConfig;

// The file name of a path (the text after its last '/'); an address with a scheme, such as
// https://..., and a text without '/' are whole.
QString FileNamePart(const QString& path);

// The enabled songs whose files exist, by file name in slot order; the bell notice without one.
QString SongListText(const CAlarmConfig& config);
// The launch target: the typed one, or the chosen news page's name.
QString LaunchTargetText(const CAlarmConfig& config);
// The text for the settings' mode: the launch target in launch mode, else the song list.
QString StatusText(const CAlarmConfig& config);
