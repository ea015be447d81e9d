// SPDX-License-Identifier: MIT
// The main window's own keys beside the settings record, read and written here only: where the
// window was when it last closed ([POS]), and the standby delay the user last confirmed.
#pragma once

#include "config/IniAccess.h"

#include <optional>

class CAlarmConfig;

struct WindowPosition {
    int left = 0;
    int top = 0;
};

struct StandbyDelay {
    int hours = 0;
    int minutes = 0;
    bool operator==(const StandbyDelay&) const = default;
};

namespace WindowState {

// The position stored at the last close, from a reading of the file; none unless both keys are there.
std::optional<WindowPosition> readPosition(const IniBatch& file);
// Saves the record and then the position in one replacement of the file (see CAlarmConfig::Save).
int saveWithPosition(CAlarmConfig& config, WindowPosition position);

// The delay last confirmed, each key that is missing as the dialog first offers it (0 h 10 min).
StandbyDelay readStandbyDelay(const IniLocation& file);
// Both keys from one reading and into one replacement.
void writeStandbyDelay(const IniLocation& file, StandbyDelay delay);

} // namespace WindowState
