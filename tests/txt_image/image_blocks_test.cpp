// A TXT image read back as its address blocks.
#include "common/error.h"
#include "support/image_test_support.h"
#include "txt_image/image_blocks.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Writes small TXT images to scratch files, reads them back with readImageBlocks and checks the
// result. The tests cover the blocks and their starting lines, the reported end line and text
// after it, and the Error raised for input that cannot be read. Lines are numbered from 1, so 0 in
// endLine or textAfterEnd means there is none.
TEST(ImageBlocks, EachAddressLineBeginsABlockThatItsDataLinesFill)
{
    test::ScratchFiles files;
    // The text mixes CR LF with LF, upper with lower case digits, and has a trailing space and
    // blank lines, none of which may change the blocks.
    const QString path = files.write("image.txt", QByteArray("@41c00000\r\n"
                                                             "00 01 02 03 04 05 06 07 08 09 0a 0B 0C 0D 0E 0F\r\n"
                                                             "10 11 \r\n"
                                                             "\r\n"
                                                             "@00004000\n"
                                                             "@8000\n"
                                                             "FF\n"
                                                             "q\n"
                                                             "\n"));
    const ImageBlocks image = readImageBlocks(path);
    ASSERT_EQ(image.blocks.size(), 3u);
    EXPECT_EQ(image.blocks[0].address, 0x41C00000u);
    EXPECT_EQ(image.blocks[0].line, 1);
    EXPECT_EQ(image.blocks[0].bytes, QByteArray::fromHex("000102030405060708090a0b0c0d0e0f1011"));
    EXPECT_EQ(image.blocks[1].address, 0x4000u);
    EXPECT_EQ(image.blocks[1].line, 5);
    EXPECT_TRUE(image.blocks[1].bytes.isEmpty());
    EXPECT_EQ(image.blocks[2].address, 0x8000u);
    EXPECT_EQ(image.blocks[2].bytes, QByteArray::fromHex("ff"));
    EXPECT_EQ(image.endLine, 8);
    EXPECT_EQ(image.textAfterEnd, 0);
}

TEST(ImageBlocks, TellsWhereTheEndLineIsAndWhatFollowsIt)
{
    const struct {
        const char* text;
        qsizetype endLine, textAfterEnd;
    } cases[] = {
        {"@0\n00\n", 0, 0},
        {"@0\n00\nq", 3, 0},
        {"@0\nq\n  \nq\n", 2, 4},
        {"@0\nq\n@10\n00\n", 2, 3},
    };
    test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ImageBlocks image = readImageBlocks(files.write("image.txt", QByteArray(c.text)));
        EXPECT_EQ(image.endLine, c.endLine);
        EXPECT_EQ(image.textAfterEnd, c.textAfterEnd);
        EXPECT_EQ(image.blocks.size(), 1u);
    }
}

TEST(ImageBlocks, RefusesWhatDoesNotReadNamingTheFileAndLine)
{
    // Each expected text is a prefix of what follows the path. Character 4 is where the pair 0G
    // starts, not the G itself.
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"00 01\n@0\nq\n", "line 1: data before the first address line"},
        {"@0\n00 0G\nq\n", "line 2, character 4: not a two-digit hexadecimal byte followed by white space"},
        {"@41c00000x\nq\n", "line 1:"},
    };
    test::ScratchFiles files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = files.write("image.txt", QByteArray(c.text));
        try {
            readImageBlocks(path);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith(path + " " + c.where)) << e.message().toStdString();
        }
    }
    EXPECT_THROW(readImageBlocks(files.path() + "/missing.txt"), Error);
}

}  // namespace
}  // namespace pellidor
