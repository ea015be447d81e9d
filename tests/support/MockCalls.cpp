// SPDX-License-Identifier: MIT
// Reads python-dbusmock's record of the calls an object had.
#include "support/MockCalls.h"

#include <QDBusArgument>
#include <QDBusVariant>

// Walks the reply in step with its signature, one structure per call, and unwraps each argument
// from its variant, so that a call without arguments still adds an empty list.
QList<QVariantList> MockCallsFromReply(const QDBusMessage& reply)
{
    QList<QVariantList> result;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return result;
    // a(tav): when, and the arguments
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        quint64 when = 0;
        QVariantList args;
        list.beginStructure();
        // The time is not kept, but reading it is what moves the cursor on to the arguments.
        list >> when;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant value;
            list >> value;
            args << value.variant();
        }
        list.endArray();
        list.endStructure();
        result << args;
    }
    list.endArray();
    return result;
}
