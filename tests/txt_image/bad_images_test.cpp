// Images that do not read are refused whole, each naming the file and the record's line or the
// ELF segment's index where it goes wrong, and nothing of them is handed on as blocks.
#include "common/error.h"
#include "format_fixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Writes broken images to scratch files, reads each one and compares the whole error text with the
// one expected. A table row pairs a file with the message that should follow its path, and
// refusalOf turns either outcome of a read, an error or an accepted image, into a string to
// compare. The text formats and raw binaries are spelled out in the first test's table. The ELF
// files come from build tools instead, and some are then changed in one byte or cut, so their
// expected numbers follow those tools' layout.
struct BadImage {
    const char* name;
    QByteArray content;
    QString refusal;  // after the file's path
    // Set only in rows read as raw binary, a format that carries no address of its own. With
    // 0xFFFFFFF0 and 32 bytes, the first 16 fit below 2^32 and the rest do not.
    std::optional<quint32> address = {};
};

// Gives back the error's message, or a fixed marker when the image reads. Just Error is caught:
// another kind of exception leaves the function and fails the test instead of passing for a
// refusal.
QString refusalOf(const QString& path, std::optional<quint32> address = {})
{
    try {
        test::contentsOf(path, address);
    } catch (const Error& error) {
        return error.message();
    }
    // Each expected text starts with a file path, so this marker cannot equal one, and an image
    // accepted by mistake shows as a plain mismatch.
    return QStringLiteral("(read)");
}

