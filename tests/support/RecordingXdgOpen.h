// SPDX-License-Identifier: MIT
// A stand-in for xdg-open, alone on PATH, that records what it is handed and answers as told.
#pragma once

#include "support/ScopedEnv.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// While the object lives, PATH names only its private bin folder, so that nothing of the
// desktop's can be started, and an executable xdg-open there writes down each call's
// arguments before it answers. PATH is put back when the object ends.
class RecordingXdgOpen {
public:
    enum class Answer {
        Opens,         // exit 0, whatever it is handed
        AsTheDesktop,  // refuses a path that does not exist (2) and a scheme other than http, https,
                       // mailto and file (4), as xdg-open does with nothing to open them; opens the rest
        NoApplication, // exit 4: nothing to open anything with
        Dies,          // killed by a signal
        Absent,        // no xdg-open at all: the folder on PATH is empty
    };

    explicit RecordingXdgOpen(Answer answer = Answer::Opens);
    // Records, then runs the shell text (with /usr/bin and /bin on its PATH), which ends the
    // stand-in as the test needs: for an answer the list above lacks.
    explicit RecordingXdgOpen(const QByteArray& ending);
    RecordingXdgOpen(const RecordingXdgOpen&) = delete;
    RecordingXdgOpen& operator=(const RecordingXdgOpen&) = delete;

    // The arguments of every call written down so far, each call whole or not at all (in no
    // set order when calls overlap).
    QList<QStringList> calls() const;
    QString binPath() const;

private:
    void install(const QByteArray& ending);
    QString callsPath() const;

    QTemporaryDir m_dir;
    ScopedEnv m_path;
};
