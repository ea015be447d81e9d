// SPDX-License-Identifier: MIT
// Coloured statics paint their colours on a black ground; the path label shows only the file name.
#include "ui/ColorStatic.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Number of pixels of exactly this colour.
int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // rgb() leaves out alpha, and the match is exact, so blended pixels at the glyph edges
            // are not counted.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
        }
    }
    return count;
}

// Gives the label a fixed look and renders it without showing it. It leaves the colours alone, so
// SetColors must come before this call.
QImage paint(CColorStatic& label)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // Large bold glyphs have strokes wide enough to hold pixels of the pure text colour. Three of
    // them, about 17 pixels wide each, leave the corners of a 200 by 80 label free.
    font.setPixelSize(28);
    font.setBold(true);
    label.setFont(font);
    label.setText(QStringLiteral("WWW"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(200, 80);
    return label.grab().toImage();
}

bool cornersAreBlack(const QImage& image)
{
    const QColor black(0, 0, 0);
    // QColor's comparison includes alpha, so a transparent corner fails as well as a coloured one.
    return image.pixelColor(0, 0) == black && image.pixelColor(image.width() - 1, 0) == black
        && image.pixelColor(0, image.height() - 1) == black
        && image.pixelColor(image.width() - 1, image.height() - 1) == black;
}

} // namespace

// Qt Test runs each slot once per row of the slot named like it with _data added, and once if
// there is none.
class ColorStaticTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultIsPinkOnBlack();
    void coloursSetBeforeShowAreUsedAtFirstPaint();
    void groundStaysBlack_data();
    void groundStaysBlack();
    void pathLabelShowsFileName_data();
    void pathLabelShowsFileName();
};

void ColorStaticTest::defaultIsPinkOnBlack()
{
    CColorStatic label;
    const QImage image = paint(label);
    QVERIFY(cornersAreBlack(image));
    QVERIFY(pixelsOf(image, QColor(255, 128, 255)) > 50);
}

void ColorStaticTest::coloursSetBeforeShowAreUsedAtFirstPaint()
{
    CColorStatic label;
    label.SetColors(QColor(181, 247, 155), QColor(0, 0, 0));
    QVERIFY(!label.isVisible());
    const QImage image = paint(label);
    QVERIFY(pixelsOf(image, QColor(181, 247, 155)) > 50);
    // Not one pixel may keep the default pink, even where the new colour is painted too.
    QCOMPARE(pixelsOf(image, QColor(255, 128, 255)), 0);
}

void ColorStaticTest::groundStaysBlack_data()
{
    // clang-format off
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");
    // No row uses black, so the black pixels counted in the test can come only from the ground.
    QTest::newRow("white on red") << QColor(255, 255, 255) << QColor(255, 0, 0);
    QTest::newRow("blue on white") << QColor(0, 0, 255) << QColor(255, 255, 255);
    QTest::newRow("green on blue") << QColor(0, 255, 0) << QColor(0, 0, 255);
    // clang-format on
}

void ColorStaticTest::groundStaysBlack()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    CColorStatic label;
    label.SetColors(text, background);
    const QImage image = paint(label);
    QVERIFY(cornersAreBlack(image));
    // The background colour fills the characters' cells, the text colour draws them.
    QVERIFY(pixelsOf(image, background) > 50);
    QVERIFY(pixelsOf(image, text) > 50);
    QVERIFY(pixelsOf(image, QColor(0, 0, 0)) > 50);
}

void ColorStaticTest::pathLabelShowsFileName_data()
{
    // clang-format off
    QTest::addColumn<QString>("path"); // "@" stands for the test's folder
    QTest::addColumn<QString>("shown");
    QTest::newRow("existing file") << QStringLiteral("@/song.mp3") << QStringLiteral("song.mp3");
    // In Shift-JIS the second byte of both 表 and ソ is a backslash, so a bytewise search for
    // separators would cut this name short.
    QTest::newRow("Japanese name") << QStringLiteral("@/表ソ 目覚まし.wav") << QStringLiteral("表ソ 目覚まし.wav");
    QTest::newRow("missing file") << QStringLiteral("@/gone.mp3") << QStringLiteral("NO_INFO");
    QTest::newRow("folder") << QStringLiteral("@/folder") << QStringLiteral("NO_INFO");
    // With no "@" the path stays relative, though the file does exist in the working directory
    // during the call.
    QTest::newRow("bare name of an existing file") << QStringLiteral("song.mp3") << QStringLiteral("NO_INFO");
    QTest::newRow("unset") << QStringLiteral("NO_INFO") << QStringLiteral("NO_INFO");
    QTest::newRow("empty") << QString() << QStringLiteral("NO_INFO");
    // clang-format on
}

void ColorStaticTest::pathLabelShowsFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : {QStringLiteral("song.mp3"), QStringLiteral("表ソ 目覚まし.wav")}) {
        // Opening for writing creates an empty file, which is enough, as the label is tested on
        // the name and not the content.
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // A bare name would be found in the working directory; it must still not be shown.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));

    path.replace(QLatin1Char('@'), dir.path());
    CPathStatic label;
    label.SetPath(path);
    // Restored before the comparisons: a failed one returns at once and would leave the process in
    // a folder that is about to be deleted.
    QDir::setCurrent(previous);
    QCOMPARE(label.text(), shown);
    // The path comes back unchanged even in the rows where the label shows NO_INFO.
    QCOMPARE(label.GetPath(), path);
}

QTEST_MAIN(ColorStaticTest)
#include "tst_colorstatic.moc"
