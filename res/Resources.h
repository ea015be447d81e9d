// SPDX-License-Identifier: MIT
// The files compiled into the program (the bell of last resort, the icon).
#pragma once

// Registers them; safe to call any number of times. A static library brings its resources
// along only when something asks for them by name, so every user calls this first.
void RegisterBuiltInResources();
