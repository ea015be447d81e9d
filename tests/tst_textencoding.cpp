// SPDX-License-Identifier: MIT
// Decoding files from the Windows program: code page 932 through the system's converter, with
// every byte it cannot take marked where it stands and nothing lost at its buffer's edges.
#include "config/TextEncoding.h"

#include <QByteArray>
#include <QTest>

namespace {

QByteArray Repeat(const QByteArray& text, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

} // namespace

class TextEncodingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cp932DecodesToUtf8_data();
    void cp932DecodesToUtf8();
};

void TextEncodingTest::cp932DecodesToUtf8_data()
{
    QTest::addColumn<QByteArray>("cp932");
    QTest::addColumn<QByteArray>("utf8");
    // clang-format off
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ASCII and kanji") << QByteArray("C:\\\x95\\\x8e\xa6.mp3") << QByteArray("C:\\表示.mp3");
    QTest::newRow("half-width katakana") << QByteArray("\xb7\xac\xdd\xbe\xd9") << QByteArray("ｷｬﾝｾﾙ");
    QTest::newRow("byte of no character, mid-text") << QByteArray("a\x80" "b\xa0" "c") << QByteArray("a\uFFFDb\uFFFDc");
    QTest::newRow("lead byte cut off at the end") << QByteArray("\x95\\\x95") << QByteArray("表\uFFFD");
    // Far more output than one step of the converter holds: the text goes on where it stopped.
    QTest::newRow("longer than the converter's buffer") << Repeat("\x95\\", 3000) << Repeat("表", 3000);
    QTest::newRow("bad byte past the buffer's edge") << (Repeat("\x95\\", 2000) + "\x80" + "z") << (Repeat("表", 2000) + "\uFFFDz");
    // clang-format on
}

void TextEncodingTest::cp932DecodesToUtf8()
{
    QFETCH(QByteArray, cp932);
    QFETCH(QByteArray, utf8);
    const std::string decoded = profile::cp932ToUtf8(std::string_view(cp932.constData(), cp932.size()));
    QCOMPARE(QByteArray::fromStdString(decoded), utf8);
}

QTEST_GUILESS_MAIN(TextEncodingTest)
#include "tst_textencoding.moc"
