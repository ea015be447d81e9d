// SPDX-License-Identifier: MIT
// The font pages given back once the window is up: only read-only font file mappings that hold
// nothing but the file's bytes lose their resident pages; a written copy is never dropped; and
// text drawn after the release, from the same mapped font file, paints the same pixels.
#include "platform/linux/IdleMemory.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFileSize = 16 * 4096;

// Resident KiB of the mapping that starts at address, from /proc/self/smaps; nullopt when no
// mapping starts there.
std::optional<long> residentKiB(std::uintptr_t address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        if (std::sscanf(line.constData(), "%" SCNxPTR "-%" SCNxPTR " ", &start, &end) == 2) {
            inside = start == address;
        } else if (inside && line.startsWith("Rss:")) {
            return line.mid(4).trimmed().split(' ').first().toLong();
        }
    }
    return std::nullopt;
}

// The start of the first mapping of a file whose path ends in suffix; 0 if none.
std::uintptr_t mappingOf(const QByteArray& suffix)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        std::uintptr_t start = 0;
        if (line.trimmed().endsWith(suffix) && std::sscanf(line.constData(), "%" SCNxPTR "-", &start) == 1)
            return start;
    }
    return 0;
}

QByteArray fileBytes()
{
    QByteArray bytes(kFileSize, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
    return bytes;
}

// How the test maps its file: protection and sharing, and whether it writes to the mapping
// before it is left read-only.
enum class Map { ReadOnlyPrivate, ReadOnlyShared, WritablePrivateWritten, WrittenThenReadOnly };

QImage drawText(const QFont& font)
{
    QImage image(240, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("設定 ｷｬﾝｾﾙ 終了"));
    return image;
}

} // namespace

class IdleMemoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontFileNames_data();
    void fontFileNames();
    void releasesOnlyTheFilesOwnPages_data();
    void releasesOnlyTheFilesOwnPages();
    void textDrawnAfterTheReleaseIsTheSame();
};

void IdleMemoryTest::fontFileNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("font");
    QTest::newRow("ttf") << "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf" << true;
    QTest::newRow("otf upper case") << "/usr/share/fonts/X/NotoSans.OTF" << true;
    QTest::newRow("ttc") << "/f/a b/Noto Sans CJK.ttc" << true;
    QTest::newRow("pfb") << "/f/type1/n019003l.pfb" << true;
    QTest::newRow("font cache") << "/var/cache/fontconfig/abc-le64.cache-8" << false;
    QTest::newRow("library") << "/usr/lib/x86_64-linux-gnu/libfreetype.so.6" << false;
    QTest::newRow("dot in a folder only") << "/fonts.ttf/file" << false;
    QTest::newRow("another extension after it") << "/f/ipag.ttf.bak" << false;
    QTest::newRow("deleted") << "/f/ipag.ttf (deleted)" << false;
}

void IdleMemoryTest::fontFileNames()
{
    QFETCH(QString, path);
    QFETCH(bool, font);
    QCOMPARE(IdleMemory::isFontFile(path.toStdString()), font);
}

void IdleMemoryTest::releasesOnlyTheFilesOwnPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Map>("how");
    QTest::addColumn<bool>("released");
    QTest::newRow("read-only private font") << "face.ttf" << Map::ReadOnlyPrivate << true;
    QTest::newRow("read-only shared font") << "face.OTF" << Map::ReadOnlyShared << true;
    QTest::newRow("writable font, written") << "face.ttc" << Map::WritablePrivateWritten << false;
    QTest::newRow("font written, then made read-only") << "face.pfb" << Map::WrittenThenReadOnly << false;
    QTest::newRow("read-only other file") << "face.bin" << Map::ReadOnlyPrivate << false;
}

void IdleMemoryTest::releasesOnlyTheFilesOwnPages()
{
    QFETCH(QString, name);
    QFETCH(Map, how);
    QFETCH(bool, released);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = fileBytes();
    QCOMPARE(file.write(bytes), kFileSize);
    file.close();

    const bool writable = how == Map::WritablePrivateWritten || how == Map::WrittenThenReadOnly;
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    void* const mapped = ::mmap(nullptr, kFileSize, writable ? PROT_READ | PROT_WRITE : PROT_READ,
                                how == Map::ReadOnlyShared ? MAP_SHARED : MAP_PRIVATE, fd, 0);
    ::close(fd);
    QVERIFY(mapped != MAP_FAILED);
    const auto unmap = qScopeGuard([mapped] { ::munmap(mapped, kFileSize); });
    auto* const data = static_cast<volatile char*>(mapped);

    QByteArray expected = bytes;
    if (writable) {
        // One written byte on every other page: copies that exist nowhere but here.
        for (qsizetype at = 0; at < kFileSize; at += 2 * 4096) {
            data[at] = static_cast<char>(~bytes[at]);
            expected[at] = static_cast<char>(~bytes[at]);
        }
        if (how == Map::WrittenThenReadOnly)
            QCOMPARE(::mprotect(mapped, kFileSize, PROT_READ), 0);
    }
    // Every page read, as a font's tables and glyphs are.
    long sum = 0;
    for (qsizetype at = 0; at < kFileSize; at += 4096)
        sum += data[at];
    Q_UNUSED(sum);
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    QCOMPARE_GT(residentKiB(address).value_or(0), 0);

    IdleMemory::releaseFontFilePages();

    const std::optional<long> after = residentKiB(address);
    QVERIFY2(after, "the mapping itself must stay");
    QCOMPARE(*after == 0, released);
    // Whatever was dropped, the mapping reads what it held: the file's bytes and its own writes.
    QCOMPARE(QByteArray(static_cast<const char*>(mapped), kFileSize), expected);
}

void IdleMemoryTest::textDrawnAfterTheReleaseIsTheSame()
{
    // The dialog face, as the program's substitution picks it.
    // A dependency of the program (scripts/setup-deps.sh installs it): its absence is a fault here.
    QVERIFY2(QFontDatabase::families().contains(QStringLiteral("IPAPGothic")), "IPA P Gothic is not installed");
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(18);
    const QImage before = drawText(font);
    int inked = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            inked += before.pixelColor(x, y) != Qt::white;
    QVERIFY2(inked > 100, "the text must be drawn");
    const std::uintptr_t ipagp = mappingOf("/ipagp.ttf");
    QVERIFY2(ipagp != 0, "the font file is read through a mapping");
    QCOMPARE_GT(residentKiB(ipagp).value_or(0), 0);

    QVERIFY(IdleMemory::releaseFontFilePages() > 0);
    QCOMPARE(residentKiB(ipagp), std::optional<long>(0));

    // The same face in a font Qt keeps apart (its own glyph cache), so that every glyph is read
    // again through the mapping that was released.
    QFont again = font;
    again.setStyleStrategy(QFont::PreferQuality);
    const QImage after = drawText(again);
    QCOMPARE(mappingOf("/ipagp.ttf"), ipagp);
    QCOMPARE_GT(residentKiB(ipagp).value_or(0), 0);
    QCOMPARE(after, before);
}

QTEST_MAIN(IdleMemoryTest)
#include "tst_idlememory.moc"
