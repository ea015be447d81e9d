// The faces the dialogs ask for, mapped onto fonts installed here, and fonts sized in logical units.
#pragma once

#include <QFont>
#include <QString>

// Face names the dialog templates and the dressing code ask for.
inline constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";
inline constexpr const char* kDisplayFace = "Microsoft Sans Serif";

// Maps the requested faces onto installed ones (IPA P Gothic, DejaVu Sans Mono).
// Safe to call more than once; the application calls it before any window exists.
void InstallFontSubstitutions();

// A font made like CreateFont: height in logical units (pixels) where a positive value is the
// cell height (ascent + descent), a negative value the character height (pixel size) and 0 the
// face's default size; weight 0..1000 (400 normal, 700 bold).
QFont FontFromLogicalHeight(int height, int weight, const QString& face);