// A row that aims at something other than the checksum still needs one that adds up, where its
// record has one, or the wrong check could answer first. The type 06 record, for example, keeps
// its right checksum: 04+06+01+02+03+04 = 14, and 100-14 = EC in hexadecimal.
TEST(BadImages, RecordsThatDoNotReadAreRefusedWithTheirLine)
{
    const QByteArray hexStart = ":020000040001F9\n";  // the upper address 0x0001
    // S-record checksums are the ones' complement instead: 06+48+44+52 = E4, so 1B. The count 06
    // covers two address bytes, three data bytes and the checksum itself.
    const QByteArray srecStart = "S00600004844521B\n";  // S0 "HDR"
    const BadImage cases[] = {
        {"Intel HEX, wrong checksum", hexStart + ":0400000001020304F3\n:00000001FF\n",
         " line 2: checksum F3 does not match the record, which needs F2 (the record: \":0400000001020304F3\")"},
        {"Intel HEX, a full record with a wrong checksum", hexStart + ":10000000000102030405060708090A0B0C0D0E0F77\n:00000001FF\n",
         " line 2: checksum 77 does not match the record, which needs 78 (the record: "
         "\":10000000000102030405060708090A0B0C0D0E0F77\")"},
        {"Intel HEX, a full record with a stray character", hexStart + ":10000000000102030405060708090A0B0C0D0:0F78\n:00000001FF\n",
         " line 2: character 38 is not part of a hexadecimal digit pair (the record: "
         "\":10000000000102030405060708090A0B0C0D0:0F78\")"},
        {"Intel HEX, a record cut short", hexStart + ":04000000010203\n:00000001FF\n",
         " line 2: its byte count says 4 data bytes, it holds 2: the record is cut short (the record: \":04000000010203\")"},
        {"Intel HEX, an odd digit", hexStart + ":0400000001020304F\n:00000001FF\n",
         " line 2: character 18 is not part of a hexadecimal digit pair (the record: \":0400000001020304F\")"},
        {"Intel HEX, not a record", hexStart + "0400000001020304F2\n:00000001FF\n",
         " line 2: not an Intel HEX record, which begins with \":\" (the record: \"0400000001020304F2\")"},
        {"Intel HEX, a 16-bit address that wraps", hexStart + ":04FFFE0001020304F5\n:00000001FF\n",
         " line 2: 4 data bytes at offset 0xfffe run past the end of its 64 KiB segment: the 16-bit address wraps "
         "(the record: \":04FFFE0001020304F5\")"},
        {"Intel HEX, a full record that wraps", hexStart + ":10FFF800000102030405060708090A0B0C0D0E0F81\n:00000001FF\n",
         " line 2: 16 data bytes at offset 0xfff8 run past the end of its 64 KiB segment: the 16-bit address wraps "
         "(the record: \":10FFF800000102030405060708090A0B0C0D0E0F81\")"},
        {"Intel HEX, overlapping records", hexStart + ":0400000001020304F2\n:0400020001020304F0\n:00000001FF\n",
         " line 3: its data at 0x10002–0x10006 overlaps the block that * line 2 begins (0x10000–0x10010, in 16-byte lines)"},
        {"Intel HEX, a record over the bytes of one below it", ":0400080001020304EA\n:0C000000000102030405060708090A0BB2\n:00000001FF\n",
         " line 1: its data at 0x8–0xc overlaps the block that * line 2 begins (0x0–0x10, in 16-byte lines)"},
        {"Intel HEX, an unknown record type", hexStart + ":0400000601020304EC\n:00000001FF\n",
         " line 2: record type 06 is not one of Intel HEX's 00 to 05 (the record: \":0400000601020304EC\")"},
        {"Intel HEX, an 04 record of 3 bytes", ":03000004000100F8\n:00000001FF\n",
         " line 1: a record of type 04 holds 2 data bytes, not 3 (the record: \":03000004000100F8\")"},
        {"Intel HEX, no end-of-file record", hexStart + ":0400000001020304F2\n",
         " has no end-of-file record (:00000001FF): it may be cut short"},
        {"Intel HEX, a record after the end", hexStart + ":00000001FF\n:0400000001020304F2\n",
         " line 3: a record after the end-of-file record of line 2 (the record: \":0400000001020304F2\")"},
        {"Intel HEX, a full record after the end", hexStart + ":00000001FF\n:10000000000102030405060708090A0B0C0D0E0F78\n",
         " line 3: a record after the end-of-file record of line 2 (the record: "
         "\":10000000000102030405060708090A0B0C0D0E0F78\")"},
        {"Intel HEX, no data", hexStart + ":00000001FF\n", " holds no data record"},
        {"S-record, wrong checksum", srecStart + "S1070000010203046F\nS9030000FC\n",
         " line 2: checksum 6F does not match the record, which needs EE (the record: \"S1070000010203046F\")"},
        {"S-record, a full record with a wrong checksum", srecStart + "S1130000000102030405060708090A0B0C0D0E0F75\nS9030000FC\n",
         " line 2: checksum 75 does not match the record, which needs 74 (the record: "
         "\"S1130000000102030405060708090A0B0C0D0E0F75\")"},
        // Once a full record has shown the file's usual length, the next ones take the fast path,
        // which leaves anything wrong to the plain reader.
        {"S-record, a full record with a wrong checksum after a good one",
         srecStart + "S1130000000102030405060708090A0B0C0D0E0F74\nS1130010000102030405060708090A0B0C0D0E0F65\nS9030000FC\n",
         " line 3: checksum 65 does not match the record, which needs 64 (the record: "
         "\"S1130010000102030405060708090A0B0C0D0E0F65\")"},
        {"S-record, a full S3 record past the address space after a good one",
         srecStart + "S31500000000000102030405060708090A0B0C0D0E0F72\nS315FFFFFFF8000102030405060708090A0B0C0D0E0F7D\nS70500000000FA\n",
         " line 3: 16 data bytes at 0xfffffff8 run past the end of the 32-bit address space (the record: "
         "\"S315FFFFFFF8000102030405060708090A0B0C0D0E0F7D\")"},
        {"S-record, a full record after the end",
         srecStart + "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\nS1130010000102030405060708090A0B0C0D0E0F64\n",
         " line 4: a record after the end record of line 3 (the record: \"S1130010000102030405060708090A0B0C0D0E0F64\")"},
        {"S-record, a record cut short", srecStart + "S107000001020304\nS9030000FC\n",
         " line 2: its byte count says 7 bytes follow, 6 do: the record is cut short (the record: \"S107000001020304\")"},
        {"S-record, a count that does not match", srecStart + "S107000001020304EE\nS5030002FA\nS9030000FC\n",
         " line 3: the count record says 2 data records come before it, 1 do (the record: \"S5030002FA\")"},
        {"S-record, no end record", srecStart + "S107000001020304EE\n",
         " has no end record (S7, S8 or S9): it may be cut short"},
        {"S-record, overlapping records", srecStart + "S107000001020304EE\nS107000001020304EE\nS9030000FC\n",
         " line 3: its data at 0x0–0x4 overlaps the block that * line 2 begins (0x0–0x10, in 16-byte lines)"},
        {"S-record, S4", srecStart + "S407000001020304EE\nS9030000FC\n",
         " line 2: S4 is not a record type of S-record (the record: \"S407000001020304EE\")"},
        {"S-record, S3 past the address space", srecStart + "S309FFFFFFFE01020304F1\nS70500000000FA\n",
         " line 2: 4 data bytes at 0xfffffffe run past the end of the 32-bit address space (the record: "
         "\"S309FFFFFFFE01020304F1\")"},
        // What tells no format is read as a TXT image, which refuses its first line, quoted, and
        // says where in it reading stopped.
        {"no format, quoted", QByteArray("hello\x1b[31m world\nsecond line\n"),
         " line 1: \"hello\\x1b[31m wo…\" is not a line of hexadecimal bytes separated by blanks: character 1 is "
         "not a hexadecimal digit"},
        {"binary without an address", QByteArray::fromHex("008000200121010041210100"),
         " line 1: \"\\x00\\x80\\x00 …\" is not a line of hexadecimal bytes separated by blanks: character 1 is "
         "not a hexadecimal digit"},
        // A line is quoted short, but the character is named wherever it stands.
        {"TXT, a bad character past the quote", QByteArray("@4000\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0X \nq\n"),
         " line 2: \"00 01 02 03 04 0…\" is not a line of hexadecimal bytes separated by blanks: character 47 is not "
         "a hexadecimal digit"},
        {"TXT, bytes without a blank between them", QByteArray("@4000\n00 01 02 03 04 05 06 07 08 090A 0B\nq\n"),
         " line 2: \"00 01 02 03 04 0…\" is not a line of hexadecimal bytes separated by blanks: character 30 "
         "follows the byte before it without a blank between them"},
        {"TXT, a digit alone", QByteArray("@4000\n00 01 02 03 04 05 06 07 08 09 0\nq\n"),
         " line 2: \"00 01 02 03 04 0…\" is not a line of hexadecimal bytes separated by blanks: the digit at "
         "character 31 has no second digit to pair with"},
        // A byte-order mark, which some editors write before UTF-8 text, hides a text format's mark.
        {"Intel HEX after a byte-order mark", "\xEF\xBB\xBF" + hexStart + ":00000001FF\n",
         " begins with a byte-order mark (EF BB BF, as some editors write before UTF-8 text), which no image format "
         "has; save it as plain ASCII text without one"},
        {"S-record after a byte-order mark", "\xEF\xBB\xBF" + srecStart + "S9030000FC\n",
         " begins with a byte-order mark (EF BB BF, as some editors write before UTF-8 text), which no image format "
         "has; save it as plain ASCII text without one"},
        {"empty, read as a TXT image", QByteArray(), " has no end line (q): it may be cut short"},
        {"empty binary", QByteArray(), " is empty, not an image", 0x12000},
        {"binary past the address space", QByteArray(32, '\x01'), ": its bytes from 0xfffffff0 run past the end of "
         "the 32-bit address space", 0xFFFFFFF0},
        {"TXT without its end line", QByteArray("@4000\n00 01 02 03\n"), " has no end line (q): it may be cut short"},
    };
    test::ScratchFiles files;
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.name);
        // Blanks become underscores, giving each row a file of its own. The name has no extension
        // that could hint at the format.
        const QString path = files.write(QString::fromLatin1(c.name).replace(' ', '_'), c.content);
        // "*" stands for the path where a message names it twice.
        const QString expected = path + QString(c.refusal).replace(QStringLiteral("*"), path);
        // Equality over the whole text, rather than a search in it, also catches a wrong line
        // number or words added at the end. EXPECT lets the rows after a mismatch still run.
        EXPECT_EQ(refusalOf(path, c.address).toStdString(), expected.toStdString());
    }
}

