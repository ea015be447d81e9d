// SPDX-License-Identifier: MIT
// Sockets that stand for display servers in tests: one that listens, one whose server has gone
// (its file left behind), and a display number that no X server uses.
#pragma once

#include <QByteArray>

// A stream socket that listens until closed or gone; a closed local one leaves its file
// behind, as a compositor or an X server that has ended does.
class ListeningSocket {
public:
    ListeningSocket() = default;
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    ~ListeningSocket() { close(); }

    // On a path, or in the abstract namespace.
    bool listenLocal(const QByteArray& path, bool abstract = false);
    // On a port of the loopback address that the system picks: the port, or 0.
    int listenTcp();
    void close();

private:
    bool listenOn(int family, const void* address, unsigned length);
    int m_fd = -1;
};

// A display number with no local X socket, neither a file nor an abstract one.
int FreeLocalX11Display();
