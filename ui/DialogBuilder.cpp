// SPDX-License-Identifier: MIT
// Builds a dialog's controls from its template, placing them in dialog units of the dialog font.
#include "ui/DialogBuilder.h"

#include "ui/AccessibleLabel.h"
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

#include <string>
#include <utility>
#include <vector>

namespace {

// Icon controls take the size of a standard icon, not the template's size.
constexpr int kIconSize = 32;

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
    if (ctl.kind == ControlKind::Icon) {
        label.setPixmap(QApplication::windowIcon().pixmap(kIconSize, kIconSize));
        return;
    }
    // Static controls show text as it is; a file name that looks like markup must not turn into it.
    label.setTextFormat(Qt::PlainText);
    label.setText(text);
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

void dressControl(QWidget& widget, const ControlTemplate& ctl, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
        dressLabel(*label, ctl, text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        edit->setText(text);
        edit->setFrame(ctl.style & StyleBorder);
        if (ctl.style & StyleNumber) {
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        }
    } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
        button->setText(text);
        // A button that has the focus is the default while it has it, so Enter presses the
        // focused button; with the focus anywhere else Enter presses the template's default.
        // A window that wants no button on Enter turns both off after building.
        button->setAutoDefault(true);
        button->setDefault(ctl.kind == ControlKind::DefPushButton);
    } else if (auto* check = qobject_cast<QCheckBox*>(&widget)) {
        check->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        // Items keep the template's order: the position in the list is what is stored.
        for (const char* item : ctl.items)
            combo->addItem(QString::fromUtf8(item));
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(text);
        group->setFocusPolicy(Qt::NoFocus);
    }
}

QRect controlRect(const QWidget& widget, const ControlTemplate& ctl, const DialogUnits& units)
{
    QRect rect = units.toPixels(ctl);
    if (ctl.kind == ControlKind::ComboBox) {
        // A drop-down list's template height includes the opened list; the closed box is
        // as high as its font needs.
        rect.setHeight(widget.sizeHint().height());
    } else if (ctl.kind == ControlKind::Icon) {
        rect.setSize(QSize(kIconSize, kIconSize));
    }
    return rect;
}

// Widgets that show text are named by it, so a screen reader reads what is shown, also after
// it changes; a fixed accessible name would hide every later text. The others need a name.
bool showsItsText(const QWidget& widget, const ControlTemplate& ctl)
{
    if (ctl.kind == ControlKind::Icon)
        return false;
    return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget)
        || qobject_cast<const QGroupBox*>(&widget);
}

} // namespace

DialogControls::DialogControls(int templateId, QHash<int, QWidget*> widgets, Placements placements)
    : m_templateId(templateId)
    , m_widgets(std::move(widgets))
    , m_placements(std::move(placements))
{
}

void DialogControls::fail(int templateId, int controlId, const char* expected) const
{
    std::string what = "dialog template " + std::to_string(templateId) + ", control " + std::to_string(controlId);
    if (templateId != m_templateId) {
        what += ": asked of the controls of template " + std::to_string(m_templateId);
    } else if (const QWidget* widget = m_widgets.value(controlId)) {
        what += std::string(": a ") + widget->metaObject()->className() + ", not a " + expected;
    } else {
        what += std::string(": no such control (wanted a ") + expected + ")";
    }
    throw DialogTemplateError(what);
}

DialogUnits DialogBuilder::unitsFor(const QFont& dialogFont)
{
    // As the window system computes them: the average width of the 52 Latin letters,
    // rounded, and the full character cell height.
    const QFontMetrics fm(dialogFont);
    const int width = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogUnits{std::max(1, (width / 26 + 1) / 2), std::max(1, fm.height())};
}

QFont DialogBuilder::fontOf(const DialogTemplate& tmpl)
{
    return FaceFont(QString::fromUtf8(tmpl.fontFace ? tmpl.fontFace : ""), tmpl.pointSize);
}

DialogControls DialogBuilder::build(QDialog& dialog, const DialogTemplate& tmpl, const ControlFactory& factory,
                                    const UnitsSource& units)
{
    InstallAccessibleLabels();
    dialog.setWindowTitle(QString::fromUtf8(tmpl.caption ? tmpl.caption : ""));
    dialog.setFont(fontOf(tmpl));

    // The controls first, and only then their places: nothing before needs the dialog units,
    // which a window may have had measured on another thread meanwhile.
    QHash<int, QWidget*> controls;
    DialogControls::Placements placed;
    placed.reserve(tmpl.controls.size());
    QWidget* previousFocusable = nullptr;
    for (const ControlTemplate& ctl : tmpl.controls) {
        QWidget* widget = factory ? factory(ctl, &dialog) : nullptr;
        if (!widget)
            widget = defaultWidget(ctl.kind, &dialog);
        else if (widget->parentWidget() != &dialog)
            widget->setParent(&dialog);

        const QString text = QString::fromUtf8(ctl.text ? ctl.text : "");
        widget->setObjectName(QStringLiteral("ctl%1").arg(ctl.id));
        const QString role = QString::fromUtf8(ctl.role ? ctl.role : "");
        widget->setAccessibleDescription(role);
        if (!showsItsText(*widget, ctl))
            widget->setAccessibleName(role);
        dressControl(*widget, ctl, text);
        placed.emplace_back(widget, &ctl);
        if (ctl.style & StyleHidden)
            widget->hide();

        if (widget->focusPolicy() != Qt::NoFocus) {
            if (previousFocusable)
                QWidget::setTabOrder(previousFocusable, widget);
            previousFocusable = widget;
        }
        if (ctl.id == kNoControlId)
            continue;
        if (controls.contains(ctl.id)) {
            throw DialogTemplateError("dialog template " + std::to_string(tmpl.id) + ": control "
                                      + std::to_string(ctl.id) + " twice");
        }
        controls.insert(ctl.id, widget);
    }

    DialogControls built(tmpl.id, controls, std::move(placed));
    place(dialog, tmpl, built, units ? units() : unitsFor(dialog.font()));
    return built;
}

void DialogBuilder::place(QDialog& dialog, const DialogTemplate& tmpl, const DialogControls& controls,
                          const DialogUnits& units)
{
    dialog.setFixedSize(units.toPixelsX(tmpl.cx), units.toPixelsY(tmpl.cy));
    for (const auto& [widget, ctl] : controls.placements())
        widget->setGeometry(controlRect(*widget, *ctl, units));
}
