// SPDX-License-Identifier: MIT
// The user's configuration folder as the desktop has it.
#pragma once

#include <QString>

// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config: the folder that holds
// per-user settings and the entries started at login. A relative or empty value is ignored,
// as the desktop does.
QString ConfigHome();
