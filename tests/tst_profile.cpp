// SPDX-License-Identifier: MIT
// Read and write rules of Korvalen.ini as seen through the INI access functions, on real files.
#include "config/IniAccess.h"
#include "support/IniTestDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Shift-JIS bytes of "[MUSIC]\r\nMUSIC1=C:\表示\ソ.mp3\r\n[NEWS]\r\nMANUAL ADR=予定]\r\n": 表, ソ
// and 予 end in the byte of '\', which must not split them.
const QByteArray kShiftJisFile("[MUSIC]\r\nMUSIC1=C:\\\x95\\\x8e\xa6\\\x83\\.mp3\r\n"
                               "[NEWS]\r\nMANUAL ADR=\x97\\\x92\xe8]\r\n");

// Rows and setups that must change nothing compare against this text. MON_HOUR is already 1 here,
// so writing "1" leaves the content as it is, while "2" or "5" is a real change.
const QByteArray kReadOnlyContent("[TIME]\nMON_HOUR=1\n");

// The piece may be a multi-byte character, so times counts characters and not bytes:
// Repeat("\xE3\x81\x82", 259) is 259 characters in 777 bytes. The piece ends at its first zero
// byte.
QByteArray Repeat(const char* piece, int times)
{
    return QByteArray(piece).repeated(times);
}

// What a read returns for a value written as given: blanks dropped, one pair of outer
// quotes removed.
QByteArray AsReadBack(const QByteArray& written)
{
    // Blanks go first, because quotes count as outer only once nothing surrounds them: ` \t"q" `
    // becomes `"q"` and then q. Blanks inside the quotes stay.
    const QByteArray trimmed = written.trimmed();
    // The size check keeps a lone quote from matching itself as both ends, which would ask mid()
    // for a length of -1.
    if (trimmed.size() >= 2 && trimmed.front() == trimmed.back() && (trimmed.front() == '"' || trimmed.front() == '\''))
        return trimmed.mid(1, trimmed.size() - 2);
    return trimmed;
}

} // namespace

// Every test works in its own IniTestDir, so no file carries over from one row to the next. The
// text of IniLastError() does outlive a call, and failedWriteKeepsTheOldFile changes a limit of
// the whole process, which it has to put back itself.
class ProfileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readRules_data();
    void readRules();
    void writeRules_data();
    void writeRules();
    void writeIntIsDecimal_data();
    void writeIntIsDecimal();
    void rejectedWrites_data();
    void rejectedWrites();
    void batchComparesWithWhatTheFileHolds_data();
    void batchComparesWithWhatTheFileHolds();
    void readsNeverCreateTheFile();
    void readsTakeDefaultsWhenTheFileIsNotRegular();
    void pathWithTrailingSlashNamesTheSameFile();
    void replacementIsAtomic();
    void replacementKeepsLinkAndPermissions();
    void failedWriteIsReported_data();
    void failedWriteIsReported();
    void failedWriteKeepsTheOldFile();
    void staleTemporaryFilesAreRemoved_data();
    void staleTemporaryFilesAreRemoved();
};

