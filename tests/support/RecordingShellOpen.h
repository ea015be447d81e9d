// SPDX-License-Identifier: MIT
// A shell-open stand-in that records what it was asked to open and answers as told, later, as
// the real one does.
#pragma once

#include "platform/ShellOpen.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class RecordingShellOpen final : public ShellOpen {
public:
    struct Call {
        QString verb;
        QString target;
    };

    QList<Call> calls;
    bool opens = true; // the outcome every call is told
    int powerSettingsOpened = 0;

    void open(const QString& verb, const QString& target, Outcome outcome = {}) override
    {
        calls.append({verb, target});
        if (!outcome)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [outcome, opened = opens] { outcome(opened); }, Qt::QueuedConnection);
    }

    void openPowerSettings() override { ++powerSettingsOpened; }
};
