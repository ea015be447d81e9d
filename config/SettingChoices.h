// SPDX-License-Identifier: MIT
// The list settings' items: what each list shows and what its stored index means. The
// settings dialog's lists, the keys' ranges and the alarm's lookups are all taken from here.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

struct SettingChoice {
    const char* label; // as the list shows it; one-digit items end in a blank so the numbers line up
    int value;
};

// The value of the snooze-count item that sets no limit.
inline constexpr int kUnlimitedSnoozes = 0;

// Snoozes allowed, by stored index.
inline constexpr SettingChoice kSnoozeCountChoices[] = {
    {"1 ", 1}, {"3 ", 3}, {"5 ", 5}, {"10", 10}, {"15", 15}, {"20", 20}, {"∞", kUnlimitedSnoozes},
};

// Length of a snooze pause in minutes, by stored index.
inline constexpr SettingChoice kSnoozeIntervalChoices[] = {
    {"1分 ", 1},  {"3分 ", 3},  {"5分 ", 5},  {"7分 ", 7},  {"10分", 10},
    {"15分", 15}, {"20分", 20}, {"30分", 30}, {"45分", 45}, {"60分", 60},
};

// The item at a stored index, or null for an index outside the list (no selection is -1).
constexpr const SettingChoice* settingChoiceAt(std::span<const SettingChoice> choices, int index)
{
    return (index >= 0 && static_cast<std::size_t>(index) < choices.size()) ? &choices[index] : nullptr;
}

// The index of the item with this value; -1 when no item has it.
constexpr int settingChoiceIndex(std::span<const SettingChoice> choices, int value)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value == value)
            return static_cast<int>(i);
    }
    return -1;
}

// The labels in list order, as a template's items.
inline std::vector<const char*> settingChoiceLabels(std::span<const SettingChoice> choices)
{
    std::vector<const char*> labels;
    labels.reserve(choices.size());
    for (const SettingChoice& choice : choices)
        labels.push_back(choice.label);
    return labels;
}
