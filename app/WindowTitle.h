// SPDX-License-Identifier: MIT
// The main window's title: its caption followed by the notes that hold now. Notes go in the
// title, where they cover none of the window's own texts and are seen on the task bar as well.
#pragma once

#include "power/PowerArithmetic.h"

#include <QString>

class WindowTitle {
public:
    enum class Note {
        PlayerUnavailable,   // the sound player cannot be loaded: the bell rings instead
        OtherCopyUnanswered, // beside a copy that holds the folder but does not answer
    };

    explicit WindowTitle(QString caption = {});

    // A lasting note; once added, it stays.
    void add(Note note);
    // During a snooze pause: when the alarm sounds again.
    void snoozeUntil(ClockMinute resumesAt);
    void snoozeOver();

    QString text() const;

private:
    QString m_caption;
    QString m_snoozeNote;
    bool m_bPlayerUnavailable = false;
    bool m_bOtherCopyUnanswered = false;
};
