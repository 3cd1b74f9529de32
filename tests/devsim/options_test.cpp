// The devsim program's options.
#include "common/error.h"
#include "devsim/options.h"
#include "support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace devsim {
namespace {

// Parses option lists and checks the resulting device settings, first the defaults, then one list
// that sets nearly everything, then both forms of password and finally values that must be
// refused. The password file is written before it is parsed, and holds the same 32 bytes as the
// hex string, so both forms can be compared with one expected value.
TEST(DevsimOptions, SetTheDeviceUp)
{
    const QString hex = QStringLiteral("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    const QString file = QDir::current().filePath(QStringLiteral("devsim_password.txt"));
    pellidor::test::writeFile(file, "@password\r\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n"
                                    "10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F\r\nq\r\n");
    const QByteArray password = QByteArray::fromHex(hex.toLatin1());

    const Options defaults = parseOptions({});
    EXPECT_EQ(defaults.config.runningSlot, 0x01);
    // With no options devsim accepts the sample password file.
    EXPECT_EQ(defaults.config.password, readPassword(PELLIDOR_SOURCE_DIR "/samples/password.txt"));
    EXPECT_EQ(defaults.pacing, Pacing::None);

    // Addresses are read as hexadecimal with or without the 0x prefix, so 1A000 gives 0x1a000,
    // while the boot time is decimal milliseconds.
    const Options set =
        parseOptions({"--app2-running", "--app1", "0x8000", "--app2", "1A000", "--pacing", "--bootloader", "--fail-boot",
                      "--boot-time", "3000"});
    EXPECT_EQ(set.config.runningSlot, 0x02);
    EXPECT_EQ(set.config.app1Address, 0x8000u);
    EXPECT_EQ(set.config.app2Address, 0x1a000u);
    EXPECT_EQ(set.config.startsIn, Program::Bootloader);
    EXPECT_EQ(set.pacing, Pacing::Baud9600);
    EXPECT_FALSE(defaults.config.newImageFailsToBoot);
    EXPECT_TRUE(set.config.newImageFailsToBoot);
    EXPECT_EQ(defaults.config.bootMs, 0);
    EXPECT_EQ(set.config.bootMs, 3000);

    EXPECT_EQ(parseOptions({"--password", hex}).config.password, password);
    EXPECT_EQ(parseOptions({"--password", file}).config.password, password);

    // Each list spoils one value: a digit that is not hexadecimal, 62 digits where 32 bytes need
    // 64, a file that does not exist, and a time that is not a number.
    for (const QStringList& bad : std::vector<QStringList>{{"--app1", "0xg000"}, {"--password", hex.left(62)}, {"--password", "missing.txt"},
                                                         {"--boot-time", "soon"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        EXPECT_THROW(parseOptions(bad), pellidor::Error);
    }
}

}  // namespace
}  // namespace devsim
