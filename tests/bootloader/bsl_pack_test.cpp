// The bootloader packets and their CRC-32.
#include "bootloader/bsl_pack.h"
#include "common/error.h"
#include "support/image_test_support.h"
#include "txt_image/get_files.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {
using test::fullLine;
using test::fullLineBytes;
using test::ProgramPacket;

QByteArray bytes(const char* hexWithBlanks)
{
    return QByteArray::fromHex(QByteArray(hexWithBlanks).replace(' ', ""));
}

// Keeps the order of the packets, so comparing the result also checks which one comes first and
// last.
std::vector<ProgramPacket> readAll(const QList<BslPacket>& packets)
{
    std::vector<ProgramPacket> result;
    for (const BslPacket& packet : packets)
        result.push_back(test::readProgram(packet));
    return result;
}

// The usual CRC-32 of "123456789" is 0xCBF43926, and 0x340BC6D9 is its bitwise complement: the
// final inversion is left out. Empty input therefore gives 0xFFFFFFFF instead of 0.
TEST(Crc32, IsTheComplementOfTheIeeeCrc)
{
    const BSL_Pack pack;
    EXPECT_EQ(pack.crc32("123456789"), 0x340BC6D9u);
    EXPECT_EQ(pack.crc32(QByteArray()), 0xFFFFFFFFu);
    EXPECT_EQ(pack.crc32(bytes("40")), 0x5B2151E2u);
}

// A frame is 0x80, a 16-bit length, the command with its data, and the CRC, numbers low byte
// first. Length and CRC cover the command and its data alone: for start application the length is
// 1, and the CRC is that of the single byte 40, 0x5B2151E2, written E2 51 21 5B.
TEST(BslPack, PacketsAreFramedByteForByte)
{
    const BSL_Pack pack;
    // The erase length 09 is the command and two 4-byte addresses; the program length 0x15 is 1 +
    // 4 + 16 = 21. The program case takes the last packet because the first image line is written
    // last.
    const struct {
        const char* name;
        BslPacket packet;
        QByteArray expected;
    } cases[] = {
        {"start application", pack.start_app_pack(), bytes("80 01 00 40 E2 51 21 5B")},
        {"connection", pack.connection_pack(), bytes("80 01 00 12 3A 61 44 DE")},
        {"get ID", pack.get_ID_pack(), bytes("80 01 00 19 B2 B8 96 49")},
        {"range erase 0x12000..0x1a000", pack.range_erase_pack("0x12000", "0x1a000"),
         bytes("80 09 00 23 00 20 01 00 00 A0 01 00 2F D3 08 66")},
        {"program 00..0F at 0x4000", pack.firmware_pack({"@4000\n", fullLine(0), "@4010\n", "q\n"}).last(),
         bytes("80 15 00 20 00 40 00 00 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 59 5A 4E 46")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.packet.toHex(' '), c.expected.toHex(' '));
    }
}

// Address text needs a "0x" or "0X" prefix unless it is empty, and at most eight digits after it;
// an empty text or a bare prefix stands for 0. The end may lie below the start.
TEST(BslPack, EraseAddressesAreFilledToFourBytes)
{
    const BSL_Pack pack;
    const struct {
        QString start;
        QString end;
        QByteArray payload;
    } cases[] = {
        {"0x00004000", "0x4000", bytes("00 40 00 00 00 40 00 00")},
        {"0X4000", "", bytes("00 40 00 00 00 00 00 00")},
        {"0xFFFFFFFF", "0x1", bytes("FF FF FF FF 01 00 00 00")},
        {"", "0x", bytes("00 00 00 00 00 00 00 00")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.start + " " + c.end).toStdString());
        QByteArray payload;
        // readFrame returns the command byte and leaves what follows it in payload.
        EXPECT_EQ(test::readFrame(pack.range_erase_pack(c.start, c.end), payload), 0x23);
        EXPECT_EQ(payload.toHex(' '), c.payload.toHex(' '));
    }
    for (const QString& bad : QStringList{"0x123456789", "0x12G00", "12000", "0x 4000"}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(pack.range_erase_pack(bad, "0x4000"), Error);
        EXPECT_THROW(pack.range_erase_pack("0x4000", bad), Error);
    }
}