// Each row gives a file, the names to look up, and what both readers must return for them. The
// QByteArray(...) around the literals is needed: Qt Test stores a bare string literal as a
// QString, which does not fit a QByteArray column.
void ProfileTest::readRules_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("integer");

    // The text reader hands out this marker when it finds no value, so rows that expect a missing
    // key expect this text together with INI_MISSING as the integer.
    const QByteArray missing(INI_NO_INFO);
    QTest::newRow("padded section line, text after ]") << QByteArray("  [ TIME ]  x\nMON_HOUR=5\n") << QByteArray("TIME") << QByteArray("MON_HOUR") << QByteArray("5") << 5;
    QTest::newRow("names ignore case and outer blanks") << QByteArray("[time]\nmon_hour=5\n") << QByteArray(" TIME ") << QByteArray("MON_HOUR\t") << QByteArray("5") << 5;
    // Only outer blanks are forgiven: the file has two blanks between the words and the lookup has
    // one, so these are different keys.
    QTest::newRow("inner blanks must match") << QByteArray("[NEWS]\nMANUAL  ADR=x\n") << QByteArray("NEWS") << QByteArray("MANUAL ADR") << missing << INI_MISSING;
    QTest::newRow("key with a blank") << QByteArray("[NEWS]\nMANUAL ADR = http://a/b?c=d \n") << QByteArray("NEWS") << QByteArray("manual adr") << QByteArray("http://a/b?c=d") << 0;
    // This row and the next read the same file from both sides: k belongs to A because "[B" did
    // not end that section, and for the same reason no section B exists.
    QTest::newRow("[ without ] is a line of the section before") << QByteArray("[A]\n[B\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("1") << 1;
    QTest::newRow("[ without ] opens no section") << QByteArray("[A]\n[B\nk=1\n") << QByteArray("B") << QByteArray("k") << missing << INI_MISSING;
    // The first = splits the line and the second stays in the value. The text is "=1", and its
    // integer is 0 because the value starts with something other than a sign or digit.
    QTest::newRow("value after the first =") << QByteArray("[NEWS]\nNEWS FLG==1\n") << QByteArray("NEWS") << QByteArray("NEWS FLG") << QByteArray("=1") << 0;
    QTest::newRow("blanks and tabs trimmed") << QByteArray("[A]\n \tk \t=\t v  x \t\n") << QByteArray("A") << QByteArray("k") << QByteArray("v  x") << 0;
    QTest::newRow("double quotes removed") << QByteArray("[A]\nk=\"42\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("42") << 42;
    // The order of the steps shows here: outer blanks are trimmed, then the quotes come off, and
    // the blanks that were inside the quotes survive.
    QTest::newRow("single quotes removed") << QByteArray("[A]\nk= ' a ' \n") << QByteArray("A") << QByteArray("k") << QByteArray(" a ") << 0;
    QTest::newRow("only the outer pair removed") << QByteArray("[A]\nk=\"a\" \"b\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("a\" \"b") << 0;
    QTest::newRow("unmatched quote stays") << QByteArray("[A]\nk=\"a'\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"a'") << 0;
    QTest::newRow("lone quote stays") << QByteArray("[A]\nk=\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("\"") << 0;
    // The three rows on comments belong together. A leading ; makes a different key, which can be
    // looked up under that name, and a ; after a value stays in the text, while the integer 30
    // ends at the blank before it.
    QTest::newRow("no comments: ; is part of the key") << QByteArray("[TIME]\n;MON_HOUR=5\n") << QByteArray("TIME") << QByteArray("MON_HOUR") << missing << INI_MISSING;
    QTest::newRow("no comments: key named ;MON_HOUR") << QByteArray("[TIME]\n;MON_HOUR=5\n") << QByteArray("TIME") << QByteArray(";MON_HOUR") << QByteArray("5") << 5;
    QTest::newRow("no comments: ; is part of the value") << QByteArray("[A]\nk=30 ; half past\n") << QByteArray("A") << QByteArray("k") << QByteArray("30 ; half past") << 30;
    QTest::newRow("CR LF line ends") << QByteArray("\r\n[A]\r\n\r\nk=abc\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("abc") << 0;
    QTest::newRow("last line without line end") << QByteArray("[A]\nk=17") << QByteArray("A") << QByteArray("k") << QByteArray("17") << 17;
    QTest::newRow("CR at the very end") << QByteArray("[A]\r\nk=17\r") << QByteArray("A") << QByteArray("k") << QByteArray("17") << 17;
    // The search stops at the first line named k even though it has no =, so the k=5 below it is
    // never reached. Writing follows the same rule and fills that first line.
    QTest::newRow("line without = reads as missing") << QByteArray("[A]\nk\nk=5\n") << QByteArray("A") << QByteArray("k") << missing << INI_MISSING;
    QTest::newRow("duplicate keys: first wins") << QByteArray("[A]\nk=1\nK=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("1") << 1;
    // [a] is the same name as [A], but only the first such section is searched, so k=2 in the
    // second one stays unseen.
    QTest::newRow("duplicate sections: first only") << QByteArray("[A]\nx=1\n[B]\n[a]\nk=2\n") << QByteArray("A") << QByteArray("k") << missing << INI_MISSING;
    QTest::newRow("keys before any section") << QByteArray("k=1\n[A]\n") << QByteArray("A") << QByteArray("k") << missing << INI_MISSING;
    QTest::newRow("key in another section") << QByteArray("[A]\n[B]\nk=1\n") << QByteArray("A") << QByteArray("k") << missing << INI_MISSING;
    // An existing but empty value is where the two readers differ: the text reader succeeds with
    // "", while the integer reader answers INI_MISSING instead of 0. Blank and quoted empty values
    // behave the same way.
    QTest::newRow("empty value") << QByteArray("[A]\nk=\n") << QByteArray("A") << QByteArray("k") << QByteArray("") << INI_MISSING;
    QTest::newRow("blank value") << QByteArray("[A]\nk= \t \n") << QByteArray("A") << QByteArray("k") << QByteArray("") << INI_MISSING;
    QTest::newRow("quoted empty value") << QByteArray("[A]\nk=\"\"\n") << QByteArray("A") << QByteArray("k") << QByteArray("") << INI_MISSING;
    // A stored NO_INFO cannot be told from a missing key by its text. The integer reader does tell
    // them apart: the key exists and its value has no digits, so it gives 0.
    QTest::newRow("stored NO_INFO") << QByteArray("[A]\nk=NO_INFO\n") << QByteArray("A") << QByteArray("k") << missing << 0;
    // If the mark were taken as part of the first line, that line would not begin with [ and
    // section A would not be found.
    QTest::newRow("byte-order mark before the first section") << QByteArray("\xEF\xBB\xBF[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("1") << 1;
    QTest::newRow("missing file") << QByteArray() << QByteArray("A") << QByteArray("k") << missing << INI_MISSING;

    // The integer is an optional sign followed directly by decimal digits, ending at the first
    // other character; no digits give 0, and leading zeros do not mean octal. Large values wrap
    // modulo 2^32 instead of stopping at the limit: 4294967301 is 4294967296 + 5 and reads as 5,
    // and 2147483648 becomes INT_MIN. A stored -61681 equals INI_MISSING and reads like a missing
    // key.
    const struct {
        const char* text;
        int value;
    } integers[] = {
        {"12abc", 12}, {"1.9", 1}, {"+5", 5}, {"010", 10}, {"abc", 0}, {"- 5", 0}, {"0x10", 0},
        {"-0", 0}, {"-", 0}, {"-61681", INI_MISSING}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN}, {"4294967295", -1}, {"4294967301", 5}, {"99999999999", 1215752191},
        {"-99999999999", -1215752191}, {"12345678901234567890123", 1900168395},
        {"-12345678901234567890123", -1900168395},
    };
    for (const auto& row : integers) {
        // addRow formats the row name in the printf manner, so each number shows up under its own
        // name when it fails.
        QTest::addRow("integer %s", row.text) << (QByteArray("[A]\nk=") + row.text + "\n") << QByteArray("A")
                                              << QByteArray("k") << QByteArray(row.text) << row.value;
    }

    // Texts are cut after 259 characters, whatever their size in UTF-8.
    QTest::newRow("cut after 259 characters") << (QByteArray("[A]\nk=") + Repeat("a", 258) + "\xE3\x81\x82z\n") << QByteArray("A") << QByteArray("k") << (Repeat("a", 258) + "\xE3\x81\x82") << 0;
    // The integer takes every digit of the value, not only the 259 characters of the text.
    QTest::newRow("cut at 259 ASCII characters") << (QByteArray("[A]\nk=") + Repeat("7", 300) + "\n") << QByteArray("A") << QByteArray("k") << Repeat("7", 259) << 1908874353;
    // The result is 777 bytes long, so a limit counted in bytes would fail here, and could also
    // split a character.
    QTest::newRow("cut in Japanese text") << (QByteArray("[A]\nk=") + Repeat("\xE3\x81\x82", 300) + "\n") << QByteArray("A") << QByteArray("k") << Repeat("\xE3\x81\x82", 259) << 0;
    // Each of these characters takes two UTF-16 units, so counting QString units would cut after
    // about half of them. The limit counts whole code points: 259 of the 260 remain.
    QTest::newRow("cut in four-byte characters") << (QByteArray("[A]\nk=") + Repeat("\xF0\x9F\x94\x94", 260) + "\n") << QByteArray("A") << QByteArray("k") << Repeat("\xF0\x9F\x94\x94", 259) << 0;
    // With its quotes the value has 261 characters, without them 257 + 2 = 259. Nothing is lost,
    // so the quotes must come off before the text is cut.
    QTest::newRow("259 characters kept whole") << (QByteArray("[A]\nk=\"") + Repeat("b", 257) + "\xC3\xA9\xE3\x81\x82\"\n") << QByteArray("A") << QByteArray("k") << (Repeat("b", 257) + "\xC3\xA9\xE3\x81\x82") << 0;

    // A file is read as Shift-JIS only when its invalid UTF-8 bytes outnumber its valid
    // multi-byte characters; otherwise a stray byte reads as U+FFFD where it stands.
    QTest::newRow("stray byte in a text") << QByteArray("[A]\nk=/\xE9\x9F/\xE9\x9F\xB3\xE6\xA5\xBD\n") << QByteArray("A") << QByteArray("k") << QByteArray("/\uFFFD\uFFFD/音楽") << 0;
    // Three valid multi-byte characters stand against one invalid byte, so the file stays UTF-8
    // and the bad byte in j does not disturb k.
    QTest::newRow("stray byte elsewhere") << QByteArray("[A]\nk=/音楽/朝.mp3\nj=Ren\xE9\n") << QByteArray("A") << QByteArray("k") << QByteArray("/音楽/朝.mp3") << 0;
    // One invalid byte (\x95) against one valid character (あ) is a tie, and a tie stays UTF-8. The
    // backslash is plain ASCII and counts on neither side.
    QTest::newRow("as many invalid bytes as characters: UTF-8") << QByteArray("[A]\nk=\x95\\\nj=あ\n") << QByteArray("A") << QByteArray("k") << QByteArray("\uFFFD\\") << 0;
    // Two invalid bytes against one character tip the decision, and each pair \x95\x5C then reads
    // as 表. The choice is made for the whole file, so j is decoded as Shift-JIS as well.
    QTest::newRow("more invalid bytes than characters: Shift-JIS") << QByteArray("[A]\nk=\x95\\\x95\\\nj=あ\n") << QByteArray("A") << QByteArray("k") << QByteArray("表表") << 0;

    QTest::newRow("Shift-JIS path") << kShiftJisFile << QByteArray("MUSIC") << QByteArray("MUSIC1") << QByteArray("C:\\表示\\ソ.mp3") << 0;
    // A closing ] does not make a section line by itself; the line would also have to begin with
    // [, and this one begins with its key.
    QTest::newRow("Shift-JIS text ending in ]") << kShiftJisFile << QByteArray("NEWS") << QByteArray("MANUAL ADR") << QByteArray("予定]") << 0;
    // clang-format on
}

void ProfileTest::readRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(int, integer);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni(file);

    // The row with four-byte characters fills 259 * 4 = 1036 bytes plus the closing zero, so
    // INI_TEXT_BUFFER may not go below 1037.
    char buffer[INI_TEXT_BUFFER];
    // Filling the buffer with a non-zero byte makes a missing terminator visible:
    // QByteArray(buffer) reads up to the first zero, and stray X characters would then break the
    // comparison.
    std::memset(buffer, 'X', sizeof buffer);
    const int result = ReadIniString(dir.Location(), section.constData(), key.constData(), buffer);
    QCOMPARE(QByteArray(buffer), text);
    // Success is judged by the text alone: an empty value still returns 1, and a stored NO_INFO
    // returns INI_MISSING just as an absent key does.
    QCOMPARE(result, text == INI_NO_INFO ? INI_MISSING : 1);
    QCOMPARE(ReadIniInt(dir.Location(), section.constData(), key.constData()), integer);
    // Reading leaves the file exactly as it was.
    QCOMPARE(dir.ReadIni(), file);
}

// Each row is a whole file before and after one write, so it also proves that the lines not
// addressed keep their bytes. The row name says which layout rule is at stake.
void ProfileTest::writeRules_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missing file is created with LF") << QByteArray() << QByteArray("TIME") << QByteArray("MON_HOUR") << QByteArray("5") << QByteArray("[TIME]\nMON_HOUR=5\n");
    QTest::newRow("empty file") << QByteArray("") << QByteArray(" TIME ") << QByteArray(" MON_HOUR ") << QByteArray("5") << QByteArray("[TIME]\nMON_HOUR=5\n");
    // The key is found without regard to case, but the name already in the file is the one written
    // back, and the replaced line keeps its own CR LF.
    QTest::newRow("replaced in place, file spelling kept") << QByteArray("[time]\r\nmon_hour=1\r\nX=2\r\n") << QByteArray("TIME") << QByteArray("MON_HOUR") << QByteArray("5") << QByteArray("[time]\r\nmon_hour=5\r\nX=2\r\n");
    QTest::newRow("written in small letters, upper case kept") << QByteArray("[TIME]\nMON_HOUR=1\n") << QByteArray("time") << QByteArray("mon_hour") << QByteArray("5") << QByteArray("[TIME]\nMON_HOUR=5\n");
    // The section line is left byte for byte as it was, whereas the key line is built anew as
    // name=value and so loses its indentation and the blanks around =.
    QTest::newRow("padding and text after ] kept") << QByteArray("  [ TIME ] x \n\n  MON_HOUR = 1 \n\n[B]\n") << QByteArray("TIME") << QByteArray("MON_HOUR") << QByteArray("5") << QByteArray("  [ TIME ] x \n\nMON_HOUR=5\n\n[B]\n");
    // The new line goes below x=1 and not directly above [B], so the blank lines that separate the
    // two sections stay where they were.
    QTest::newRow("new key after last non-blank line") << QByteArray("[A]\nx=1\n\n\n[B]\ny=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nx=1\nk=v\n\n\n[B]\ny=2\n");
    QTest::newRow("new key in a section with only its header") << QByteArray("[A]\n\n[B]\n") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nk=v\n\n[B]\n");
    QTest::newRow("new key before trailing blank lines") << QByteArray("[A]\nx=1\n   ") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nx=1\nk=v\n   ");
    QTest::newRow("new section at the end, no blank line") << QByteArray("[A]\nx=1\n") << QByteArray("B") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nx=1\n[B]\nk=v\n");
    QTest::newRow("new section after trailing blank lines") << QByteArray("[A]\nx=1\n\n") << QByteArray("B") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nx=1\n\n[B]\nk=v\n");
    // The old last line must be given its line end first; otherwise the result would be "x=1k=v",
    // one line with a wrong value.
    QTest::newRow("no final line end, new key") << QByteArray("[A]\nx=1") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nx=1\nk=v\n");
    QTest::newRow("no final line end, new section, CR LF") << QByteArray("[A]\r\nx=1") << QByteArray("B") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\r\nx=1\r\n[B]\r\nk=v\r\n");
    QTest::newRow("single line without line end") << QByteArray("[A]") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\nk=v\n");
    // Replacing the last line does not add a line end that was not there, unlike the rows above,
    // where something has to follow it.
    QTest::newRow("no final line end, replaced in place") << QByteArray("[A]\r\nk=1") << QByteArray("A") << QByteArray("k") << QByteArray("2") << QByteArray("[A]\r\nk=2");
    // The lone CR is completed to CR LF by adding only the LF. The new line still ends in LF,
    // because the first line of the file does.
    QTest::newRow("CR at the very end completed") << QByteArray("[A]\nk=1\r") << QByteArray("A") << QByteArray("x") << QByteArray("v") << QByteArray("[A]\nk=1\r\nx=v\n");
    QTest::newRow("new lines take the first line's end") << QByteArray("[A]\r\nx=1\ny=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("[A]\r\nx=1\ny=2\nk=v\r\n");
    // The reader stops at this bare line, so the write has to fill it; a new KEY line further down
    // would never be read. The spelling Key from the file is kept, and k is a different key.
    QTest::newRow("line without = gets the value") << QByteArray("[A]\n Key \nk=1\n") << QByteArray("A") << QByteArray("KEY") << QByteArray("v") << QByteArray("[A]\nKey=v\nk=1\n");
    QTest::newRow("duplicate keys: first replaced") << QByteArray("[A]\nk=1\nk=2\n") << QByteArray("A") << QByteArray("k") << QByteArray("3") << QByteArray("[A]\nk=3\nk=2\n");
    // y exists only in the second section of that name, yet the write adds it to the first, the
    // only one a read looks at. Changing the later line would leave the new value unreadable.
    QTest::newRow("duplicate sections: first receives") << QByteArray("[A]\nx=1\n[B]\n[a]\ny=2\n") << QByteArray("A") << QByteArray("y") << QByteArray("3") << QByteArray("[A]\nx=1\ny=3\n[B]\n[a]\ny=2\n");
    QTest::newRow("NEWS FLG==1 replaced") << QByteArray("[NEWS]\nNEWS FLG==1\n") << QByteArray("NEWS") << QByteArray("NEWS FLG") << QByteArray("0") << QByteArray("[NEWS]\nNEWS FLG=0\n");
    // Quotes are stored as given and come off only on reading, so the file holds "q" in quotes and
    // the read at the end of the test returns q.
    QTest::newRow("blanks around the value dropped, quotes kept") << QByteArray("[A]\n") << QByteArray("A") << QByteArray("k") << QByteArray(" \t\"q\" ") << QByteArray("[A]\nk=\"q\"\n");
    QTest::newRow("empty value") << QByteArray("[A]\nk=1\n") << QByteArray("A") << QByteArray("k") << QByteArray("") << QByteArray("[A]\nk=\n");
    QTest::newRow("key with a blank, = in value") << QByteArray("[NEWS]\n") << QByteArray("NEWS") << QByteArray("MANUAL ADR") << QByteArray("http://a/?b=c") << QByteArray("[NEWS]\nMANUAL ADR=http://a/?b=c\n");
    QTest::newRow("lines before the first section kept") << QByteArray("junk\n;note=1\n[A]\n") << QByteArray("A") << QByteArray("k") << QByteArray("v") << QByteArray("junk\n;note=1\n[A]\nk=v\n");
    QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF[A]\r\nk=1\r\n") << QByteArray("A") << QByteArray("k") << QByteArray("2") << QByteArray("\xEF\xBB\xBF[A]\r\nk=2\r\n");
    QTest::newRow("Japanese text written as UTF-8") << QByteArray("[MUSIC]\n") << QByteArray("MUSIC") << QByteArray("MUSIC1") << QByteArray("/home/u/音楽/朝.mp3") << QByteArray("[MUSIC]\nMUSIC1=/home/u/音楽/朝.mp3\n");
    // The new value 楽 is again one multi-byte character against one invalid byte. The tie holds,
    // the file still reads as UTF-8, and the stray byte can be kept raw.
    QTest::newRow("stray byte of another line kept") << QByteArray("[A]\nk=音\nj=Ren\xE9\n") << QByteArray("A") << QByteArray("k") << QByteArray("楽") << QByteArray("[A]\nk=楽\nj=Ren\xE9\n");
    // Kept, the stray byte would now outnumber the characters and the file would read as
    // Shift-JIS: it is written as it reads instead.
    QTest::newRow("stray byte that would tip the file over") << QByteArray("[A]\nk=音\nj=Ren\xE9\n") << QByteArray("A") << QByteArray("k") << QByteArray("x") << QByteArray("[A]\nk=x\nj=Ren\uFFFD\n");
    // U+FFFD is itself a valid three-byte character, so text that was once read with it is
    // accepted like any other text and adds to the valid side of the count.
    QTest::newRow("text read with U+FFFD written back") << QByteArray("[A]\nk=音\n") << QByteArray("A") << QByteArray("j") << QByteArray("Ren\uFFFD") << QByteArray("[A]\nk=音\nj=Ren\uFFFD\n");
    // Even lines that were not addressed change their bytes here: adding UTF-8 text to a Shift-JIS
    // file would leave two encodings in it. The CR LF line ends survive the conversion.
    QTest::newRow("Shift-JIS file rewritten whole as UTF-8") << kShiftJisFile << QByteArray("NEWS") << QByteArray("MANUAL CFG") << QByteArray("1") << QByteArray("[MUSIC]\r\nMUSIC1=C:\\表示\\ソ.mp3\r\n[NEWS]\r\nMANUAL ADR=予定]\r\nMANUAL CFG=1\r\n");
    // clang-format on
}

void ProfileTest::writeRules()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, after);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni(before);
    // The value travels as std::string with its length, while section and key are C strings that
    // end at their first zero byte.
    QCOMPARE(WriteIniString(dir.Location(), section.constData(), key.constData(), value.toStdString()), 1);
    QCOMPARE(dir.ReadIni(), after);

    char buffer[INI_TEXT_BUFFER];
    ReadIniString(dir.Location(), section.constData(), key.constData(), buffer);
    // Checking the file alone is not enough: reading with the same names must find the line just
    // written, which ties the choice of line in writing to the one in reading.
    QCOMPARE(QByteArray(buffer), AsReadBack(value));
}

void ProfileTest::writeIntIsDecimal_data()
{
    // clang-format off
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("zero") << 0 << QByteArray("k=0");
    QTest::newRow("negative") << -1 << QByteArray("k=-1");
    // The marker is written like any other number, and the read afterwards equals it, but a caller
    // cannot tell that result from a missing key.
    QTest::newRow("missing marker") << INI_MISSING << QByteArray("k=-61681");
    // The magnitude 2147483648 does not fit in an int, so the digits cannot be made by negating
    // the value first.
    QTest::newRow("smallest") << INT_MIN << QByteArray("k=-2147483648");
    QTest::newRow("largest") << INT_MAX << QByteArray("k=2147483647");
    // clang-format on
}

void ProfileTest::writeIntIsDecimal()
{
    QFETCH(int, value);
    QFETCH(QByteArray, line);
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    QCOMPARE(WriteIniInt(dir.Location(), "A", "k", value), 1);
    // No file exists before the write, so the comparison covers the created section line and the
    // LF line end too.
    QCOMPARE(dir.ReadIni(), "[A]\n" + line + "\n");
    QCOMPARE(ReadIniInt(dir.Location(), "A", "k"), value);
}

void ProfileTest::rejectedWrites_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");

    // Written as it stands, this value would add a section line and a NEWS FLG=1 line of its own,
    // so one write could set other keys.
    QTest::newRow("line feed in value") << QByteArray("NEWS") << QByteArray("MANUAL ADR") << QByteArray("x\n[NEWS]\nNEWS FLG=1");
    QTest::newRow("carriage return in value") << QByteArray("A") << QByteArray("k") << QByteArray("x\ry");
    // The explicit length 3 is needed: without it the QByteArray would end at the zero byte and
    // the row would test the harmless value "x".
    QTest::newRow("zero byte in value") << QByteArray("A") << QByteArray("k") << QByteArray("x\0y", 3);
    QTest::newRow("line feed in section") << QByteArray("A\nB") << QByteArray("k") << QByteArray("v");
    // The line would be "k=x=v", and since reading splits at the first =, it would set k to "x=v"
    // and not the key that was asked for.
    QTest::newRow("= in key") << QByteArray("A") << QByteArray("k=x") << QByteArray("v");
    // Once the blanks are trimmed the line would be "[B]=v". It begins with [ and has a ], so it
    // would open section B.
    QTest::newRow("key that is a section line") << QByteArray("A") << QByteArray(" [B] ") << QByteArray("v");
    // Neither part is a section line alone, but joined by = they give "[k=x]". The check therefore
    // has to look at the finished line.
    QTest::newRow("line that is a section line") << QByteArray("A") << QByteArray("[k") << QByteArray("x]");
    QTest::newRow("value not UTF-8") << QByteArray("MUSIC") << QByteArray("MUSIC1") << QByteArray("/m/caf\xE9.mp3");
    // Looking up "k=x" finds nothing and gives NO_INFO, the same text as the value. A write that
    // first asks whether anything changes would see no difference, so the key has to be refused
    // before that.
    QTest::newRow("= in key, value as a missing key reads") << QByteArray("A") << QByteArray("k=x") << QByteArray(INI_NO_INFO);
    // clang-format on
}

