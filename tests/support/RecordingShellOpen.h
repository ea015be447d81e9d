// A shell-open stand-in that records what it was asked to open and answers as told.
#pragma once

#include "base/ShellOpen.h"

#include <QList>
#include <QString>

class RecordingShellOpen final : public ShellOpen {
public:
    struct Request {
        QString verb;
        QString target;
    };

    void open(const QString& verb, const QString& target, Outcome outcome = {}) override
    {
        requests.append(Request{verb, target});
        if (outcome)
            outcome(opens);
    }

    QList<Request> requests;
    bool opens = true; // the outcome every request gets
};
