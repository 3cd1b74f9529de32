// The one-pass reader of application images against the line-by-line path (get_firmware,
// get_app_start, which must find a start address, get_app_end, range_erase_pack, firmware_pack):
// the same start and end texts, the same packets byte for byte, and a refusal of whatever the
// line-by-line path refuses, over edge cases and random images.
#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "support/random_text.h"
#include "support/image_test_support.h"
#include "txt_image/get_files.h"
#include "txt_image/image_scan.h"

#include <gtest/gtest.h>
#include <vector>

namespace pellidor {
namespace {
using pellidor::test::fullLine;

struct Outcome {
    QString start;
    QString end;
    BslPacket erase;
    QList<BslPacket> program;
    QString refusal;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    if (!o.refusal.isEmpty()) {
        *os << "refused: " << o.refusal.toStdString();
        return;
    }
    *os << o.start.toStdString() << ".." << o.end.toStdString() << ", " << o.program.size() << " packets";
}

Outcome refused(const Error& e)
{
    Outcome outcome;
    outcome.refusal = e.message();
    return outcome;
}

Outcome lineByLine(const QString& path)
{
    Outcome outcome;
    try {
        Get_files files;
        const BSL_Pack pack;
        const TxtImage image = files.get_firmware(path);
        outcome.start = files.get_app_start(image);
        if (outcome.start.isEmpty())
            throw Error(path + " does not begin with an address line (@...).");
        outcome.end = files.get_app_end(image);
        outcome.erase = pack.range_erase_pack(outcome.start, outcome.end);
        outcome.program = pack.firmware_pack(image);
    } catch (const Error& e) {
        return refused(e);
    }
    return outcome;
}

Outcome onePass(const QString& path)
{
    try {
        ImagePackets image = readImagePackets(path);
        return {startText(image.numbers), endText(image.numbers), image.erase, image.program, {}};
    } catch (const Error& e) {
        return refused(e);
    }
}

QString lines(const QString& line, int count)
{
    return line.repeated(count);
}

struct EdgeCase {
    const char* name;
    QString text;
    bool refused;
};

std::vector<EdgeCase> edgeCases()
{
    const QString full = fullLine(0);
    const QString fullWithoutBlank = full.left(47) + u'\n';
    return {
        {"one block of 40 full lines", test::imageText("12000", 40), false},
        {"short lines", "@4000\n01 02 03\n" + lines(full, 9) + "0A\n" + full + "01 02 03 04 05 \nq\n", false},
        // Without an end line the end of the erase is unknown.
        {"short line at the end of the file without a line break", "@4000\n" + full + full + "01 02", true},
        {"full line without its last blank, without a line break", "@4000\n" + full + full.left(47), true},
        {"full lines without their last blank", "@4000\n" + lines(fullWithoutBlank, 20) + "q\n", false},
        {"an empty line and a line of blanks", "@4000\n" + full + "\n" + full + " \t \n" + full + "q\n", false},
        {"blanks and tabs between the bytes", "@4000\n" + full + "01\t02   03\n" + full + "q\n", false},
        {"a line of 17 bytes", "@4000\n" + full + QStringLiteral("00 ").repeated(17) + "\n" + full + "q\n", false},
        {"lines of 40 bytes", "@4000\n" + full + lines(QStringLiteral("5A ").repeated(40) + "\n", 12) + "q\n", false},
        {"a first line of 40 bytes", "@4000\n" + lines(QStringLiteral("5A ").repeated(40) + "\n", 12) + "q\n", true},
        {"blocks out of order", "@8000\n" + lines(full, 3) + "@4000\n" + lines(full, 11) + "q\n", true},
        {"blocks out of order above the start", "@4000\n" + lines(full, 3) + "@8000\n" + full + "@6000\n" + full + "q\n",
         false},
        {"address lines in the middle of a packet", "@4000\n" + lines(full, 3) + "@4100\n" + full + "@4200\nq\n", false},
        {"CR LF", "@12000\r\n" + lines(QString(full).replace("\n", "\r\n"), 10) + "q\r\n", false},
        {"lone CR", "@12000\r" + lines(QString(full).replace("\n", "\r"), 10) + "q\r", false},
        {"lowercase hex", "@abcd0\n" + lines(full.toLower(), 10) + "q\n", false},
        {"trailing blanks", "@4000 \t\n" + full + "01 02  \t\n" + full + "q  \n", false},
        {"lines after the end line", "@4000\n" + lines(full, 3) + "q\n@9000\n01\nq\n", false},
        {"blank lines after the end line", "@4000\n" + lines(full, 3) + "q\n\n \t\r\n", false},
        {"blank lines after the end line, then data", "@4000\n" + lines(full, 3) + "q\n\n \n@9000\n01\nq\n\n", false},
        {"an empty last block", "@4000\n" + lines(full, 10) + "@5000\nq\n", false},
        {"no end line", "@4000\n" + lines(full, 10), true},
        {"an end line with more on it", "@4000\n" + full + "q" + QChar(0x80) + " anything\n", false},
        {"a block running to the top of memory", "@4000\n" + full + "@FFFFFFE0\n" + full + full + "q\n", true},
        {"a block past the top of memory, no end line", "@4000\n" + full + "@FFFFFFF8\n" + full, true},
        {"start at the top of memory", "@FFFFFFF0\n" + full + full + "q\n", true},
        {"start at the top of memory, nothing after the first line", "@FFFFFFF0\n" + full + "q\n", true},
        {"a first data line of blanks only", "@4000\n" + QString(48, u' ') + "\n" + full + "q\n", true},
        {"two lines", "@8000\nq\n", true},
        {"an empty file", "", true},
        {"no start address", full + full + "q\n", true},
        {"an address line second", "@4000\n@5000\n" + full + "q\n", true},
        {"the end line second", "@4000\nq\n" + full, true},
        {"start address of nine digits", "@000004000\n" + full + "q\n", false},
        {"start address past 32 bits", "@100004000\n" + full + "q\n", true},
        {"data not hex", "@4000\n" + full + "01 0G\nq\n", true},
        {"a bad line after the end line", "@4000\n" + full + "q\nzz\n", true},
        {"129 bytes on a line", "@4000\n" + full + QStringLiteral("00 ").repeated(129) + "\nq\n", true},
        {"a password file", "@password\n" + full + full + "q\n", true},
        {"a byte outside ASCII", "@4000\n" + full + "01 " + QChar(0xE9) + "\nq\n", true},
        {"a long bad line", "@4000\n" + full + QStringLiteral("00 ").repeated(40) + "0\r\nq\n", true},
    };
}

// What the one-pass reader gives for the file at path, against the line-by-line path: the same for
// an image it accepts; a refusal of whatever the line-by-line path refuses, with the same message
// where that names the file (a line that does not read). Every refusal of the one-pass reader names
// the file, its lines by the file's own numbers; it refuses more than the line-by-line path, what
// the erase would not cover: a block below the start, and an image without its end line.
void expectMatch(const QString& path, const Outcome& read, const Outcome& lines)
{
    if (read.refusal.isEmpty()) {
        EXPECT_EQ(read, lines);
        return;
    }
    const QString belowStart = QStringLiteral("The image's block at");
    const QString noEnd = path + " has no end line (q), so the end of the range to erase is unknown.";
    EXPECT_TRUE(read.refusal.startsWith(path) || read.refusal.startsWith(belowStart)) << read.refusal.toStdString();
    if (lines.refusal.startsWith(path))
        EXPECT_EQ(read.refusal.toStdString(), lines.refusal.toStdString());
    else if (lines.refusal.isEmpty())
        EXPECT_TRUE(read.refusal.startsWith(belowStart) || read.refusal == noEnd) << read.refusal.toStdString();
}

TEST(OnePassReader, MatchesTheLineByLinePathOnEdgeCases)
{
    test::ScratchFiles files;
    for (const auto& c : edgeCases()) {
        SCOPED_TRACE(c.name);
        const QString path = files.write("image.txt", c.text);
        const Outcome read = onePass(path);
        expectMatch(path, read, lineByLine(path));
        EXPECT_EQ(!read.refusal.isEmpty(), c.refused) << read.refusal.toStdString();
    }
}

TEST(OnePassReader, MatchesTheLineByLinePathOnRandomImages)
{
    test::RandomText random(20240601);
    test::ScratchFiles files;
    int packed = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray text = random.image();
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.toStdString());
        const QString path = files.write(QStringLiteral("image%1.txt").arg(round), text);
        const Outcome read = onePass(path);
        expectMatch(path, read, lineByLine(path));
        if (testing::Test::HasFailure())
            break;
        packed += read.refusal.isEmpty() ? 1 : 0;
    }
    EXPECT_GT(packed, rounds / 10);
}