void ProfileTest::rejectedWrites()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);

    IniTestDir dir;
    QVERIFY(dir.IsValid());
    const QByteArray before("[A]\nk=1\n");
    dir.WriteIni(before);
    QCOMPARE(WriteIniString(dir.Location(), section.constData(), key.constData(), value.toStdString()), 0);
    QVERIFY(!IniLastError().empty());
    QCOMPARE(dir.ReadIni(), before);
    // A refused write must leave no temporary file behind either; the INI file is the only entry.
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ProfileTest::batchComparesWithWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArrayList>("values"); // written in turn; "|" commits
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("after");

    // Back to what the file already says: nothing to write, so a read-only file is no failure.
    QTest::newRow("changed and changed back") << QByteArrayList{"2", "1"} << true << 1 << kReadOnlyContent;
    // A single write of the value already stored must also count as no change, or the commit would
    // fail on the read-only file.
    QTest::newRow("written as it stands") << QByteArrayList{"1"} << true << 1 << kReadOnlyContent;
    QTest::newRow("changed, read-only") << QByteArrayList{"2"} << true << 0 << kReadOnlyContent;
    // After a commit the file holds the change: going back to the first reading is a change.
    QTest::newRow("committed, then back to the first reading")
        << QByteArrayList{"2", "|", "1", "|"} << false << 1 << kReadOnlyContent;
    // The second commit must compare with the 2 written by the first, and replace it with 3.
    QTest::newRow("committed twice") << QByteArrayList{"2", "|", "3", "|"} << false << 1
                                     << QByteArray("[TIME]\nMON_HOUR=3\n");
}

