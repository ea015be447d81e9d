// SPDX-License-Identifier: MIT
// The socket of a service that hangs.
#include "support/SilentSocket.h"

#include <QFile>

SilentSocket::SilentSocket()
    : m_dir(QStringLiteral("/tmp/korvalen-silent-XXXXXX"))
{
    const QByteArray path = QFile::encodeName(m_dir.path() + QStringLiteral("/socket"));
    if (m_dir.isValid() && m_socket.listenLocal(path))
        m_path = path;
}
