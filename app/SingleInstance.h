// One running copy per settings folder. Two copies on one Korvalen.ini would ring twice, fight
// over the master volume and overwrite each other's settings; copies in different folders are
// no trouble. The first copy holds a lock on a file beside the settings file for as long as it
// runs (the kernel lets go of it when the process ends, however it ends) and listens on a
// local socket named after the folder; a later start finds the lock taken, asks the running
// copy through that socket to show its window, and ends without touching anything.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum Claim {
        First,          // this copy owns the folder
        AlreadyRunning, // another copy owns it and was asked to show itself
        Unguarded,      // the folder could not be locked (see error()); the copy runs anyway
    };

    // folder: the settings folder (the working directory at start).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Why the last claim() was Unguarded, or why a running copy could not be reached.
    QString error() const { return m_error; }

    // The lock file and the socket of a folder.
    static QString lockFilePath(const QString& folder);
    static QString serverPath(const QString& folder);

Q_SIGNALS:
    // A later start in the same folder asked for the window.
    void showRequested();

private:
    void listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool askRunningCopy();

    QString m_folder;
    QString m_error;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
