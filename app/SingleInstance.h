// One running copy per settings folder. Two copies on one Korvalen.ini would ring twice, fight
// over the master volume and overwrite each other's settings; copies in different folders are
// no trouble. The first copy holds a lock on a file beside the settings file for as long as it
// runs (the kernel lets go of it when the process ends, however it ends) and listens on a
// local socket named after the folder; a later start finds the lock taken, asks the running
// copy through that socket to show its window, and ends without touching anything once the
// copy answers. A copy that holds the lock but does not answer within a few seconds (hung, or
// another user's in a shared folder) must not leave the user without an alarm clock: the later
// start runs beside it and takes over the socket, so that starts after it find it.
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
        Unanswered,     // another copy holds the lock but did not answer (see error()); this one runs
        Unguarded,      // the folder could not be locked (see error()); the copy runs anyway
    };

    // How long a later start waits for the running copy's answer, connecting included.
    static constexpr int kAnswerBoundMs = 5000;

    // folder: the settings folder (the working directory at start).
    explicit SingleInstance(const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Why the last claim() was Unanswered or Unguarded, or why this copy cannot be reached.
    QString error() const { return m_error; }

    // The lock file and the socket of a folder.
    static QString lockFilePath(const QString& folder);
    static QString serverPath(const QString& folder);

Q_SIGNALS:
    // A later start in the same folder asked for the window.
    void showRequested();

private:
    bool openLockFile(const QByteArray& path);
    bool listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    bool askRunningCopy();

    QString m_folder;
    QString m_error;
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
};