// The packets as forEachImagePacket hands them on (the erase first), or the refusal; nothing may
// have been handed on before a refusal.
Outcome streamed(const QString& path, bool skipBlank)
{
    QList<BslPacket> packets;
    try {
        forEachImagePacket(path, skipBlank, [&](const BslPacket& packet) { packets.append(packet); });
    } catch (const Error& e) {
        EXPECT_EQ(packets.size(), 0) << "handed on before the refusal";
        return refused(e);
    }
    if (packets.isEmpty())
        return {{}, {}, {}, {}, "nothing handed on"};
    const BslPacket erase = packets.takeFirst();
    return {{}, {}, erase, packets, {}};
}

// The same from the packets readImagePackets keeps.
Outcome inMemory(const QString& path, bool skipBlank)
{
    try {
        const ImagePackets image = readImagePackets(path, skipBlank);
        return {{}, {}, image.erase, image.program, {}};
    } catch (const Error& e) {
        return refused(e);
    }
}

// The listing that pellidor-cli packets streams: the same packets, in the same order, byte for
// byte, as the reader that keeps them all, or the same refusal; with blank lines skipped or not.
TEST(StreamedPackets, AreTheOnesReadInMemory)
{
    test::ScratchFiles files;
    std::vector<QByteArray> texts;
    for (const auto& c : edgeCases())
        texts.push_back(c.text.toLatin1());
    test::RandomText random(4242);
    for (int i = 0; i < 1500; ++i)
        texts.push_back(random.image(i % 2 == 0 ? 0 : 25));
    int packed = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i << ": " << texts[i].toStdString());
        const QString path = files.write(QStringLiteral("image%1.txt").arg(i), texts[i]);
        for (const bool skipBlank : {false, true}) {
            const Outcome expected = inMemory(path, skipBlank);
            ASSERT_EQ(streamed(path, skipBlank), expected) << "skipBlank " << skipBlank;
            packed += expected.refusal.isEmpty() ? 1 : 0;
        }
    }
    EXPECT_GT(packed, static_cast<int>(texts.size()) / 5);
}