// Derives most of its cases from one well-formed image, so that a refusal can be put down to the
// one change made. The object file, the objcopy output and the image linked elsewhere cover faults
// that a changed byte does not show.
TEST(BadImages, ElfFilesThatAreNoImageOfTheDeviceAreRefusedWithTheirSegment)
{
    PELLIDOR_NEEDS_TOOLS("arm-none-eabi-as", "arm-none-eabi-ld", "objcopy");
    test::ScratchFiles files;
    // Leaves more than the returned file: app.o, which the table reads, stands in the same
    // directory, so renaming app here means renaming it there too.
    const QString elf = test::cortexMElf(files, "app", 0x12000);
    // Without a built file there would be no bytes for patched to change, so the test stops here.
    ASSERT_FALSE(elf.isEmpty());
    const QByteArray good = test::readFile(elf);
    // Works on a copy, so a patched file differs from the working image in a single byte and
    // changes do not add up. The offset must lie inside the file. In the ELF header byte 4 is the
    // class, where 2 means 64-bit, and byte 5 the data encoding, where 2 means big-endian.
    const auto patched = [&](const char* name, int offset, char value) {
        QByteArray bytes = good;
        bytes[offset] = value;
        return files.write(name, bytes);
    };
    // objcopy turns the Intel HEX record into an ELF file that has sections but no program
    // headers, so its data is there and yet nothing says where to load it.
    const QString hexElf = files.path() + "/sections.elf";
    EXPECT_TRUE(test::runTool("objcopy", {"-I", "ihex", "-O", "elf32-little", files.write("one.hex", QByteArray(":0400000001020304F2\n:00000001FF\n")), hexElf}));
    // The short file keeps 0x2010 bytes: segment 1 begins at 0x2000 and needs 46 (0x2e), so only
    // 16 of them remain. These sizes, offsets and segment numbers come from what cortexMElf links,
    // and a change to that fixture has to be carried into the texts.
    const struct {
        const char* name;
        QString path;
        QString refusal;
    } cases[] = {
        {"64-bit", patched("64.elf", 4, 2), " is a 64-bit ELF file; only 32-bit ones are images of this device"},
        {"big-endian", patched("be.elf", 5, 2), " is a big-endian ELF file; only little-endian ones are images of this device"},
        {"an object file, no program headers", files.path() + "/app.o", " has no loadable data: no PT_LOAD segment with file contents"},
        {"sections without program headers", hexElf, " has no loadable data: no PT_LOAD segment with file contents"},
        {"at the non-main flash", test::cortexMElf(files, "nonmain", 0x41C00000),
         " segment 0: its 24 bytes at 0x41c00000 reach the non-main flash at 0x41c00000 and up, where no application "
         "image is written"},
        {"cut short", files.write("short.elf", good.left(0x2010)),
         " segment 1: its contents (46 bytes from offset 0x2000) run past the end of the file, which is cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No address is given, since an ELF file's segments carry their own. The path stands once,
        // at the front, so there is no * to replace as in the other table.
        EXPECT_EQ(refusalOf(c.path).toStdString(), (c.path + c.refusal).toStdString());
    }
}

}  // namespace
}  // namespace pellidor