TEST(BslPack, PasswordPacketCarriesThePasswordUnchanged)
{
    const BSL_Pack pack;
    QByteArray password;
    for (int i = 0; i < 32; ++i)
        password.append(static_cast<char>(0xA0 + i));
    const BslPacket packet = pack.password_pack(password);
    // 40 is 4 bytes of head, 32 of password and 4 of CRC. The two 0x21 bytes below differ in
    // meaning: the first is the length, 1 + 32 = 33, the second the command.
    ASSERT_EQ(packet.size(), 40);
    EXPECT_EQ(packet.left(4).toHex(' '), "80 21 00 21");
    QByteArray payload;
    EXPECT_EQ(test::readFrame(packet, payload), 0x21);
    EXPECT_EQ(payload, password);

    // 254 bytes and the command make a length of 255; one byte more is refused, although the
    // length field has a second byte.
    EXPECT_EQ(pack.password_pack(QByteArray(254, 'x')).mid(1, 2).toHex(' '), "ff 00");
    EXPECT_THROW(pack.password_pack(QByteArray(255, 'x')), Error);
}

// Images as get_firmware delivers them, read from files.
class FirmwarePackTest : public ::testing::Test {
protected:
    test::ScratchFiles files;
    Get_files reader;
    BSL_Pack pack;

    QList<BslPacket> packets(const QString& text)
    {
        // The text goes through a file and get_firmware, so the packets expected below depend on
        // the reader as well as on BSL_Pack.
        return pack.firmware_pack(reader.get_firmware(files.write("image.txt", text)));
    }
};

// The data of full lines first to first + count - 1 of an image made by imageText.
QByteArray lines(int first, int count)
{
    QByteArray data;
    for (int i = first; i < first + count; ++i)
        data += fullLineBytes(16 * (i - 1));
    return data;
}

