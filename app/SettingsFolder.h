// Korvalen's own settings folder, where a start from the desktop menu or at login keeps
// Korvalen.ini: the program itself always reads and writes its settings in the working
// directory, and `--settings-folder` makes this folder the working directory first.
#pragma once

#include <QString>

// "korvalen" in the user's configuration folder: $XDG_CONFIG_HOME/korvalen, or
// ~/.config/korvalen when XDG_CONFIG_HOME is unset, empty or relative.
QString SettingsFolder();

// Creates the settings folder when missing (readable by its owner only) and makes it the
// working directory. On failure returns false with the reason in error.
bool EnterSettingsFolder(QString& error);
