// SPDX-License-Identifier: MIT
// Opening a web address, a document or a program the way the desktop would, without a shell,
// and the desktop's own power settings.
#pragma once

#include <QString>
#include <functional>

class ShellOpen {
public:
    // Told once, on the thread that called open(), whether the target could be opened.
    using Outcome = std::function<void(bool opened)>;

    virtual ~ShellOpen() = default;

    // verb: "open", or empty for the target's default action. The target is handed over as
    // one piece of text; it never passes through a shell. outcome may be empty.
    virtual void open(const QString& verb, const QString& target, Outcome outcome = {}) = 0;
    // Starts the desktop's own power settings, where the machine's sleep is set up. When this
    // desktop has none, nothing happens, and nothing is said.
    virtual void openPowerSettings() = 0;
};
