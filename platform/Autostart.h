// SPDX-License-Identifier: MIT
// Starting Korvalen at login: the desktop's own record of that choice (the settings file does
// not hold it).
#pragma once

#include <QString>

class Autostart {
public:
    virtual ~Autostart() = default;

    virtual bool isEnabled() const = 0;
    // Makes the desktop start program in Korvalen's settings folder at login. On failure
    // returns false and says why in error.
    virtual bool enable(const QString& program, QString* error) = 0;
    // Stops the desktop from starting Korvalen at login; already off is no failure.
    virtual bool disable(QString* error) = 0;
};
