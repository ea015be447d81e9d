// Builds a dialog's controls from its template, placing them in dialog units of the dialog font.
#include "ui/DialogTemplate.h"

#include "ui/Fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace {

// Icon controls take the size of a standard icon, not the template's size.
constexpr int kIconSize = 32;

// Supplies the word build puts before the id when a control has no text: an edit box with id 1001
// is named "edit 1001". Both push button kinds share one word.
QString kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Static: return QStringLiteral("static");
    case ControlKind::Icon: return QStringLiteral("icon");
    case ControlKind::Edit: return QStringLiteral("edit");
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return QStringLiteral("button");
    case ControlKind::CheckBox: return QStringLiteral("check box");
    case ControlKind::ComboBox: return QStringLiteral("combo box");
    case ControlKind::Slider: return QStringLiteral("slider");
    case ControlKind::GroupBox: return QStringLiteral("group");
    }
    // Reached only by a value outside the enumerators. With no default case, a compiler can warn
    // when a new kind is left out of the switch.
    return QString();
}

// Each widget is created as a child of parent, which therefore deletes it. An icon is a QLabel
// too, since it is shown as a pixmap.
QWidget* defaultWidget(ControlKind kind, QWidget* parent)
{
    switch (kind) {
    case ControlKind::Static:
    case ControlKind::Icon: return new QLabel(parent);
    case ControlKind::Edit: return new QLineEdit(parent);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: return new QPushButton(parent);
    case ControlKind::CheckBox: return new QCheckBox(parent);
    case ControlKind::ComboBox: return new QComboBox(parent);
    case ControlKind::Slider: return new QSlider(Qt::Horizontal, parent);
    case ControlKind::GroupBox: return new QGroupBox(parent);
    }
    return new QWidget(parent);
}

void dressLabel(QLabel& label, const ControlTemplate& ctl, const QString& text)
{
    // Returns before the text and style code, so an icon ignores its template's text and its
    // alignment and border bits.
    if (ctl.kind == ControlKind::Icon) {
        label.setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
        return;
    }
    // Static controls show text as it is; a file name that looks like markup must not turn into it.
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
    // One horizontal and one vertical flag are combined: no bits give left and top, StyleCenter
    // with StyleCenterImage gives the middle both ways. StyleCenter wins if StyleRight is set as
    // well.
    Qt::Alignment align = Qt::AlignLeft;
    if (ctl.style & StyleCenter)
        align = Qt::AlignHCenter;
    else if (ctl.style & StyleRight)
        align = Qt::AlignRight;
    align |= (ctl.style & StyleCenterImage) ? Qt::AlignVCenter : Qt::AlignTop;
    label.setAlignment(align);
    // Static text breaks its lines at word boundaries, as the window system's statics do.
    label.setWordWrap(true);
    if (ctl.style & StyleBorder)
        label.setFrameStyle(QFrame::Box | QFrame::Plain);
}

// Chooses by the widget's real class, not by ctl.kind, so a subclass made by a factory is dressed
// like the usual widget. Classes without a branch, such as QSlider, stay as created.
void dressControl(QWidget& widget, const ControlTemplate& ctl, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        dressLabel(*label, ctl, text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(text);
        edit->setFrame(ctl.style & StyleBorder);
        if (ctl.style & StyleNumber) {
            // The pattern also matches an empty string, so the box may be cleared. The edit box is
            // the validator's parent and deletes it.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        button->setText(text);
        // Only the default button answers Enter, whichever button has the focus.
        button->setAutoDefault(false);
        button->setDefault(ctl.kind == ControlKind::DefPushButton);
    } else if (auto* check = qobject_cast<QCheckBox*>(&widget)) {
        check->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(text);
        // Must be set before build looks at the focus policy, which keeps the group out of the tab
        // chain.
        group->setFocusPolicy(Qt::NoFocus);
    }
}

// Position and size are converted separately, each rounding down. With baseX 6, x = 1 and cx = 1
// become 1 pixel each, although 2 units together would be 3.
QRect controlRect(const QWidget& widget, const ControlTemplate& ctl, const DialogUnits& units)
{
    QRect rect(units.toPixelsX(ctl.x), units.toPixelsY(ctl.y), units.toPixelsX(ctl.cx),
               units.toPixelsY(ctl.cy));
    if (ctl.kind == ControlKind::ComboBox) {
        // A drop-down list's template height includes the opened list; the closed box is
        // as high as its font needs.
        rect.setHeight(widget.sizeHint().height());
    } else if (ctl.kind == ControlKind::Icon) {
        rect.setSize(QSize(kIconSize, kIconSize));
    }
    return rect;
}

} // namespace

DialogUnits DialogBuilder::unitsFor(const QDialog& dialog)
{
    // As the window system computes them: the average width of the 52 Latin letters,
    // rounded, and the full character cell height.
    const QFontMetrics fm(dialog.font());
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Halving after adding one rounds to the nearest pixel: a width of 338 gives 13, then 14 / 2 =
    // 7. The lower bound of 1 keeps units from collapsing every control to nothing.
    return DialogUnits{std::max(1, (width / 26 + 1) / 2), std::max(1, fm.height())};
}

QHash<int, QWidget*> DialogBuilder::build(QDialog& dialog, const DialogTemplate& tmpl)
{
    // An empty factory makes every control come from defaultWidget.
    return build(dialog, tmpl, ControlFactory());
}

QHash<int, QWidget*> DialogBuilder::build(QDialog& dialog, const DialogTemplate& tmpl,
                                          const ControlFactory& factory)
{
    InstallFontSubstitutions();
    dialog.setWindowTitle(QString::fromUtf8(tmpl.caption ? tmpl.caption : ""));
    // The font has to be set before unitsFor measures it, and after the substitutions are
    // installed, so that units match the face in use.
    dialog.setFont(QFont(QString::fromUtf8(tmpl.fontFace ? tmpl.fontFace : ""), tmpl.pointSize));
    const DialogUnits units = unitsFor(dialog);
    dialog.setFixedSize(units.toPixelsX(tmpl.cx), units.toPixelsY(tmpl.cy));

    QHash<int, QWidget*> controls;
    QWidget* previousFocusable = nullptr;
    for (const ControlTemplate& ctl : tmpl.controls) {
        // Calling an empty std::function throws, hence the test first.
        QWidget* widget = factory ? factory(ctl, &dialog) : nullptr;
        if (!widget)
            widget = defaultWidget(ctl.kind, &dialog);
        else if (widget->parentWidget() != &dialog)
            widget->setParent(&dialog);

        const QString text = QString::fromUtf8(ctl.text ? ctl.text : "");
        widget->setObjectName(QStringLiteral("ctl%1").arg(ctl.id));
        widget->setAccessibleName(text.isEmpty() ? QStringLiteral("%1 %2").arg(kindName(ctl.kind)).arg(ctl.id)
                                                 : text);
        dressControl(*widget, ctl, text);
        // Placed after dressing, because a combo box takes its height from its size hint.
        widget->setGeometry(controlRect(*widget, ctl, units));
        if (ctl.style & StyleHidden)
            widget->hide();

        // Links each focusable widget to the one before it, so Tab follows template order and
        // skips the rest.
        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previousFocusable)
                QWidget::setTabOrder(previousFocusable, widget);
            previousFocusable = widget;
        }
        // Controls with id -1 are still built and placed but cannot be looked up. For a repeated
        // id the map keeps the later widget, while both remain on the dialog.
        if (ctl.id != -1)
            controls.insert(ctl.id, widget);
    }
    return controls;
}