// Everything the scanner hands on, in order, or its refusal; with `unchecked`, the lines after the
// first end line come as they stand.
class Recorder : public image_scan::Visitor {
public:
    explicit Recorder(bool unchecked) : unchecked_(unchecked) {}
    QStringList events;

    void address(const image_scan::Line& line, quint32 address) override
    {
        record(line, QStringLiteral("@%1").arg(address, 0, 16));
    }
    void data(const image_scan::Line& line, const quint8* bytes, qsizetype count) override
    {
        record(line, QByteArray(reinterpret_cast<const char*>(bytes), count).toHex());
    }
    bool end(const image_scan::Line& line) override
    {
        record(line, QStringLiteral("q"));
        return !unchecked_;
    }
    bool trailing(const image_scan::Line& line) override
    {
        record(line, QStringLiteral("after the end"));
        return true;
    }

private:
    bool unchecked_;

    void record(const image_scan::Line& line, const QString& value)
    {
        events.append(QStringLiteral("%1 %2 [%3]%4")
                          .arg(line.number)
                          .arg(value, QString::fromLatin1(line.text.toByteArray().toHex()))
                          .arg(line.hasBreak ? "\\n" : ""));
    }
};

std::string scanned(const QString& path, qsizetype chunkSize, bool unchecked)
{
    Recorder recorder(unchecked);
    try {
        image_scan::scanFile(path, recorder, chunkSize);
    } catch (const Error& e) {
        recorder.events.append(QStringLiteral("refused: ") + e.message());
    }
    return recorder.events.join(u'\n').toStdString();
}

// The file is read in chunks; lines cut by a chunk's end, a CR LF cut between its two bytes and
// lines longer than a chunk come out as if the file were read whole, checked or, after the end
// line, unchecked.
TEST(OnePassReader, LinesDoNotDependOnWhereTheChunksFall)
{
    test::ScratchFiles files;
    std::vector<QByteArray> texts;
    for (const auto& c : edgeCases())
        texts.push_back(c.text.toLatin1());
    test::RandomText random(99);
    for (int i = 0; i < 200; ++i)
        texts.push_back(random.image());
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "image " << i << ": " << texts[i].toStdString());
        const QString path = files.write(QStringLiteral("image%1.txt").arg(i), texts[i]);
        for (const bool unchecked : {false, true}) {
            const std::string whole = scanned(path, 1 << 20, unchecked);
            for (const qsizetype chunk : {1, 2, 3, 7, 50})
                ASSERT_EQ(scanned(path, chunk, unchecked), whole) << "chunks of " << chunk << ", unchecked " << unchecked;
        }
    }
}

