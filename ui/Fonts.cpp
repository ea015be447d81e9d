// Font substitutions for the faces of the original dialogs, and cell-height font sizing.
#include "ui/Fonts.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

void InstallFontSubstitutions()
{
    // QFont::insertSubstitution ignores a pair that is already present, so repeating is harmless.
    QFont::insertSubstitution(QString::fromUtf8(kDialogFace), QStringLiteral("IPAPGothic"));
    // The display face has no Japanese: name the fixed-width Japanese face as its fallback,
    // which also spares a font-matching search for every size the window uses.
    QFont::insertSubstitutions(QString::fromUtf8(kDisplayFace),
                               QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic")});
}

namespace {

int cellHeight(const QFont& font)
{
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

} // namespace

QFont FontFromLogicalHeight(int height, int weight, const QString& face)
{
    // Larger values are no font anyone can use; clamping also keeps the negation below defined.
    height = std::clamp(height, -4096, 4096);
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    if (height < 0) {
        font.setPixelSize(std::max(1, -height));
    } else if (height > 0) {
        // Cell height is ascent + descent, which is larger than the pixel size by a factor that
        // depends on the face: scale once from a first measurement, then settle on the largest
        // size whose cell still fits.
        font.setPixelSize(height);
        const int measured = std::max(1, cellHeight(font));
        int px = std::max(1, static_cast<int>((static_cast<long long>(height) * height + measured / 2) / measured));
        font.setPixelSize(px);
        // A few steps either way are enough after the scaling; the bound keeps a font whose
        // metrics do not grow with its size from looping.
        for (int step = 0; step < 8 && px > 1 && cellHeight(font) > height; ++step)
            font.setPixelSize(--px);
        for (int step = 0; step < 8; ++step) {
            QFont bigger = font;
            bigger.setPixelSize(px + 1);
            if (cellHeight(bigger) > height)
                break;
            font = bigger;
            ++px;
        }
    }
    return font;
}