void ProfileTest::batchComparesWithWhatTheFileHolds()
{
    QFETCH(QByteArrayList, values);
    QFETCH(bool, readOnly);
    QFETCH(int, result);
    QFETCH(QByteArray, after);
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni(kReadOnlyContent);
    if (readOnly)
        QCOMPARE(::chmod(QFile::encodeName(dir.IniPath()).constData(), 0444), 0);

    IniBatch batch(dir.Location());
    // Rows that end in "|" have had each commit checked inside the loop, so 1 stands for their
    // result.
    int last = 1;
    for (const QByteArray& value : values) {
        if (value == "|")
            QCOMPARE(batch.commit(), 1);
        else
            batch.writeString("TIME", "MON_HOUR", value.toStdString());
    }
    // Only rows without a closing "|" commit here, and this is the one commit that may fail.
    // back() needs at least one value, which every row has.
    if (values.back() != "|")
        last = batch.commit();
    QCOMPARE(last, result);
    QCOMPARE(dir.ReadIni(), after);
}

void ProfileTest::readsNeverCreateTheFile()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    char buffer[INI_TEXT_BUFFER];
    QCOMPARE(ReadIniString(dir.Location(), "A", "k", buffer), INI_MISSING);
    QCOMPARE(QByteArray(buffer), QByteArray(INI_NO_INFO));
    QCOMPARE(ReadIniInt(dir.Location(), "A", "k"), INI_MISSING);
    // The directory must still be empty, so a read may not leave a lock or temporary file either.
    QVERIFY(dir.Entries().isEmpty());
}

