// SPDX-License-Identifier: MIT
// The settings dialog's template (129): the names of its controls and the controls themselves.
#pragma once

#include "res/DialogTemplates.h"

// Controls of the settings dialog (template 129).
enum class SettingDlgId : int {
    ApplyButton = IDOK,
    CancelButton = IDCANCEL,
    // Values are written out because the numbering has gaps and isn't in order throughout: an
    // entry added after EveryDayMinute without a value would become 1025 and silently equal
    // Music1On.
    EveryDaySetButton = 1002,
    SnoozeOn = 1018,
    EveryDayHour = 1021,
    Music1Browse = 1023,
    EveryDayMinute = 1024,
    Music1On = 1025,
    Music2On = 1026,
    Music3On = 1027,
    VolumeRamp = 1029,
    Music1Path = 1030,
    Music2Path = 1031,
    Music3Path = 1032,
    MaxVolume = 1033,
    // Hour and minute come in pairs from Monday on: day n, counted from 0, has its hour at 1040 +
    // 2n and its minute one higher, so Wednesday (n = 2) is 1044 and 1045.
    MondayHour = 1040,
    MondayMinute = 1041,
    TuesdayHour = 1042,
    TuesdayMinute = 1043,
    WednesdayHour = 1044,
    WednesdayMinute = 1045,
    ThursdayHour = 1046,
    ThursdayMinute = 1047,
    FridayHour = 1048,
    FridayMinute = 1049,
    SaturdayHour = 1050,
    SaturdayMinute = 1051,
    SundayHour = 1052,
    SundayMinute = 1053,
    SnoozeCount = 1054,
    SnoozeInterval = 1055,
    // The browse buttons aren't consecutive (1023, 1056, 1057), so unlike the paths at 1030 to
    // 1032 they can't be reached by adding a slot number.
    Music2Browse = 1056,
    Music3Browse = 1057,
    TestMusic1 = 1058,
    TestMusic2 = 1059,
    TestMusic3 = 1060,
    TestStop = 1061,
    StopQuiz = 1063,
    LaunchMode = 1064,
    LaunchSettings = 1065,
    HelpButton = 1071,
    WakeLead = 1073,
    PowerOptions = 1074,
};

template <> struct TemplateOf<SettingDlgId> {
    static constexpr TemplateId value = TemplateId::Settings;
};

const DialogTemplate& SettingTemplate();
