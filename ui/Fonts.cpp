// SPDX-License-Identifier: MIT
// Font substitutions for the faces of the original dialogs, and cell-height font sizing.
#include "ui/Fonts.h"

#include "res/DialogTemplates.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kReferencePx = 100;
// Larger heights are no font anyone can use; clamping also keeps the negation below defined.
constexpr int kMaxHeight = 4096;

int cellHeight(const QFont& font)
{
    const QFontMetrics fm(font);
    return fm.ascent() + fm.descent();
}

} // namespace

void InstallFontSubstitutions()
{
    // QFont::insertSubstitution ignores a pair that is already present, so repeating is harmless.
    QFont::insertSubstitution(QString::fromUtf8(kDialogFace), QStringLiteral("IPAPGothic"));
    // The display face has no Japanese: name the fixed-width Japanese face as its fallback,
    // which also spares a font-matching search for every size the window uses.
    QFont::insertSubstitutions(QString::fromUtf8(kDisplayFace),
                               QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic")});
}

FontSizer::FontSizer(const QString& face, int weight)
    : m_reference(face)
{
    m_reference.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    m_reference.setPixelSize(kReferencePx);
    const QFontMetricsF fm(m_reference);
    m_referenceCell = std::max(1.0, fm.ascent() + fm.descent());
}

double FontSizer::scaledPixelSize(int height) const
{
    return height * kReferencePx / m_referenceCell;
}

QFont FontSizer::fromLogicalHeight(int height) const
{
    height = std::clamp(height, -kMaxHeight, kMaxHeight);
    if (height == 0) {
        QFont font(m_reference.family());
        font.setWeight(m_reference.weight());
        return font;
    }
    QFont font = m_reference;
    if (height < 0) {
        font.setPixelSize(-height);
        return font;
    }
    // Rounding of the scaled ascent and descent can add a pixel: step down in that case only.
    int px = std::max(1, static_cast<int>(scaledPixelSize(height)));
    font.setPixelSize(px);
    for (int step = 0; step < 4 && px > 1 && cellHeight(font) > height; ++step)
        font.setPixelSize(--px);
    return font;
}

QFont FontSizer::fitting(int height, int width, const QString& widest) const
{
    const QFontMetricsF fm(m_reference);
    // A little room for hinting, which rounds widths up at small sizes.
    const double byWidth = 0.97 * width * kReferencePx / std::max(1.0, fm.horizontalAdvance(widest));
    if (byWidth >= scaledPixelSize(std::clamp(height, 1, kMaxHeight)))
        return fromLogicalHeight(height);
    QFont font = m_reference;
    font.setPixelSize(std::max(8, static_cast<int>(byWidth)));
    return font;
}

QFont FontFromLogicalHeight(int height, int weight, const QString& face)
{
    return FontSizer(face, weight).fromLogicalHeight(height);
}
