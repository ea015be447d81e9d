// SPDX-License-Identifier: MIT
// Numbers typed into the dialogs' edit boxes, read as the C library's atoi reads them.
#pragma once

#include <QString>

// Leading white space, an optional sign, then the digits up to the first other character; no
// digits give 0. Beyond the int range the value stops at its limit instead of overflowing.
int leadingNumber(const QString& text);
