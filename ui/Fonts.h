// SPDX-License-Identifier: MIT
// The faces the dialogs ask for, mapped onto fonts installed here, and fonts sized in logical units.
#pragma once

#include <QFont>
#include <QString>

// The bold face of the main window's display and the quiz question; the dialog face is the
// templates' own (res/DialogTemplates.h).
inline constexpr const char* kDisplayFace = "Microsoft Sans Serif";

// A font of one of those faces by the installed families that stand in for it (IPA P Gothic;
// DejaVu Sans Mono with IPA Gothic for its Japanese), any other face as it is named. Naming the
// installed families spares the font database a search through every installed font for a
// family that is not there, once for each script a text holds.
QFont FaceFont(const QString& face, int pointSize = -1);

// A font of a face and weight (0..1000, 400 normal, 700 bold) at a pixel size; 0 is the
// face's default size. Makes the font without loading it, so it costs nothing until drawn.
QFont SizedFont(const QString& face, int weight, int pixelSize);

// Fonts of one face and weight made like CreateFont, by height in logical units (pixels): a
// positive height is the cell height (ascent + descent), a negative one the character height
// (pixel size), 0 the face's default size. Weight 0..1000 (400 normal, 700 bold).
// Every size a font is tried at costs a font load, which start-up feels: the sizer measures
// the face once at a reference size and scales, as glyph metrics grow with the size. It may
// be used on any thread; its results are plain sizes, for SizedFont on the window's thread.
class FontSizer {
public:
    FontSizer(const QString& face, int weight);

    // The pixel size of the font of that logical height (0: the face's default size).
    int pixelSizeFor(int height) const;
    // The pixel size of the largest font of at most this cell height in which widest still
    // fits into width pixels.
    int fittingPixelSize(int height, int width, const QString& widest) const;

    QFont fromLogicalHeight(int height) const;
    QFont fitting(int height, int width, const QString& widest) const;

private:
    double scaledPixelSize(int height) const;

    QString m_face;
    int m_weight;
    QFont m_reference;
    double m_referenceCell;
};

// One font by logical height; see FontSizer.
QFont FontFromLogicalHeight(int height, int weight, const QString& face);
