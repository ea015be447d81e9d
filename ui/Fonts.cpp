// SPDX-License-Identifier: MIT
// The installed fonts for the faces of the original dialogs, and cell-height font sizing.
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

// Each face of the original dialogs and the installed families that stand in for it: the first
// draws the text, the others what it lacks.
QStringList installedFamilies(const QString& face)
{
    if (face == QString::fromUtf8(kDialogFace))
        return {QStringLiteral("IPAPGothic")};
    // The display face has no Japanese: the fixed-width Japanese face draws its kana and kanji.
    if (face == QString::fromUtf8(kDisplayFace))
        return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("IPAGothic")};
    return {};
}

} // namespace

QFont FaceFont(const QString& face, int pointSize)
{
    QFont font;
    const QStringList families = installedFamilies(face);
    font.setFamilies(families.isEmpty() ? QStringList{face} : families);
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

QFont SizedFont(const QString& face, int weight, int pixelSize)
{
    QFont font = FaceFont(face);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight <= 0 ? 400 : weight, 1, 1000)));
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    return font;
}

FontSizer::FontSizer(const QString& face, int weight)
    : m_face(face)
    , m_weight(weight)
    , m_reference(SizedFont(face, weight, kReferencePx))
{
    const QFontMetricsF fm(m_reference);
    m_referenceCell = std::max(1.0, fm.ascent() + fm.descent());
}

double FontSizer::scaledPixelSize(int height) const
{
    return height * kReferencePx / m_referenceCell;
}

int FontSizer::pixelSizeFor(int height) const
{
    height = std::clamp(height, -kMaxHeight, kMaxHeight);
    if (height <= 0)
        return -height;
    // Rounding of the scaled ascent and descent can add a pixel: step down in that case only.
    int px = std::max(1, static_cast<int>(scaledPixelSize(height)));
    QFont font = m_reference;
    font.setPixelSize(px);
    for (int step = 0; step < 4 && px > 1 && cellHeight(font) > height; ++step)
        font.setPixelSize(--px);
    return px;
}

int FontSizer::fittingPixelSize(int height, int width, const QString& widest) const
{
    const QFontMetricsF fm(m_reference);
    // A little room for hinting, which rounds widths up at small sizes.
    const double byWidth = 0.97 * width * kReferencePx / std::max(1.0, fm.horizontalAdvance(widest));
    if (byWidth >= scaledPixelSize(std::clamp(height, 1, kMaxHeight)))
        return pixelSizeFor(height);
    return std::max(8, static_cast<int>(byWidth));
}

QFont FontSizer::fromLogicalHeight(int height) const
{
    return SizedFont(m_face, m_weight, pixelSizeFor(height));
}

QFont FontSizer::fitting(int height, int width, const QString& widest) const
{
    return SizedFont(m_face, m_weight, fittingPixelSize(height, width, widest));
}

QFont FontFromLogicalHeight(int height, int weight, const QString& face)
{
    return FontSizer(face, weight).fromLogicalHeight(height);
}
