// SPDX-License-Identifier: MIT
// The guard of one settings folder over a file lock and a local socket. The first copy holds
// a lock on a file beside the settings file for as long as it runs (the kernel lets go of it
// when the process ends, however it ends) and, once its window is up, listens on a local
// socket named after the folder; a later start finds the lock taken, asks the running copy
// through that socket to show its window, and ends without touching anything once the copy
// answers. A copy that holds the lock but does not answer within a few seconds (hung, or
// another user's in a shared folder) gets a later start beside it, which takes over the
// socket, so that starts after it find it. Only the user's own processes are answered or
// believed.
#pragma once

#include "platform/SingleInstance.h"

#include <QByteArray>
#include <QString>

class QSocketNotifier;

class UnixSingleInstance final : public SingleInstance {
    Q_OBJECT
public:
    // How long a later start waits for the running copy's answer, connecting included.
    static constexpr int kAnswerBoundMs = 5000;
    // How long the running copy keeps a connection that has not asked for the window.
    static constexpr int kRequestBoundMs = 10000;

    // folder: the settings folder (the working directory at start).
    explicit UnixSingleInstance(const QString& folder, QObject* parent = nullptr);
    ~UnixSingleInstance() override;

    Claim claim() override;
    bool listen() override;
    QString error() const override { return m_error; }

    // The lock file and the socket of a folder.
    static QString lockFilePath(const QString& folder);
    static QString serverPath(const QString& folder);

private:
    bool openLockFile(const QByteArray& path);
    void acceptConnections();
    bool askRunningCopy();

    QString m_folder;
    QString m_error;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QByteArray m_listenPath;
    QSocketNotifier* m_listener = nullptr;
};
