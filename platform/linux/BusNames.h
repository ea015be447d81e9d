// SPDX-License-Identifier: MIT
// The names that the session bus's interfaces fix, as the ringing alarm's pieces use them: the
// bus itself, the properties interface, the media-player interface, and the program's own
// desktop entry, by which the desktop finds its name and icon.
#pragma once

#include <QDBusMessage>
#include <QString>

namespace BusNames {

inline const QString kBus = QStringLiteral("org.freedesktop.DBus");
inline const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Every media player's bus name starts so.
inline const QString kPlayerPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
inline const QString kPlayerPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The menu entry's id, without ".desktop".
inline const QString kDesktopEntry = QStringLiteral("org.example.korvalen");

// A call to the bus itself.
inline QDBusMessage BusCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kBus, kBusPath, kBus, method);
}

} // namespace BusNames