void ProfileTest::readsTakeDefaultsWhenTheFileIsNotRegular()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    // A directory can be opened for reading on Linux but not read, so the open succeeding proves
    // nothing about the file.
    QVERIFY(QDir(dir.Path()).mkdir(INI_FILE_NAME));
    QCOMPARE(ReadIniInt(dir.Location(), "A", "k"), INI_MISSING);
    // A FIFO in the file's place would block an ordinary open; the program must not hang.
    QVERIFY(QDir(dir.Path()).rmdir(INI_FILE_NAME));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.IniPath()).constData(), 0600), 0);
    QCOMPARE(ReadIniInt(dir.Location(), "A", "k"), INI_MISSING);
    // Renaming a new file over the FIFO would succeed and silently replace it, so the write has to
    // refuse anything but a regular file and give a reason.
    QCOMPARE(WriteIniInt(dir.Location(), "A", "k", 1), 0);
    QVERIFY(!IniLastError().empty());
}

void ProfileTest::pathWithTrailingSlashNamesTheSameFile()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    const IniLocation location = IniTestDir::At(QFile::encodeName(dir.Path()) + "/");
    // This confirms that the double slash really reaches the file functions; the system treats
    // repeated slashes as one, so the path still leads to the file in the test's folder.
    QVERIFY(QByteArray::fromStdString(location.filePath()).endsWith("//Korvalen.ini"));
    QCOMPARE(WriteIniInt(location, "A", "k", 3), 1);
    QCOMPARE(dir.ReadIni(), QByteArray("[A]\nk=3\n"));
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ProfileTest::replacementIsAtomic()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[A]\nk=1\n");
    // A reader that opened the old file keeps seeing it whole: the new content arrives by
    // a rename, never by rewriting the old file in place.
    QFile oldFile(dir.IniPath());
    // The open handle stays bound to the old file's inode, whatever the name points to later.
    // Nothing is read before the write, so readAll() fetches the bytes only after the replacement.
    QVERIFY(oldFile.open(QIODevice::ReadOnly));
    QCOMPARE(WriteIniString(dir.Location(), "A", "k", "22"), 1);
    QCOMPARE(oldFile.readAll(), QByteArray("[A]\nk=1\n"));
    QCOMPARE(dir.ReadIni(), QByteArray("[A]\nk=22\n"));
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ProfileTest::replacementKeepsLinkAndPermissions()
{
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    QVERIFY(QDir(dir.Path()).mkdir("real"));
    const QString target = dir.Path() + "/real/settings.ini";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[A]\nk=1\n");
    }
    const QByteArray targetName = QFile::encodeName(target);
    // 0640 differs from both the 0600 common for temporary files and the 0644 common for new ones,
    // so the check below passes only if the mode was carried over.
    QCOMPARE(::chmod(targetName.constData(), 0640), 0);
    // The link text is relative and is resolved from the folder of the link, not from the working
    // directory of the test.
    QCOMPARE(::symlink("real/settings.ini", QFile::encodeName(dir.IniPath()).constData()), 0);

    QCOMPARE(WriteIniInt(dir.Location(), "A", "k", 2), 1);
    // A rename onto the link's own name would replace the link with a regular file; the new
    // content has to land at the link's target.
    QVERIFY(QFileInfo(dir.IniPath()).isSymLink());
    QCOMPARE(dir.ReadIni(), QByteArray("[A]\nk=2\n"));
    struct stat st {};
    QCOMPARE(::stat(targetName.constData(), &st), 0);
    // The mask removes the file type from st_mode and leaves the permission, set-id and sticky
    // bits.
    QCOMPARE(st.st_mode & 07777, 0640U);
    // Hidden entries are listed as well, because the program's temporary names begin with a dot
    // and would otherwise go unnoticed beside the target.
    QCOMPARE(QDir(dir.Path() + "/real").entryList(QDir::Files | QDir::Hidden), QStringList{"settings.ini"});
}

