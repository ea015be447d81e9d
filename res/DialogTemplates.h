// SPDX-License-Identifier: MIT
// What every dialog template is made of: the kinds and styles a control can have, the template
// numbers and the lookup by number. Each template, with the names of its controls, has a file
// of its own in res/templates/; widgets are built from them in ui/.
#pragma once

#include "base/DialogResult.h"

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// The face every template asks for; the dressing code asks for the same face by this name.
inline constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";

// The number of every template; res/TemplateList.cpp lists the template data for each.
enum class TemplateId : int {
    MainWindow = 102,
    StopQuiz = 131,
    Settings = 129,
    LaunchTarget = 134,
    About = 100,
    SuspendDelay = 136,
};

// clang-format off
// Which template an enumeration of control ids belongs to: each template's file says it for
// its own enumeration.
template <class Id>
struct TemplateOf;
template <class Id>
concept ControlIdEnum = std::is_enum_v<Id> && requires { TemplateOf<Id>::value; };
// clang-format on

// The id of a control that the program never reaches by id (a fixed caption, say).
inline constexpr int kNoControlId = -1;

// clang-format off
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

// The style of the templates' buttons and check boxes: Tab stops on each.
inline constexpr unsigned kButton = StyleTabStop;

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

// Throws DialogTemplateError for an id that is not one of RegisteredTemplateIds().
const DialogTemplate& DialogTemplateById(TemplateId id);
// The template's control with that id, or nullptr when it has none.
const ControlTemplate* FindControl(const DialogTemplate& tmpl, int id);
// Every registered template, in the list's order, so that code checking all of them finds a new
// one without being told.
std::vector<TemplateId> RegisteredTemplateIds();
