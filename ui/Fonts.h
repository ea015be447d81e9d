// SPDX-License-Identifier: MIT
// The faces the dialogs ask for, mapped onto fonts installed here, and fonts sized in logical units.
#pragma once

#include <QFont>
#include <QString>

// The bold face of the main window's display and the quiz question; the dialog face is the
// templates' own (res/DialogTemplates.h).
inline constexpr const char* kDisplayFace = "Microsoft Sans Serif";

// Maps the requested faces onto installed ones (IPA P Gothic, DejaVu Sans Mono).
// Safe to call more than once; the application calls it before any window exists.
void InstallFontSubstitutions();

// Fonts of one face and weight made like CreateFont, by height in logical units (pixels): a
// positive height is the cell height (ascent + descent), a negative one the character height
// (pixel size), 0 the face's default size. Weight 0..1000 (400 normal, 700 bold).
// Every size a font is tried at costs a font load, which start-up feels: the sizer measures
// the face once at a reference size and scales, as glyph metrics grow with the size.
class FontSizer {
public:
    FontSizer(const QString& face, int weight);

    QFont fromLogicalHeight(int height) const;
    // The largest font of at most this cell height in which widest still fits into width pixels.
    QFont fitting(int height, int width, const QString& widest) const;

private:
    double scaledPixelSize(int height) const;

    QFont m_reference;
    double m_referenceCell;
};

// One font by logical height; see FontSizer.
QFont FontFromLogicalHeight(int height, int weight, const QString& face);