void ProfileTest::failedWriteIsReported_data()
{
    // clang-format off
    QTest::addColumn<QString>("setup");
    QTest::newRow("directory is a regular file") << QStringLiteral("dir-is-file");
    QTest::newRow("file replaced by a directory") << QStringLiteral("file-is-dir");
    QTest::newRow("directory of /proc") << QStringLiteral("proc");
    QTest::newRow("link into /proc") << QStringLiteral("link-to-proc");
    QTest::newRow("read-only file") << QStringLiteral("read-only");
    QTest::newRow("link to a read-only file") << QStringLiteral("link-to-read-only");
    // clang-format on
}

void ProfileTest::failedWriteIsReported()
{
    QFETCH(QString, setup);
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    IniLocation location = dir.Location();
    if (setup == "dir-is-file") {
        QFile file(dir.Path() + "/plain");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        location = IniTestDir::At(QFile::encodeName(file.fileName()));
    } else if (setup == "file-is-dir") {
        QVERIFY(QDir(dir.Path()).mkdir(INI_FILE_NAME));
    } else if (setup == "proc") {
        // New files cannot be created under /proc even by root, so this case does not depend on
        // who runs the test.
        location = IniTestDir::At("/proc/self");
    } else if (setup == "link-to-proc") {
        QCOMPARE(::symlink("/proc/version", QFile::encodeName(dir.IniPath()).constData()), 0);
    } else if (setup == "read-only") {
        dir.WriteIni(kReadOnlyContent);
        // A rename needs write permission on the folder, not on the file, so it would replace a
        // read-only file without complaint. The write must test for this itself.
        QCOMPARE(::chmod(QFile::encodeName(dir.IniPath()).constData(), 0444), 0);
    } else {
        QFile target(dir.Path() + "/target.ini");
        QVERIFY(target.open(QIODevice::WriteOnly));
        target.write(kReadOnlyContent);
        target.close();
        QVERIFY(target.setPermissions(QFile::ReadOwner | QFile::ReadGroup));
        QVERIFY(target.link(dir.IniPath()));
    }
    // Taken after the setup, so that the comparison below shows only what the failed write left
    // behind.
    const QStringList before = dir.Entries();
    QCOMPARE(WriteIniString(location, "TIME", "MON_HOUR", "5"), 0);
    const QByteArray error = QByteArray::fromStdString(IniLastError());
    // The message must name the key and be long enough to hold more than the key itself.
    QVERIFY2(error.contains("MON_HOUR") && error.size() > 20, error.constData());
    QCOMPARE(dir.Entries(), before);
    if (setup == "file-is-dir")
        QVERIFY(QDir(dir.IniPath()).isEmpty());
    if (setup == "read-only" || setup == "link-to-read-only") {
        QVERIFY2(error.contains("read-only") && error.contains("Permission denied"), error.constData());
        QCOMPARE(dir.ReadIni(), kReadOnlyContent);
        // For the linked case this removes the link and not its target, so the next write creates
        // a fresh file instead of meeting the read-only one again.
        QVERIFY(QFile::remove(dir.IniPath()));
    }

    // A write that succeeds next leaves the reason for whoever reports the failure.
    location = IniTestDir::At(QFile::encodeName(dir.Path() + "/"));
    // The obstacle has to go before the second write, which must succeed. The cases with a plain
    // file or /proc as the directory need no such step, because location now points to the test's
    // own folder.
    if (setup == "file-is-dir")
        QVERIFY(QDir(dir.Path()).rmdir(INI_FILE_NAME));
    if (setup == "link-to-proc")
        QVERIFY(QFile::remove(dir.IniPath()));
    QCOMPARE(WriteIniString(location, "TIME", "MON_HOUR", "5"), 1);
    QCOMPARE(QByteArray::fromStdString(IniLastError()), error);
}

