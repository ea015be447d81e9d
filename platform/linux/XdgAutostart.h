// SPDX-License-Identifier: MIT
// Starting Korvalen at login on a desktop that follows the XDG autostart rules: an entry for
// it in the autostart folder of the user's configuration folder.
#pragma once

#include "platform/Autostart.h"

#include <QByteArray>
#include <QString>

class XdgAutostart final : public Autostart {
public:
    // ConfigHome()/autostart/korvalen.desktop, as the environment says at the time of the call.
    static QString entryPath();
    // The entry that starts program in Korvalen's settings folder.
    static QByteArray entryText(const QString& program);

    // On when the entry exists and is not marked Hidden=true (the desktop's way of switching
    // an entry off without removing it).
    bool isEnabled() const override;
    // Writes the entry for program in one step (a temporary file renamed over the old one),
    // creating the autostart folder when missing.
    bool enable(const QString& program, QString* error) override;
    // Removes the entry; an entry already missing is no failure.
    bool disable(QString* error) override;
};
