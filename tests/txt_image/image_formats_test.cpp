// Images as toolchains write them, read into the same blocks whoever wrote them: Intel HEX,
// S-record, ELF and raw binary from the program's own writers and from binutils; and the format
// told by the content.
#include "common/error.h"
#include "txt_image/image_conversion.h"
#include "txt_image/image_outline.h"
#include "format_fixtures.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

using test::Block;
using test::blocksOf;
using test::countingBytes;

// Two blocks: one whose last line is short, one that crosses a 64 KiB boundary (so that Intel
// HEX needs an 04 record in it) and lies above 16 MiB for S-record's S3 records.
const std::vector<Block> kTwoBlocks{{0x12000, countingBytes(40)}, {0x100FFF0, countingBytes(48, 7)}};

TEST(ImageFormats, EveryWriterGivesBlocksThatEveryReaderReadsBack)
{
    PELLIDOR_NEEDS_TOOLS("objcopy");
    test::ScratchFiles files;
    const std::vector<ImageBlock> image = test::imageBlocks(kTwoBlocks);
    const QString hex = files.write("ours.hex", convertImage(image, OutputFormat::IntelHex, "two", "two").content);
    const QString srec = files.write("ours.srec", convertImage(image, OutputFormat::SRecord, "two", "two").content);
    const QString one = files.write("one.bin", convertImage({image[0]}, OutputFormat::Binary, "one", "one").content);
    const auto objcopy = [&](const QStringList& args) {
        EXPECT_TRUE(test::runTool("objcopy", args));
        return args.last();
    };
    const struct {
        const char* name;
        QString path;
        std::optional<quint32> address;
        std::vector<Block> blocks;
    } cases[] = {
        {"Intel HEX, ours", hex, {}, kTwoBlocks},
        {"S-record, ours", srec, {}, kTwoBlocks},
        {"binary, ours", one, 0x12000, {kTwoBlocks[0]}},
        {"Intel HEX from our S-record by objcopy", objcopy({"-I", "srec", "-O", "ihex", srec, files.path() + "/o.hex"}), {}, kTwoBlocks},
        {"S-record from our Intel HEX by objcopy", objcopy({"-I", "ihex", "-O", "srec", hex, files.path() + "/o.srec"}), {}, kTwoBlocks},
        {"S-record with S3 records by objcopy", objcopy({"-I", "binary", "-O", "srec", "--srec-forceS3", "--change-addresses", "0x1000", one, files.path() + "/s3.srec"}), {}, {{0x1000, kTwoBlocks[0].bytes}}},
        {"Intel HEX from a binary by objcopy", objcopy({"-I", "binary", "-O", "ihex", "--change-addresses", "0x12000", one, files.path() + "/b.hex"}), {}, {kTwoBlocks[0]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocksOf(c.path, c.address), test::filled(c.blocks));
    }
}

// The ELF's contents as the program reads them, checked against the bytes objcopy writes of it to
// Intel HEX.
ImageContents contentsAsObjcopyWritesThem(const test::ScratchFiles& files, const QString& elf)
{
    const QString hex = elf + ".hex";
    EXPECT_TRUE(test::runTool("arm-none-eabi-objcopy", {"-O", "ihex", elf, hex}));
    ImageContents contents = test::contentsOf(elf);
    EXPECT_EQ(test::plainBlocks(contents.blocks), blocksOf(hex));
    return contents;
}

// A real Cortex-M ELF: its loadable segments at their physical addresses, as objcopy writes them
// to Intel HEX, and the initialised data (run from RAM) loaded into flash after the code.
TEST(ImageFormats, ACortexMElfGivesItsSegmentsAtTheirPhysicalAddresses)
{
    PELLIDOR_NEEDS_TOOLS("arm-none-eabi-as", "arm-none-eabi-ld", "arm-none-eabi-objcopy");
    test::ScratchFiles files;
    const QString elf = test::cortexMElf(files, "app", 0x12000);
    ASSERT_FALSE(elf.isEmpty());
    const ImageContents contents = contentsAsObjcopyWritesThem(files, elf);
    EXPECT_EQ(contents.outline.format, "ELF image");
    EXPECT_EQ(contents.outline.lowest, 0x12000u);
    ASSERT_FALSE(contents.blocks.empty());
    EXPECT_EQ(contents.blocks.front().bytes.left(8), QByteArray::fromHex("0010002009200100"));
    EXPECT_TRUE(contents.blocks.back().bytes.contains("initialised data in RAM"));
}

// An ELF whose first program header is the segment with the higher physical address (code that
// runs from ITCM, loaded into flash after the vector table) gives its segments in address order,
// the vector table first, as objcopy writes them to Intel HEX.
TEST(ImageFormats, AnElfGivesItsSegmentsInAddressOrderWhateverTheOrderOfItsProgramHeaders)
{
    PELLIDOR_NEEDS_TOOLS("arm-none-eabi-as", "arm-none-eabi-ld", "arm-none-eabi-objcopy");
    test::ScratchFiles files;
    const QString elf = test::itcmElf(files, "itcm", 0x12000);
    ASSERT_FALSE(elf.isEmpty());
    const ImageContents contents = contentsAsObjcopyWritesThem(files, elf);
    ASSERT_EQ(contents.blocks.size(), 2u);
    EXPECT_EQ(contents.blocks[0].address, 0x12000u);
    EXPECT_EQ(contents.blocks[0].bytes.left(4), QByteArray::fromHex("00100020"));
    EXPECT_EQ(contents.blocks[1].address, 0x12100u);
    EXPECT_TRUE(contents.blocks[1].bytes.contains("code that runs from ITCM"));
    EXPECT_EQ(contents.outline.lowest, 0x12000u);
}

TEST(ImageFormats, TheContentTellsTheFormatNotTheName)
{
    test::ScratchFiles files;
    const std::vector<ImageBlock> image = test::imageBlocks({{0x4000, countingBytes(16)}});
    const struct {
        const char* name;
        OutputFormat writer;
        const char* format;
    } cases[] = {
        {"hex.txt", OutputFormat::IntelHex, "Intel HEX image"},
        {"srec.hex", OutputFormat::SRecord, "S-record image"},
        {"txt.srec", OutputFormat::Txt, "TXT image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageContents read = test::contentsOf(files.write(c.name, convertImage(image, c.writer, "x", "x").content));
        EXPECT_EQ(read.outline.format, c.format);
        EXPECT_EQ(test::plainBlocks(read.blocks), test::plainBlocks(image));
    }
}

// A text format's mark counts only in a file whose first bytes read as text: a Cortex-M binary whose
// initial stack pointer's low byte is "@" (0x40), ":" or "S" and a digit tells no format, and is
// read as raw binary at the address given with it; text images keep telling theirs.
TEST(ImageFormats, AMarkOfATextFormatCountsOnlyInText)
{
    test::ScratchFiles files;
    const QByteArray vectors = QByteArray::fromHex("0120092001004d2101004d210100");
    const struct {
        const char* name;
        QByteArray content;
        const char* told;  // empty: raw binary
    } cases[] = {
        {"a binary that begins with @", "\x40" + vectors, ""},
        {"a binary that begins with :", ":" + vectors, ""},
        {"a binary that begins with S1", "S1" + vectors, ""},
        {"a TXT image", "@12000\r\n00 01 02 03\t\nq\r\n", "TXT image"},
        {"Intel HEX", ":0400000001020304F2\n:00000001FF\n", "Intel HEX image"},
        {"S-record", "S107000001020304EE\nS9030000FC\n", "S-record image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatToldBy(c.content).toStdString(), c.told);
        if (*c.told != 0)
            continue;
        const QString path = files.write("image.bin", c.content);
        EXPECT_EQ(test::plainBlocks(readImageContents(imageSource(path, 0x12000)).blocks),
                  test::filled({{0x12000, c.content}}));
    }
}

// Blocks meet as a download writes them, in 16-byte lines: a record that begins inside the last
// line of the block before it, past its end, continues that block with 0xFF between; one beyond
// that line begins a block of its own.
TEST(ImageFormats, ARecordInsideTheLastLineOfABlockContinuesIt)
{
    test::ScratchFiles files;
    const QString path = files.write("gaps.hex", QByteArray(":0400000001020304F2\n"    // 0x0000, 4 bytes
                                                            ":02000800AABB91\n"        // 0x0008: inside line 0
                                                            ":01002000CC13\n"          // 0x0020: a line further
                                                            ":00000001FF\n"));
    const ImageContents read = test::contentsOf(path);
    EXPECT_EQ(test::plainBlocks(read.blocks),
              test::filled({{0x0, QByteArray::fromHex("01020304ffffffffaabb")}, {0x20, QByteArray::fromHex("cc")}}));
    EXPECT_EQ(outlineLine(read.outline).toStdString(), "Intel HEX image: 2 blocks, 0x0–0x30, 32 bytes.");
}

// Records and segments may come in any order; the blocks come in address order, so that the image
// starts at its lowest address, and records that share a 16-byte line without sharing a byte meet
// in it, whichever comes first.
TEST(ImageFormats, BlocksComeInAddressOrderWhateverTheOrderOfTheRecords)
{
    test::ScratchFiles files;
    // A block and a record of each of its 16-byte lines, from the highest down.
    const Block block{0x12000, countingBytes(72)};
    std::vector<ImageBlock> descending;
    for (qsizetype at = (block.bytes.size() - 1) / 16 * 16; at >= 0; at -= 16)
        descending.push_back({block.address + quint32(at), block.bytes.mid(at, 16), 0});
    const struct {
        const char* name;
        QByteArray content;
        std::vector<Block> blocks;
    } cases[] = {
        {"Intel HEX, records from the highest down", convertImage(descending, OutputFormat::IntelHex, "x", "x").content,
         test::filled({block})},
        {"S-record, records from the highest down", convertImage(descending, OutputFormat::SRecord, "x", "x").content,
         test::filled({block})},
        {"Intel HEX, blocks from the highest down",
         convertImage(test::imageBlocks({kTwoBlocks[1], kTwoBlocks[0]}), OutputFormat::IntelHex, "x", "x").content,
         test::filled(kTwoBlocks)},
        {"two records in one line, the higher first", ":020000040001F9\n:082008000001020304050607B4\n:08200000F0F1F2F3F4F5F6F73C\n:00000001FF\n",
         {{0x12000, QByteArray::fromHex("f0f1f2f3f4f5f6f70001020304050607")}}},
        {"a record inside the filled last line of one below it, first", ":0400080001020304EA\n:0400000001020304F2\n:00000001FF\n",
         test::filled({{0x0, QByteArray::fromHex("01020304ffffffff01020304")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ImageContents read = test::contentsOf(files.write("image.hex", c.content));
        EXPECT_EQ(test::plainBlocks(read.blocks), c.blocks);
        EXPECT_EQ(read.outline.lowest, c.blocks.front().address);
    }
}

// Records end with CR LF, LF or a lone CR; white space after a record and blank lines are passed
// over, a blank line longer than the reader's buffer included; every way gives the same blocks. The
// image is large enough for the reader's chunks to cut records, and line breaks, in many places.
TEST(ImageFormats, RecordsReadTheSameWhateverEndsTheirLines)
{
    test::ScratchFiles files;
    const std::vector<ImageBlock> image = test::imageBlocks({{0x1FFE0, countingBytes(100, 3)}, {0x40008, countingBytes(400000, 5)}});
    const QByteArray hex = convertImage(image, OutputFormat::IntelHex, "x", "x").content;
    QByteArray lf = hex;
    lf.replace("\r\n", "\n");
    QByteArray spaced = lf;
    spaced.replace("\n", " \t\n\n");
    QByteArray longBlank = lf;
    longBlank.insert(longBlank.indexOf('\n') + 1, QByteArray(600 * 1024, ' ') + "\n");
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"CR LF", QByteArray(lf).replace("\n", "\r\n")},
        {"LF", lf},
        {"CR", QByteArray(lf).replace("\n", "\r")},
        {"trailing white space and blank lines", spaced},
        {"a blank line longer than the buffer", longBlank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::blocksOf(files.write("lines.hex", c.content)), test::filled(test::plainBlocks(image)));
    }
}

TEST(ImageFormats, TheOutlineNamesTheFormatTheBlocksTheRangeAndTheBytes)
{
    test::ScratchFiles files;
    // The file's second block lies below its first: the range runs from the lowest address.
    const std::vector<ImageBlock> image = test::imageBlocks({{0x12800, countingBytes(1024)}, {0x12000, countingBytes(1024)}});
    const QString path = files.write("app.hex", convertImage(image, OutputFormat::IntelHex, "app", "app").content);
    EXPECT_EQ(outlineLine(test::contentsOf(path).outline).toStdString(),
              "Intel HEX image: 2 blocks, 0x12000–0x12c00, 2,048 bytes.");
}

}  // namespace
}  // namespace pellidor
