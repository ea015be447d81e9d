// SPDX-License-Identifier: MIT
// Registers the files compiled into the program (the bell, the icon), once.
#include "res/Resources.h"

#include <QtGlobal>

static void registerOnce()
{
    Q_INIT_RESOURCE(korvalen);
}

void RegisterBuiltInResources()
{
    static const bool registered = (registerOnce(), true);
    Q_UNUSED(registered);
}
