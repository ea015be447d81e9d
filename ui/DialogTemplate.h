// Dialog templates as data (controls placed in dialog units) and the builder that turns
// one into widgets on a QDialog, converting dialog units with the dialog font's metrics.
#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

class QDialog;
class QWidget;

enum class ControlKind {
    Static,        // text label
    Icon,          // the application icon
    Edit,          // one-line edit box
    PushButton,
    DefPushButton, // the default button (Enter)
    CheckBox,
    ComboBox,      // drop-down list
    Slider,
    GroupBox,
};

// Style bits, after the Windows ones they stand for.
enum ControlStyle : unsigned {
    StyleNone = 0,
    StyleCenter = 1u << 0,       // text centred horizontally
    StyleCenterImage = 1u << 1,  // text centred vertically
    StyleRight = 1u << 2,
    StyleNotify = 1u << 3,       // a static that reports clicks
    StyleBorder = 1u << 4,
    StyleAutoHScroll = 1u << 5,
    StyleTabStop = 1u << 6,
    StyleGroup = 1u << 7,
    StyleHidden = 1u << 8,       // not visible at start
    StyleNumber = 1u << 9,       // edit box that takes digits only
};

struct ControlTemplate {
    int id;            // -1 for controls without an id
    ControlKind kind;
    const char* text;  // UTF-8
    int x, y, cx, cy;  // dialog units
    unsigned style;
};

struct DialogTemplate {
    int id;
    const char* caption;
    const char* fontFace;
    int pointSize;
    int cx, cy; // client size in dialog units
    std::vector<ControlTemplate> controls;
};

// Dialog base units of a font: average character width and character height in pixels.
struct DialogUnits {
    int baseX;
    int baseY;
    int toPixelsX(int x) const { return x * baseX / 4; }
    int toPixelsY(int y) const { return y * baseY / 8; }
};

// Makes the widget for one control when a dialog wants its own class for it (a coloured static,
// say); returning nullptr takes the builder's usual widget for the kind. The builder then
// places and dresses whatever it got, so a QLabel subclass for a Static gets text and alignment.
using ControlFactory = std::function<QWidget*(const ControlTemplate& control, QWidget* parent)>;

class DialogBuilder {
public:
    // Sets the dialog's caption, font and fixed client size and creates its controls.
    // Every control gets its object name "ctl<id>" and an accessible name (its text, or its id).
    static QHash<int, QWidget*> build(QDialog& dialog, const DialogTemplate& tmpl);
    static QHash<int, QWidget*> build(QDialog& dialog, const DialogTemplate& tmpl, const ControlFactory& factory);
    static DialogUnits unitsFor(const QDialog& dialog);
};

// The program's templates (res/DialogTemplates.cpp). An unknown id gives an empty template
// whose id is 0.
const DialogTemplate& DialogTemplateById(int id);
