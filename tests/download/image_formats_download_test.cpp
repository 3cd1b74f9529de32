// Every image format downloads as the TXT image of the same bytes: the same erase and program
// packets, byte for byte (the first 16-byte line sent last, blank lines skipped alike), the same
// bytes on the wire into the device stand-in, and the same flash afterwards. The images are made
// by the program's own writers and by binutils (objcopy; a real Cortex-M ELF from the ARM
// assembler and linker).
#include "bootloader/image_packets.h"
#include "download/board_download.h"
#include "support/board_fixture.h"
#include "support/in_process_probe.h"
#include "support/toolchain.h"
#include "txt_image/image_contents.h"
#include "txt_image/image_conversion.h"
#include "txt_image/raw_binary.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

constexpr quint32 kApp2 = 0x12000;

// The erase and program packets of a download, one after the other.
QByteArray packetsOf(const ImageSource& image, bool skipBlank)
{
    const ImagePackets packets = readImagePackets(image, skipBlank);
    QByteArray bytes = packets.erase;
    for (const BslPacket& packet : packets.program)
        bytes += packet;
    return bytes;
}

struct Downloaded {
    QByteArray wire;   // what the device received
    QByteArray flash;  // the App2 slot afterwards
    QString log;
};

Downloaded download(const test::BoardFiles& board, const ImageSource& image)
{
    test::InProcessProbe probe(test::boardConfig());
    UART_send uart;
    probe.attach(uart);
    BoardMemoryInMemory memory;
    test::InstantClock clock;
    RecordingLogSink log;
    BoardOutcome outcome;
    const BoardContext context{uart, memory, clock, log};
    const BoardQuery query = queryBoard(context);
    const PreparedImage firmware = prepareImage(image, query.known, {}, log);
    downloadAndConfirm(context, firmware, preparePassword(board.password, log), {}, outcome);
    EXPECT_TRUE(outcome.finished) << log.text().toStdString();
    return {probe.device.received(), probe.device.flash().read(kApp2, 0x2000), log.text()};
}

// An image of two blocks at App2: code with blank lines (all 0xFF) among it, and a short block
// further up, whose last line a download fills with 0xFF.
std::vector<ImageBlock> twoBlocks()
{
    QByteArray code;
    for (int i = 0; i < 600; ++i)
        code += char(i % 251);
    code.replace(48, 64, QByteArray(64, char(0xFF)));
    code.replace(400, 16, QByteArray(16, char(0xFF)));
    return {{kApp2, code, 0}, {kApp2 + 0x1000, QByteArray("a short block at 0x13000"), 0}};
}

TEST(ImageFormatsDownload, EveryFormatSendsThePacketsOfTheTxtImageOfItsBytes)
{
    const test::BoardFiles board;
    const std::vector<ImageBlock> blocks = twoBlocks();
    const auto written = [&](const QString& name, OutputFormat format) {
        return board.files.write(name, convertImage(blocks, format, "two", "two").content);
    };
    const QString txt = written("two.txt", OutputFormat::Txt);
    const QString hex = written("two.hex", OutputFormat::IntelHex);
    const QString srec = written("two.srec", OutputFormat::SRecord);
    const QString bin = board.files.write("one.bin", convertImage({blocks[0]}, OutputFormat::Binary, "one", "one").content);
    const QString oneTxt = board.files.write("one.txt", convertImage({blocks[0]}, OutputFormat::Txt, "one", "one").content);
    // The blocks from the highest down: the image still starts at its lowest address.
    const std::vector<ImageBlock> downwards{blocks[1], blocks[0]};
    const QString hexDown = board.files.write("down.hex", convertImage(downwards, OutputFormat::IntelHex, "d", "d").content);
    const QString srecDown = board.files.write("down.srec", convertImage(downwards, OutputFormat::SRecord, "d", "d").content);
    struct Case {
        const char* name;
        ImageSource image;
        QString txt;  // the TXT image of the same bytes
    };
    std::vector<Case> cases{
        {"Intel HEX", hex, txt},
        {"S-record", srec, txt},
        {"raw binary", binaryImage(bin, kApp2), oneTxt},
        {"Intel HEX, blocks from the highest down", hexDown, txt},
        {"S-record, blocks from the highest down", srecDown, txt},
    };
    if (test::missingTool({"objcopy"}).isEmpty()) {
        const QString objcopyHex = board.files.path() + "/objcopy.hex";
        const QString objcopySrec = board.files.path() + "/objcopy.srec";
        EXPECT_TRUE(test::runTool("objcopy", {"-I", "srec", "-O", "ihex", srec, objcopyHex}));
        EXPECT_TRUE(test::runTool("objcopy", {"-I", "ihex", "-O", "srec", hex, objcopySrec}));
        cases.push_back({"Intel HEX by objcopy", objcopyHex, txt});
        cases.push_back({"S-record by objcopy", objcopySrec, txt});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool skipBlank : {false, true})
            EXPECT_EQ(packetsOf(c.image, skipBlank).toHex().toStdString(), packetsOf(c.txt, skipBlank).toHex().toStdString())
                << (skipBlank ? "skipping blank lines" : "every line");
        const Downloaded asFormat = download(board, c.image);
        const Downloaded asTxt = download(board, c.txt);
        EXPECT_EQ(asFormat.wire.toHex().toStdString(), asTxt.wire.toHex().toStdString());
        EXPECT_EQ(asFormat.flash.toHex().toStdString(), asTxt.flash.toHex().toStdString());
    }
    // The window's and the command line's log names the format; a TXT image's log stays as it was.
    EXPECT_TRUE(download(board, hex).log.contains("\nIntel HEX image: 2 blocks, 0x12000–0x13020, 640 bytes.\n"));
    EXPECT_FALSE(download(board, txt).log.contains("TXT image"));
}

