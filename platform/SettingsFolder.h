// SPDX-License-Identifier: MIT
// Korvalen's own settings folder, where a start from the desktop menu or at login keeps
// Korvalen.ini: the program itself always reads and writes its settings in the working
// directory, and `--settings-folder` makes this folder the working directory first.
#pragma once

#include <QString>

class SettingsFolder {
public:
    virtual ~SettingsFolder() = default;

    virtual QString path() const = 0;
    // Creates the folder when missing (readable by its owner only) and makes it the working
    // directory. On failure returns false with the reason in error.
    virtual bool enter(QString& error) = 0;
};
