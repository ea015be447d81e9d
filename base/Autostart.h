// Starting Korvalen at login: the desktop's autostart entry for it, which is the only record
// of the choice (the settings file does not hold it).
#pragma once

#include <QString>

namespace Autostart {

// ConfigHome()/autostart/korvalen.desktop.
QString entryPath();

// On when the entry exists and is not marked Hidden=true (the desktop's way of switching
// an entry off without removing it).
bool isEnabled();

// The entry that starts program in Korvalen's settings folder.
QByteArray entryText(const QString& program);

// Writes the entry for program in one step (a temporary file renamed over the old one),
// creating the autostart folder when missing. On failure returns false and says why in error.
bool enable(const QString& program, QString* error);

// Removes the entry; an entry already missing is no failure.
bool disable(QString* error);

} // namespace Autostart