// A real Cortex-M ELF: its segments (code, and initialised data loaded into flash after it)
// download as the TXT image that the converter writes of it.
TEST(ImageFormatsDownload, ACortexMElfSendsThePacketsOfItsTxtImage)
{
    PELLIDOR_NEEDS_TOOLS("arm-none-eabi-as", "arm-none-eabi-ld");
    const test::BoardFiles board;
    const QString elf = test::cortexMElf(board.files, "app", kApp2);
    ASSERT_FALSE(elf.isEmpty());
    const QString txt =
        board.files.write("app.txt", convertImage(readImageContents(elf).blocks, OutputFormat::Txt, "app", elf).content);

    for (const bool skipBlank : {false, true})
        EXPECT_EQ(packetsOf(elf, skipBlank).toHex().toStdString(), packetsOf(txt, skipBlank).toHex().toStdString());
    const Downloaded asElf = download(board, elf);
    EXPECT_EQ(asElf.wire.toHex().toStdString(), download(board, txt).wire.toHex().toStdString());
    EXPECT_TRUE(asElf.flash.contains("initialised data in RAM")) << asElf.log.toStdString();
    EXPECT_TRUE(asElf.log.contains("\nELF image: 1 block, 0x12000–0x12050, 80 bytes.\n")) << asElf.log.toStdString();
}

// An ELF whose first program header is its segment at the higher physical address (code run from
// ITCM, loaded after the vector table) erases from its lowest address and writes both segments.
TEST(ImageFormatsDownload, AnElfWhoseSegmentsAreListedOutOfAddressOrderDownloadsWhole)
{
    PELLIDOR_NEEDS_TOOLS("arm-none-eabi-as", "arm-none-eabi-ld");
    const test::BoardFiles board;
    const QString elf = test::itcmElf(board.files, "itcm", kApp2);
    ASSERT_FALSE(elf.isEmpty());
    const QString txt =
        board.files.write("itcm.txt", convertImage(readImageContents(elf).blocks, OutputFormat::Txt, "itcm", elf).content);

    for (const bool skipBlank : {false, true})
        EXPECT_EQ(packetsOf(elf, skipBlank).toHex().toStdString(), packetsOf(txt, skipBlank).toHex().toStdString());
    const Downloaded asElf = download(board, elf);
    EXPECT_EQ(asElf.flash.left(4), QByteArray::fromHex("00100020")) << asElf.log.toStdString();
    EXPECT_TRUE(asElf.flash.mid(0x100).startsWith(QByteArray::fromHex("01307047") + "code that runs from ITCM"));
    EXPECT_TRUE(asElf.log.contains("\nELF image: 2 blocks, 0x12000–0x12120, 48 bytes.\n")) << asElf.log.toStdString();
}

}  // namespace
}  // namespace pellidor
