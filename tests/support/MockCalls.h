// SPDX-License-Identifier: MIT
// What a python-dbusmock object says it was called with, as the tests read it.
#pragma once

#include <QDBusMessage>
#include <QList>
#include <QVariantList>

// The arguments of each call in a reply to the mock's GetMethodCalls (a(tav)), oldest first;
// empty for an error or an empty reply.
QList<QVariantList> MockCallsFromReply(const QDBusMessage& reply);