void ProfileTest::failedWriteKeepsTheOldFile()
{
    // A full disk, as root feels it too: a file size limit makes the write of the new
    // content fail after the temporary file exists.
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    const QByteArray before("[MUSIC]\nMUSIC1=/a.mp3\n");
    dir.WriteIni(before);

    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets write() fail
    // with an error that the code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The old content has 22 bytes, so the limit is 26, while the new content needs 55. Only the
    // soft limit is lowered, and so it can be raised again without privileges.
    small.rlim_cur = static_cast<rlim_t>(before.size() + 4);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = WriteIniString(dir.Location(), "MUSIC", "MUSIC1", "/home/user/music/a-much-longer-name.mp3");
    // Result and message are stored now and checked only after the limit and the handler are
    // restored: a failing QCOMPARE returns at once and would leave the limit in force for the
    // tests that follow.
    const std::string error = IniLastError();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QCOMPARE(result, 0);
    QVERIFY2(error.find("MUSIC1") != std::string::npos, error.c_str());
    QCOMPARE(dir.ReadIni(), before);
    QCOMPARE(dir.Entries(), QStringList{INI_FILE_NAME});
}

void ProfileTest::staleTemporaryFilesAreRemoved_data()
{
    // clang-format off
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("by a write that changes the file") << QByteArray("2");
    // Cleaning up must not depend on the file being replaced: k is already 1, so there is nothing
    // to write, and the stale file still has to go.
    QTest::newRow("by a write that changes nothing") << QByteArray("1");
    // clang-format on
}

