// SPDX-License-Identifier: MIT
// The window's position and the standby delay in the settings file.
#include "config/WindowState.h"

#include "config/AlarmConfig.h"

namespace {

// The delay the dialog offers when none was confirmed before.
constexpr StandbyDelay kDefaultDelay{.hours = 0, .minutes = 10};

int orDefault(int read, int fallback)
{
    return read == INI_MISSING ? fallback : read;
}

} // namespace

std::optional<WindowPosition> WindowState::readPosition(const IniBatch& file)
{
    const int left = file.readInt(StateId::WindowLeft);
    const int top = file.readInt(StateId::WindowTop);
    if (left == INI_MISSING || top == INI_MISSING)
        return std::nullopt;
    return WindowPosition{.left = left, .top = top};
}

int WindowState::saveWithPosition(CAlarmConfig& config, WindowPosition position)
{
    return config.Save({{StateId::WindowTop, position.top}, {StateId::WindowLeft, position.left}});
}

StandbyDelay WindowState::readStandbyDelay(const IniLocation& file)
{
    // Nothing of the file is held once read: it may be big.
    const IniBatch stored(file);
    return {.hours = orDefault(stored.readInt(StateId::SuspendHours), kDefaultDelay.hours),
            .minutes = orDefault(stored.readInt(StateId::SuspendMinutes), kDefaultDelay.minutes)};
}

void WindowState::writeStandbyDelay(const IniLocation& file, StandbyDelay delay)
{
    IniBatch stored(file);
    stored.writeInt(StateId::SuspendHours, delay.hours);
    stored.writeInt(StateId::SuspendMinutes, delay.minutes);
    stored.commit();
}
