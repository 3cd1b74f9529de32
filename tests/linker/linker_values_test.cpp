/*
 * Checks the arithmetic behind the linker files without touching the disk: hexadecimal text is
 * parsed into numbers, a memory's end is checked against 4 GiB, the slot layout is derived, and
 * numbers are turned back into text. The functions refuse bad input by throwing Error, and the
 * caller's prefix, such as "dev.cmd: FLASH length", opens the message so that it names the file
 * and value at fault.
 */
#include "common/error.h"
#include "linker/linker_values.h"

#include <gtest/gtest.h>
#include <optional>

namespace pellidor {
namespace {

TEST(LinkerValues, DerivesSlotLayoutOrRefusesUnusableSizes)
{
    struct Case {
        const char* name;
        // Flash origin, flash length and SRAM length, in that order.
        DeviceMemory memory;
        std::optional<LinkerValues> expected;  // none: refused
        const char* errorNames = "";           // the value the refusal names
    };
    // The layout reserves 0x4000 of flash and 0x1500 of SRAM. The smallest usable sizes leave 2 /
    // 2 = 1 for a slot and 1 for SRAM; a flash of 0x4001 leaves 1 / 2 = 0 and is refused. The
    // origin is added to the flash end but not to slot two's start.
    const std::vector<Case> cases{
        {"128K flash, 32K SRAM", {0x0, 0x20000, 0x8000}, LinkerValues{0x6b00, 0xe000, 0x12000, 0x20000}},
        {"odd flash length rounds toward zero", {0x0, 0x20001, 0x8000}, LinkerValues{0x6b00, 0xe000, 0x12000, 0x20001}},
        {"origin moves only the flash end", {0x10000000, 0x20000, 0x8000},
         LinkerValues{0x6b00, 0xe000, 0x12000, 0x10020000}},
        {"smallest usable sizes", {0x0, 0x4002, 0x1501}, LinkerValues{0x1, 0x1, 0x4001, 0x4002}},
        {"SRAM only the reserved part", {0x0, 0x20000, 0x1500}, std::nullopt, "SRAM length 0x1500"},
        {"SRAM below the reserved part", {0x0, 0x20000, 0x1000}, std::nullopt, "SRAM length 0x1000"},
        {"flash only the reserved part", {0x0, 0x4000, 0x8000}, std::nullopt, "FLASH length 0x4000"},
        {"flash leaves a zero slot", {0x0, 0x4001, 0x8000}, std::nullopt, "FLASH length 0x4001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            const LinkerValues v = deriveLinkerValues(c.memory, "dev.cmd");
            EXPECT_EQ(v.RAM_length, c.expected->RAM_length);
            EXPECT_EQ(v.appl_Flash_len, c.expected->appl_Flash_len);
            EXPECT_EQ(v.appl2_Flash_start_addr, c.expected->appl2_Flash_start_addr);
            EXPECT_EQ(v.Flash_END, c.expected->Flash_END);
            // The rest of the loop body is for refused cases.
            continue;
        }
        try {
            deriveLinkerValues(c.memory, "dev.cmd");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().startsWith("dev.cmd: ")) << e.what();
            EXPECT_TRUE(e.message().contains(c.errorNames)) << e.what();
        }
    }
}

TEST(LinkerValues, HexTextHasNoLeadingZerosAndSignsNegatives)
{
    // Digits come out in lower case, and a minus sign stands before the 0x.
    const std::vector<std::pair<qint64, QString>> cases{
        {0x0, "0x0"}, {0x4000, "0x4000"}, {0xe000, "0xe000"}, {0xABCDEF, "0xabcdef"}, {-0x1500, "-0x1500"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(hexText(value), text);
}

TEST(LinkerValues, ParsesHexWithOrWithoutPrefix)
{
    // The last text has 18 digits but fits, so the limit is on the value and leading zeros do not
    // count.
    const std::vector<std::pair<QString, qint64>> good{
        {"0x00020000", 0x20000}, {"0X1f", 0x1f}, {"00008000", 0x8000}, {"ABC", 0xabc}, {"0", 0},
        {"0x0000000000FFFFFFFF", 0xFFFFFFFF}};
    for (const auto& [text, value] : good)
        EXPECT_EQ(parseHex(text, "len"), value) << text.toStdString();

    // A prefix without digits, a sign, an underscore and a trailing blank are each refused, not
    // skipped or trimmed.
    for (const QString bad : {"", "0x", "0x12g4", "-0x10", "+10", "0x_10", "0x1 "}) {
        SCOPED_TRACE(bad.toStdString());
        try {
            parseHex(bad, "dev.cmd: FLASH length");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString("dev.cmd: FLASH length \"%1\" is not a hexadecimal number").arg(bad));
        }
    }
}

TEST(LinkerValues, RefusesValuesPastThe32BitAddressSpace)
{
    // The first is one more than the largest value, 0xFFFFFFFF. The last needs more than 64 bits
    // and must still be reported as too large, not as malformed.
    for (const QString tooLarge : {"0x100000000", "7FFFFFFFFFFF", "112233445566778899"}) {
        SCOPED_TRACE(tooLarge.toStdString());
        try {
            parseHex(tooLarge, "dev.cmd: FLASH length");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), QString("dev.cmd: FLASH length %1 does not fit in 32 bits").arg(tooLarge));
        }
    }

    struct Case {
        qint64 origin, length;
        bool accepted;
    };
    // The end is exclusive: 0xFFFF0000 + 0x10000 = 0x100000000 is accepted, and one byte more is
    // refused. In the last case both values fit in 32 bits but their sum does not.
    const std::vector<Case> cases{
        {0xFFFF0000, 0x10000, true},  // ends exactly at 4 GiB
        {0xFFFF0000, 0x10001, false},
        {0x0, 0xFFFFFFFF, true},
        {0xFFFFFFFF, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexText(c.origin).toStdString() + " + " + hexText(c.length).toStdString());
        if (c.accepted)
            EXPECT_NO_THROW(checkWithinAddressSpace(c.origin, c.length, "dev.cmd: FLASH"));
        else
            EXPECT_THROW(checkWithinAddressSpace(c.origin, c.length, "dev.cmd: FLASH"), Error);
    }
}

}  // namespace
}  // namespace pellidor
