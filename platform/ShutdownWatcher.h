// SPDX-License-Identifier: MIT
// The program is asked to end from outside (a signal of the system, the end of the desktop
// session): one Qt signal on the user-interface thread, so that it can save before it ends.
#pragma once

#include <QObject>

class ShutdownWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ShutdownWatcher() override = default;

Q_SIGNALS:
    void shutdownRequested();
};