TEST_F(FirmwarePackTest, ImageIsCutIntoPacketsOfAtMost128BytesWithTheFirstLineLast)
{
    QString midAddress = "@4000\n";
    for (int i = 0; i < 4; ++i)
        midAddress += fullLine(16 * i);
    midAddress += "@8000\n" + fullLine(0x40) + fullLine(0x50) + "01 02 03\nq\n";

    // In the case that would pass 128 bytes, 16 + 4 + 100 = 120 bytes go into the first packet; 20
    // more would make 140, so they start a packet at 0x110 + 120 = 0x188. In the mid-image case
    // the 3-byte last line comes out filled to 16 bytes with 0xFF.
    const struct {
        const char* name;
        QString text;
        std::vector<ProgramPacket> expected;
    } cases[] = {
        {"40 lines at 0x12000",
         test::imageText("12000", 40),
         {{0x12010, lines(2, 8)},
          {0x12090, lines(10, 8)},
          {0x12110, lines(18, 8)},
          {0x12190, lines(26, 8)},
          {0x12210, lines(34, 7)},
          {0x12000, lines(1, 1)}}},
        {"one line", test::imageText("4000", 1), {{0x4010, {}}, {0x4000, lines(1, 1)}}},
        {"9 lines", test::imageText("4000", 9), {{0x4010, lines(2, 8)}, {0x4000, lines(1, 1)}}},
        {"10 lines",
         test::imageText("4000", 10),
         {{0x4010, lines(2, 8)}, {0x4090, lines(10, 1)}, {0x4000, lines(1, 1)}}},
        {"eight-digit address", test::imageText("00004000", 9), {{0x4010, lines(2, 8)}, {0x4000, lines(1, 1)}}},
        {"address line in mid-image",
         midAddress,
         {{0x4010, lines(2, 3)},
          {0x8000, fullLineBytes(0x40) + fullLineBytes(0x50) + bytes("01 02 03") + QByteArray(13, '\xFF')},
          {0x4000, lines(1, 1)}}},
        {"empty block after the last data",
         "@4000\n" + fullLine(0) + fullLine(16) + "@8000\nq\n",
         {{0x4010, lines(2, 1)}, {0x8000, {}}, {0x4000, lines(1, 1)}}},
        {"a line that would pass 128 bytes starts a packet at its own address",
         "@100\n" + fullLine(0) + fullLine(0).left(48) + "10 11 12 13\n" + QStringLiteral("AA ").repeated(100) + "\n"
             + QStringLiteral("BB ").repeated(20) + "\nq\n",
         {{0x110, fullLineBytes(0) + bytes("10 11 12 13") + QByteArray(100, '\xAA')},
          {0x188, QByteArray(20, '\xBB')},
          {0x100, lines(1, 1)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(packets(c.text)), c.expected);
    }
}

TEST_F(FirmwarePackTest, FortyLineImageGivesThePacketSizesOfItsTable)
{
    const QList<BslPacket> result = packets(test::imageText("12000", 40));
    const std::vector<std::pair<const char*, qsizetype>> headsAndSizes = {
        {"80 85 00 20 10 20 01 00", 140}, {"80 85 00 20 90 20 01 00", 140}, {"80 85 00 20 10 21 01 00", 140},
        {"80 85 00 20 90 21 01 00", 140}, {"80 75 00 20 10 22 01 00", 124}, {"80 15 00 20 00 20 01 00", 28},
    };
    // Ends the test when the counts differ, since the loop could otherwise index past the end of
    // result.
    ASSERT_EQ(result.size(), qsizetype(headsAndSizes.size()));
    for (size_t i = 0; i < headsAndSizes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result[i].left(8).toHex(' ').toUpper(), QByteArray(headsAndSizes[i].first));
        EXPECT_EQ(result[i].size(), headsAndSizes[i].second);
    }
    EXPECT_EQ(result.first().size(), 140);
    EXPECT_EQ(packets(test::imageText("4000", 1)).first().size(), 12);
}

TEST(BslPack, ImagesNotShapedAsReadAreRefused)
{
    const BSL_Pack pack;
    const QString line = fullLine(0);
    const struct {
        const char* name;
        TxtImage image;
        QString message;
    } cases[] = {
        {"empty", {}, "0 lines"},
        {"two lines", {"@8000\n", "q\n"}, "2 lines"},
        {"no start address", {line, line, "q\n"}, "image line 1"},
        {"first data line missing", {"@4000\n", "@4010\n", line, "q\n"}, "image line 2"},
        {"first data line without bytes", {"@4000\n", "   \n", "@4010\n", "q\n"}, "image line 2"},
        {"no address after the first data line", {"@4000\n", line, line, "q\n"}, "image line 3"},
        {"start past 32 bits", {"@100004000\n", line, "@4010\n", "q\n"}, "image line 1"},
        {"nine-digit restart", {"@4000\n", line, "@100004010\n", "q\n"}, "image line 3"},
        {"address not hex", {"@4000\n", line, "@4010\n", line, "@zz\n", line, "q\n"}, "image line 5"},
        {"data not hex", {"@4000\n", line, "@4010\n", "0x 01\n", "q\n"}, "image line 4"},
        {"line over 128 bytes", {"@4000\n", line, "@4010\n", QStringLiteral("00 ").repeated(129) + "\n", "q\n"},
         "image line 4"},
        {"first line past the top", {"@FFFFFFF8\n", line, "@0\n", "q\n"}, "image line 2"},
        {"data past the top", {"@4000\n", line, "@FFFFFFF8\n", line, "q\n"}, "image line 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            pack.firmware_pack(c.image);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    // The last byte of the address space may be written.
    EXPECT_EQ(readAll(pack.firmware_pack({"@4000\n", line, "@FFFFFFF0\n", line, "q\n"})).front(),
              (ProgramPacket{0xFFFFFFF0, fullLineBytes(0)}));
}

}  // namespace
}  // namespace pellidor
