// SPDX-License-Identifier: MIT
// Opens targets as the desktop does: a program file is started directly; an existing file or
// folder goes to xdg-open by its absolute path and an address with a scheme as it is, each as
// one argument; any other text cannot be opened. No text ever passes through a shell, and no
// argument handed to another program begins with "-". The power settings are those of the
// desktops that have their own.
#pragma once

#include "platform/ShellOpen.h"

#include <QList>
#include <QStringList>

#include <chrono>

class ProcessShellOpen final : public ShellOpen {
public:
    // Some xdg-open back ends wait until the application they started ends; one still running
    // after waitBound has found something to start, so it counts as opened.
    // Processes still running when the application object goes are ended with it; an
    // application started by xdg-open is not among them.
    explicit ProcessShellOpen(std::chrono::milliseconds waitBound = kDefaultWaitBound);

    // To be called on the application object's thread. xdg-open has no verbs: "open" and the
    // default action are the same here.
    void open(const QString& verb, const QString& target, Outcome outcome = {}) override;
    // The first of powerSettingsCandidates found on PATH, started directly with its arguments.
    void openPowerSettings() override;

    // The desktops' own power settings, in the order they are looked for: program and arguments.
    static const QList<QStringList>& powerSettingsCandidates();

    static constexpr std::chrono::milliseconds kDefaultWaitBound{5000};

private:
    std::chrono::milliseconds m_waitBound;
};
