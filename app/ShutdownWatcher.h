// Turns SIGTERM, SIGINT and SIGHUP, and the end of the desktop session, into one Qt signal
// on the user-interface thread, so the program can save before it ends.
#pragma once

#include <QObject>

class QSocketNotifier;

class ShutdownWatcher : public QObject {
    Q_OBJECT
public:
    explicit ShutdownWatcher(QObject* parent = nullptr);
    ~ShutdownWatcher() override;

Q_SIGNALS:
    void shutdownRequested();

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};
