// The program's dialog templates as data: the names of their controls, the kinds and styles a
// control can have, and the lookup by template id. Widgets are built from them in ui/.
#pragma once

#include "base/DialogResult.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The face every template asks for; the dressing code asks for the same face by this name.
inline constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";

// The maker's contact address, shown in the About box and opened there as a new mail.
inline constexpr const char* kContactAddress = "support@korvalen.example";
// The About box's rights line.
inline constexpr const char* kAboutRightsLine = "Copyright (C) 2026 Korvalen Project";

enum class TemplateId : int {
    MainWindow = 102,
    StopQuiz = 131,
    Settings = 129,
    LaunchTarget = 134,
    About = 100,
    SuspendDelay = 136,
};

// Every template, so that code checking all of them finds a new one without being told.
inline constexpr TemplateId kTemplateIds[] = {TemplateId::MainWindow,   TemplateId::StopQuiz, TemplateId::Settings,
                                              TemplateId::LaunchTarget, TemplateId::About,    TemplateId::SuspendDelay};

// Controls of the main window (template 102).
enum class MainWindowId : int {
    Exit = 1020,
    Settings = 1023,
    PowerSave = 1024,
    Clock = 1026,
    Status = 1027,
    AlarmTime = 1034,
    AlarmLabel = 1035,
    SuspendLabel = 1036,
    SuspendCountdown = 1037,
    Snooze = 1056,
    Stop = 1057,
};

// Controls of the stop quiz (template 131).
enum class StopQuizId : int {
    AnswerButton = IDOK,
    CancelButton = IDCANCEL,
    Question = 1038,
    AnswerBox = 1039,
};

// Controls of the settings dialog (template 129).
enum class SettingDlgId : int {
    ApplyButton = IDOK,
    CancelButton = IDCANCEL,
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

// Controls of the launch-target dialog (template 134).
enum class LaunchTargetId : int {
    ApplyButton = IDOK,
    CancelButton = IDCANCEL,
    NewsList = 1066,
    ManualCheck = 1067,
    AddressBox = 1068,
    TestButton = 1070,
    BrowseButton = 1075,
};

// Controls of the About box (template 100).
enum class AboutId : int {
    OkButton = IDOK,
    Link = 1059,
};

// Controls of the suspend-delay dialog (template 136).
enum class SuspendDelayId : int {
    OkButton = IDOK,
    CancelButton = IDCANCEL,
    Hours = 1077,
    Minutes = 1078,
};

// clang-format off
// Which template an enumeration of control ids belongs to.
template <class Id>
struct TemplateOf;
template <>
struct TemplateOf<MainWindowId> {
    static constexpr TemplateId value = TemplateId::MainWindow;
};
template <>
struct TemplateOf<StopQuizId> {
    static constexpr TemplateId value = TemplateId::StopQuiz;
};
template <>
struct TemplateOf<SettingDlgId> {
    static constexpr TemplateId value = TemplateId::Settings;
};
template <>
struct TemplateOf<LaunchTargetId> {
    static constexpr TemplateId value = TemplateId::LaunchTarget;
};
template <>
struct TemplateOf<AboutId> {
    static constexpr TemplateId value = TemplateId::About;
};
template <>
struct TemplateOf<SuspendDelayId> {
    static constexpr TemplateId value = TemplateId::SuspendDelay;
};

template <class Id>
concept ControlIdEnum = std::is_enum_v<Id> && requires { TemplateOf<Id>::value; };

// The id of a control that the program never reaches by id (a fixed caption, say).
inline constexpr int kNoControlId = -1;

enum class ControlKind {
    Static,        // text label
    Icon,          // the application icon
    Edit,          // one-line edit box
    PushButton,
    DefPushButton, // the default button (Enter)
    CheckBox,
    ComboBox,      // drop-down list of fixed items
    Slider,
    GroupBox,
};

// Style bits, after the window system's ones they stand for.
enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleCenter = 1u << 0,      // text centred horizontally
    StyleCenterImage = 1u << 1, // text centred vertically
    StyleRight = 1u << 2,
    StyleNotify = 1u << 3,      // a static that reports clicks
    StyleBorder = 1u << 4,
    StyleAutoHScroll = 1u << 5,
    StyleTabStop = 1u << 6,
    StyleGroup = 1u << 7,
    StyleHidden = 1u << 8,      // not visible at start
    StyleNumber = 1u << 9,      // edit box that takes digits only
};
// clang-format on

struct ControlTemplate {
    // Takes the id as a template's own enumerator, or kNoControlId.
    template <class Id>
    requires(ControlIdEnum<Id> || std::is_same_v<Id, int>)
        ControlTemplate(Id id, ControlKind kind, const char* text, int x, int y, int cx, int cy, unsigned style,
                        const char* role = nullptr, std::vector<const char*> items = {})
        : id(static_cast<int>(id))
        , kind(kind)
        , text(text)
        , x(x)
        , y(y)
        , cx(cx)
        , cy(cy)
        , style(style)
        , role(role)
        , items(std::move(items))
    {
    }

    int id;
    ControlKind kind;
    const char* text; // UTF-8
    int x, y, cx, cy; // dialog units
    unsigned style;
    // What the control is for, for screen readers (UTF-8); controls that show text are named by it.
    const char* role;
    // A combo box's items in list order (UTF-8); the position in the list is the stored value.
    std::vector<const char*> items;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontFace;
    int pointSize;
    int cx, cy; // client size in dialog units
    std::vector<ControlTemplate> controls;
};

// A template or a control that the program asks for and that does not exist as asked. This is
// a fault of the program itself, so it is thrown at once, in every build.
class DialogTemplateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Throws DialogTemplateError for an id that is not one of kTemplateIds.
const DialogTemplate& DialogTemplateById(TemplateId id);
