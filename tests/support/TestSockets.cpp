// SPDX-License-Identifier: MIT
// Sockets that stand for display servers in tests.
#include "support/TestSockets.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

// Opens listening sockets on a Unix path, an abstract name or a loopback port, and finds a display
// number that is free. listenLocal and listenTcp each build an address and pass it to listenOn,
// which closes the former socket first, so one object holds one descriptor at a time. Nothing is
// accepted here: clients wait in the queue.
bool ListeningSocket::listenLocal(const QByteArray& path, bool abstract)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    if (offset + static_cast<size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<size_t>(path.size()));
    // The length stops at the name's last byte, because the zeros after an abstract name would
    // count as part of it.
    return listenOn(AF_UNIX, &address, static_cast<unsigned>(offsetof(sockaddr_un, sun_path) + offset + path.size()));
}

int ListeningSocket::listenTcp()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!listenOn(AF_INET, &address, sizeof address))
        return 0;
    socklen_t length = sizeof address;
    // Port 0 in the zeroed address lets the system choose, so the number is known only after the
    // bind.
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

void ListeningSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool ListeningSocket::listenOn(int family, const void* address, unsigned length)
{
    close();
    m_fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_fd >= 0 && ::bind(m_fd, static_cast<const sockaddr*>(address), length) == 0 && ::listen(m_fd, 8) == 0;
}

int FreeLocalX11Display()
{
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray table = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    // Far above the numbers that X servers and the other tests' private ones take.
    for (int number = 4100;; ++number) {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        // The table shows an abstract name's leading zero byte as @. The space and the newline fix
        // both ends, so X41000 is not taken for X4100.
        if (!QFileInfo::exists(QFile::decodeName(path)) && !table.contains(" @" + path + '\n'))
            return number;
    }
}
