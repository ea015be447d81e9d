// SPDX-License-Identifier: MIT
// Turns SIGTERM, SIGINT and SIGHUP, and the end of the desktop session, into the one Qt signal
// on the user-interface thread. One watcher at a time: the signals' handlers are the process's.
#pragma once

#include "platform/ShutdownWatcher.h"

class QSocketNotifier;

class PosixShutdownWatcher final : public ShutdownWatcher {
    Q_OBJECT
public:
    explicit PosixShutdownWatcher(QObject* parent = nullptr);
    ~PosixShutdownWatcher() override;

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