void ProfileTest::staleTemporaryFilesAreRemoved()
{
    QFETCH(QByteArray, value);
    IniTestDir dir;
    QVERIFY(dir.IsValid());
    dir.WriteIni("[A]\nk=1\n");
    // Left by a killed write: nobody holds its lock.
    const QString stale = ".Korvalen.ini.tmp-4000000-0-1";
    // A write in progress: its writer holds the lock.
    const QString live = ".Korvalen.ini.tmp-4000001-0-1";
    // Not of the program's pattern beside its file, or not a file.
    QStringList kept = {".Korvalen.ini.bak", "Korvalen.ini.tmp-1", ".other.ini.tmp-1", live, INI_FILE_NAME};
    // The INI file is left out of this list because it already exists with its own content, which
    // must not be overwritten here.
    for (const QString& name :
         QStringList{stale, live, ".Korvalen.ini.bak", "Korvalen.ini.tmp-1", ".other.ini.tmp-1"}) {
        QFile file(dir.Path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[A]\n");
    }
    // The name fits the pattern of a temporary file, but the entry is a symbolic link, so it must
    // stay along with the file it points to.
    QVERIFY(QFile::link(dir.Path() + "/.Korvalen.ini.bak", dir.Path() + "/.Korvalen.ini.tmp-link"));
    kept << ".Korvalen.ini.tmp-link";
    QFile liveFile(dir.Path() + "/" + live);
    QVERIFY(liveFile.open(QIODevice::ReadOnly));
    // An flock lock belongs to the open file and not to the process, so a second open of the same
    // name inside WriteIniString finds it taken even though the test runs in one process.
    QCOMPARE(::flock(liveFile.handle(), LOCK_EX), 0);

    QCOMPARE(WriteIniString(dir.Location(), "A", "k", value.toStdString()), 1);
    // Closing releases the lock, so this may come only after the write; earlier, the live file
    // would look as abandoned as the stale one.
    liveFile.close();
    QStringList entries = dir.Entries();
    entries.sort();
    // Both lists are sorted because only the set of names matters, not the order in which they
    // were listed or added.
    kept.sort();
    QCOMPARE(entries, kept);
    QCOMPARE(dir.ReadIni(), "[A]\nk=" + value + "\n");
}

QTEST_GUILESS_MAIN(ProfileTest)
#include "tst_profile.moc"
