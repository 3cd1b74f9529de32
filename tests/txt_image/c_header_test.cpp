// The image as a C header: it compiles as C and as C++ without a warning, and a program built
// with it finds in its tables the image's blocks as a download writes them, their total size and
// their standard CRC-32.
#include "txt_image/c_header.h"
#include "txt_image/image_conversion.h"
#include "format_fixtures.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace pellidor {
namespace {

using test::Block;

// Prints every block's address, size and bytes, the totals, and whether the CRC-32 it computes
// itself over the tables (bit by bit, as IEEE 802.3 defines it) matches the header's.
const char* const kProgram = R"(#include "image.h"
#include <stdio.h>

int main(void)
{
    uint32_t crc = 0xFFFFFFFFu;
    uint32_t total = 0;
    unsigned i, j, bit;
    for (i = 0; i < SIDE_BLOCK_COUNT; ++i) {
        printf("%08x %u ", (unsigned)side_blocks[i].address, (unsigned)side_blocks[i].size);
        for (j = 0; j < side_blocks[i].size; ++j) {
            printf("%02x", side_blocks[i].bytes[j]);
            crc ^= side_blocks[i].bytes[j];
            for (bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        total += side_blocks[i].size;
        printf("\n");
    }
    printf("size %u %s, crc32 %08x %s\n", (unsigned)SIDE_SIZE, total == SIDE_SIZE ? "ok" : "WRONG",
           (unsigned)SIDE_CRC32, ~crc == SIDE_CRC32 ? "ok" : "WRONG");
    return 0;
}
)";

TEST(CHeader, CompilesAsCAndCxxAndItsTablesHoldTheImageAsADownloadWritesIt)
{
    PELLIDOR_NEEDS_TOOLS("cc", "c++");
    test::ScratchFiles files;
    // Blocks out of address order, one whose last line is short.
    const std::vector<Block> image{{0x12010, test::countingBytes(37)}, {0x12000, test::countingBytes(16, 100)}};
    files.write("image.h", cHeaderText(test::imageBlocks(image), "side", "side.hex"));
    const QString source = files.write("main.c", QByteArray(kProgram));

    QByteArray expected;
    QByteArray written;
    for (const Block& block : {image[1], image[0]}) {
        const QByteArray filled = block.bytes + QByteArray((16 - block.bytes.size() % 16) % 16, char(0xFF));
        expected += QStringLiteral("%1 %2 ").arg(block.address, 8, 16, QLatin1Char('0')).arg(filled.size()).toLatin1()
                    + filled.toHex() + "\n";
        written += filled;
    }
    // The standard CRC-32 is the complement of the system's.
    const quint32 crc = ~crc32(written);
    expected += QStringLiteral("size %1 ok, crc32 %2 ok\n").arg(written.size()).arg(crc, 8, 16, QLatin1Char('0')).toLatin1();

    for (const QStringList& compile : {QStringList{"cc", "-std=c99", "-x", "c"}, QStringList{"c++", "-std=c++17", "-x", "c++"}}) {
        SCOPED_TRACE(compile.first().toStdString());
        const QString program = files.path() + "/" + QString(compile.first()).remove('+') + "-program";
        ASSERT_TRUE(test::runTool(compile.first(), compile.mid(1) + QStringList{"-Wall", "-Wextra", "-pedantic", "-Werror",
                                                                                "-o", program, source}));
        QProcess run;
        run.start(program);
        ASSERT_TRUE(run.waitForFinished(10000));
        EXPECT_EQ(run.readAllStandardOutput().toStdString(), expected.toStdString());
    }
}

TEST(CHeader, TakesItsNameFromTheFileAsACName)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"out/app2.txt", "app2"},
        {"app-2.v1.hex", "app_2"},
        {"2nd image.elf", "image_2nd_image"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headerNameFromFile(c.path).toStdString(), c.name);
        EXPECT_TRUE(isHeaderName(headerNameFromFile(c.path)));
    }
    EXPECT_FALSE(isHeaderName("2x"));
    EXPECT_FALSE(isHeaderName("a-b"));
    EXPECT_FALSE(isHeaderName(""));
}

}  // namespace
}  // namespace pellidor
