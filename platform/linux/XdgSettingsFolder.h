// SPDX-License-Identifier: MIT
// Korvalen's settings folder in the user's XDG configuration folder.
#pragma once

#include "platform/SettingsFolder.h"

class XdgSettingsFolder final : public SettingsFolder {
public:
    // "korvalen" in the user's configuration folder: $XDG_CONFIG_HOME/korvalen, or
    // ~/.config/korvalen when XDG_CONFIG_HOME is unset, empty or relative.
    QString path() const override;
    bool enter(QString& error) override;
};