// Blank lines after the end line that run on to the end of the file, as editors leave them, are no
// image data: the erase and the packets are those of the image without them. A blank line followed
// by more lines stays a data line of 16 bytes 0xFF, so that the lines after it keep their place.
TEST(ReadImagePackets, BlankLinesAfterTheEndLineUpToTheEndOfTheFileAreNoData)
{
    const test::ScratchFiles files;
    const QString image = "@12000\n" + fullLine(0) + "q\n";
    const QString blank = QStringLiteral("FF ").repeated(16) + "\n";
    const QString later = "@13000\n" + fullLine(16) + "q\n";
    const struct {
        const char* name;
        QString text;
        QString same;  // the image it reads as
    } cases[] = {
        {"two empty lines", image + "\n\n", image},
        {"CR LF", QString(image).replace("\n", "\r\n") + "\r\n", image},
        {"white space, the last line without a line break", image + " \t\n  ", image},
        {"a blank line before more data", image + "\n" + later, image + blank + later},
        {"blank lines before more data and after it", image + "\n\n" + later + "\n", image + blank + blank + later},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImagePackets read = readImagePackets(files.write("image.txt", c.text));
        const ImagePackets same = readImagePackets(files.write("same.txt", c.same));
        EXPECT_EQ(read.numbers, same.numbers);
        EXPECT_EQ(read.erase.toHex(' ').toStdString(), same.erase.toHex(' ').toStdString());
        EXPECT_EQ(read.program, same.program);
    }
}

// An address line may write its address with any number of digits, leading zeros making them more
// than 8, and reads as the same address; a value past 32 bits is refused, however written.
TEST(ReadImagePackets, AnAddressOfMoreThanEightDigitsReadsWhenItsValueFitsInThirtyTwoBits)
{
    const test::ScratchFiles files;
    const QString body = fullLine(0) + fullLine(16) + "@13000\n" + fullLine(32) + "q\n";
    const ImagePackets plain = readImagePackets(files.write("plain.txt", "@12000\n" + body));
    const struct {
        const char* start;
        const char* later;
        QString refusal;  // after the path
    } cases[] = {
        {"000012000", "13000", {}},
        {"0000000000000012000", "0000000013000", {}},
        {"100012000", "13000", " line 1: address \"100012000\" is not a hexadecimal number of at most 32 bits"},
        {"12000", "0100013000", " line 4: address \"0100013000\" is not a hexadecimal number of at most 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        const QString path =
            files.write("image.txt", QStringLiteral("@%1\n").arg(c.start) + QString(body).replace("13000", c.later));
        try {
            const ImagePackets read = readImagePackets(path);
            EXPECT_TRUE(c.refusal.isEmpty()) << "read";
            EXPECT_EQ(startText(read.numbers), QStringLiteral("0x") + c.start);
            EXPECT_EQ(read.numbers.end, plain.numbers.end);
            EXPECT_EQ(read.erase, plain.erase);
            EXPECT_EQ(read.program, plain.program);
        } catch (const Error& e) {
            EXPECT_EQ(e.message().toStdString(), (path + c.refusal).toStdString());
        }
    }
}

// A password file given as an image, whatever its typos: named for what it is, and no message shows
// four of its password bytes in a row.
TEST(ReadImagePackets, APasswordFileGivenAsAnImageShowsNoneOfItsBytes)
{
    const QByteArray password = QByteArray::fromHex("159c3d7a2b8e4f6011a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f708");
    const QByteArray line1 = password.left(16).toHex(' ').toUpper();
    const QByteArray line2 = password.mid(16).toHex(' ').toUpper();
    const struct {
        const char* name;
        QByteArray text;
        QString message;  // what the refusal contains
    } cases[] = {
        {"a password file", "@password\n" + line1 + "\n" + line2 + "\nq\n", "is a password file, not an image"},
        {"a typo in its first byte line, the marker after it", line1.left(46) + "7X\n@password\n" + line2 + "\nq\n",
         "is a password file, not an image (its line 2"},
        {"the marker after the end line", "@4000\n" + line1 + "\nq\n@password\n" + line2 + "\n", ""},
        {"no marker: bytes before any address line", line1 + "\n" + line2 + "\nq\n", "does not begin with an address line"},
        {"a misspelt marker", "@pasword\n" + line1 + "\n" + line2 + "\nq\n", "address \"pasword\""},
        {"both lines on one, with a typo", "@pasword!\n" + line1 + " " + line2.left(44) + "G\nq\n", "address"},
    };
    const test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        try {
            readImagePackets(files.write("image.txt", c.text));
        } catch (const Error& refusal) {
            message = refusal.message();
        }
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        for (int at = 0; at + 4 <= password.size(); ++at)
            for (const QByteArray& form : {password.mid(at, 4).toHex(' ').toUpper(), password.mid(at, 4).toHex()})
                EXPECT_FALSE(message.toLatin1().contains(form)) << message.toStdString();
    }
    // Any other line of bytes that does not read is quoted, but 16 characters of it at most.
    try {
        readImagePackets(files.write("image.txt", "@4000\n" + line1.left(46) + "7X\nq\n"));
        ADD_FAILURE() << "read";
    } catch (const Error& refusal) {
        EXPECT_TRUE(refusal.message().contains("line 2: \"15 9C 3D 7A 2B 8\u2026\" is not")) << refusal.what();
    }
}

}  // namespace
}  // namespace pellidor
