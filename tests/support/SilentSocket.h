// SPDX-License-Identifier: MIT
// A local socket that takes connections into its queue and never reads them: a service that
// hangs, as a bus daemon or a sound server stuck in a loop is seen from outside.
#pragma once

#include "support/TestSockets.h"

#include <QByteArray>
#include <QTemporaryDir>

class SilentSocket {
public:
    SilentSocket();
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    // The socket's path in a folder of its own; empty when it could not be set up.
    QByteArray path() const { return m_path; }
    // The same as a bus address ("unix:path=...").
    QByteArray busAddress() const { return m_path.isEmpty() ? QByteArray() : "unix:path=" + m_path; }

private:
    QTemporaryDir m_dir;
    ListeningSocket m_socket;
    QByteArray m_path;
};
