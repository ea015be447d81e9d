// SPDX-License-Identifier: MIT
// Sounds played by a sound-server client program: the path of the bell of last resort,
// which needs neither the media module nor the media framework.
#pragma once

#include "platform/ClientSoundPlayers.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QTemporaryFile;

// Makes players that start a client program directly (never through a shell) on the file.
// The candidates are tried in order, and a candidate that cannot start or ends in failure
// hands over to the next one, so a desktop with only one of the sound servers still rings.
// A sound compiled into the program (a path beginning with ":/") is written out once to a
// private file (mode 0600, in the user's runtime directory) that is removed with the factory.
class ClientSoundPlayerFactory final : public ClientSoundPlayers {
public:
    struct Program {
        QString name;        // looked up on PATH
        QStringList options; // before the file
        // After options for an alarm's sound: its stream's full volume and the alarm's
        // mark (kAlarmStreamId), which the mixer also finds it by to lift a mute that the
        // sound server put on it (the client has no way to ask for an unmuted stream).
        QStringList alarmOptions = {};
    };

    // The PulseAudio client first (it serves PipeWire's PulseAudio server as well, the
    // server the master volume talks to), then PipeWire's own, then plain ALSA for a WAV.
    static QList<Program> defaultPrograms();

    explicit ClientSoundPlayerFactory(QList<Program> programs = defaultPrograms());
    ~ClientSoundPlayerFactory() override;

    std::unique_ptr<SoundPlayer> createPlayer() override;
    // Some candidate is on PATH.
    bool available() override { return !foundPrograms().isEmpty(); }

    // The candidates found on PATH, with their full paths, in order of preference. Looked
    // up once, at the first need.
    QList<Program> foundPrograms();
    // The file a client program is given for path: the written-out copy of a compiled-in
    // sound, else path made absolute (so that it can never be read as an option). Empty
    // when a compiled-in sound cannot be written out.
    QString fileFor(const QString& path);

private:
    QList<Program> m_programs;
    QList<Program> m_found; // m_programs with full paths, once looked up
    bool m_looked = false;
    std::map<QString, std::unique_ptr<QTemporaryFile>> m_written;
    // Parent of processes that were killed and are being reaped.
    QObject m_reaper;
};
