// Layout of the two structures, the files' bytes, and generation into an output folder.
#include "bootloader/crc32.h"
#include "common/error.h"
#include "common/line_break.h"
#include "nonmain/nonmain_writer.h"
#include "support/test_support.h"
#include "txt_image/get_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using Field = std::function<QString&(NonMainConfig&)>;

// The flash layout, one entry per 4-byte offset.
const std::vector<Field> kBcrLayout = {
    [](NonMainConfig& c) -> QString& { return c.BCRCONFIGID; },       // 0x00
    [](NonMainConfig& c) -> QString& { return c.BOOTCFG0; },          // 0x04
    [](NonMainConfig& c) -> QString& { return c.BOOTCFG1; },          // 0x08
    [](NonMainConfig& c) -> QString& { return c.PWDDEBUGLOCK[0]; },   // 0x0C
    [](NonMainConfig& c) -> QString& { return c.PWDDEBUGLOCK[1]; },   // 0x10
    [](NonMainConfig& c) -> QString& { return c.PWDDEBUGLOCK[2]; },   // 0x14
    [](NonMainConfig& c) -> QString& { return c.PWDDEBUGLOCK[3]; },   // 0x18
    [](NonMainConfig& c) -> QString& { return c.BOOTCFG2; },          // 0x1C
    [](NonMainConfig& c) -> QString& { return c.BOOTCFG3; },          // 0x20
    [](NonMainConfig& c) -> QString& { return c.PWDMASSERASE[0]; },   // 0x24
    [](NonMainConfig& c) -> QString& { return c.PWDMASSERASE[1]; },   // 0x28
    [](NonMainConfig& c) -> QString& { return c.PWDMASSERASE[2]; },   // 0x2C
    [](NonMainConfig& c) -> QString& { return c.PWDMASSERASE[3]; },   // 0x30
    [](NonMainConfig& c) -> QString& { return c.PWDFACTORYRESET[0]; },  // 0x34
    [](NonMainConfig& c) -> QString& { return c.PWDFACTORYRESET[1]; },  // 0x38
    [](NonMainConfig& c) -> QString& { return c.PWDFACTORYRESET[2]; },  // 0x3C
    [](NonMainConfig& c) -> QString& { return c.PWDFACTORYRESET[3]; },  // 0x40
    [](NonMainConfig& c) -> QString& { return c.FLASHSWP0; },         // 0x44
    [](NonMainConfig& c) -> QString& { return c.FLASHSWP1; },         // 0x48
    [](NonMainConfig& c) -> QString& { return c.BOOTCFG4; },          // 0x4C
    [](NonMainConfig& c) -> QString& { return c.APPCRCSTART; },       // 0x50
    [](NonMainConfig& c) -> QString& { return c.APPCRCLEN; },         // 0x54
    [](NonMainConfig& c) -> QString& { return c.APPCRC; },            // 0x58
};

// An entry's index times 4 is its offset, so the order is the layout itself. The BSL password
// takes entries 4 to 11, offsets 0x10 to 0x2F, and the CRC follows the last entry at 0x54.
const std::vector<Field> kBslLayout = {
    [](NonMainConfig& c) -> QString& { return c.BSLCONFIGID; },   // 0x00
    [](NonMainConfig& c) -> QString& { return c.BSLPINCFG0; },    // 0x04
    [](NonMainConfig& c) -> QString& { return c.BSLPINCFG1; },    // 0x08
    [](NonMainConfig& c) -> QString& { return c.BSLCONFIG0; },    // 0x0C
    [](NonMainConfig& c) -> QString& { return c.BSLPW[0]; },      // 0x10
    [](NonMainConfig& c) -> QString& { return c.BSLPW[1]; },      // 0x14
    [](NonMainConfig& c) -> QString& { return c.BSLPW[2]; },      // 0x18
    [](NonMainConfig& c) -> QString& { return c.BSLPW[3]; },      // 0x1C
    [](NonMainConfig& c) -> QString& { return c.BSLPW[4]; },      // 0x20
    [](NonMainConfig& c) -> QString& { return c.BSLPW[5]; },      // 0x24
    [](NonMainConfig& c) -> QString& { return c.BSLPW[6]; },      // 0x28
    [](NonMainConfig& c) -> QString& { return c.BSLPW[7]; },      // 0x2C
    [](NonMainConfig& c) -> QString& { return c.BSLPLUGINCFG; },  // 0x30
    [](NonMainConfig& c) -> QString& { return c.BSLPLUGINHOOK[NonMainConfig::PLUGIN_INIT]; },      // 0x34
    [](NonMainConfig& c) -> QString& { return c.BSLPLUGINHOOK[NonMainConfig::PLUGIN_RECEIVE]; },   // 0x38
    [](NonMainConfig& c) -> QString& { return c.BSLPLUGINHOOK[NonMainConfig::PLUGIN_TRANSMIT]; },  // 0x3C
    [](NonMainConfig& c) -> QString& { return c.BSLPLUGINHOOK[NonMainConfig::PLUGIN_DEINIT]; },    // 0x40
    [](NonMainConfig& c) -> QString& { return c.PATCHHOOKID; },   // 0x44
    [](NonMainConfig& c) -> QString& { return c.SBLADDRESS; },    // 0x48
    [](NonMainConfig& c) -> QString& { return c.BSLAPPVER; },     // 0x4C
    [](NonMainConfig& c) -> QString& { return c.BSLCONFIG1; },    // 0x50
};

// Gives every word of a layout its own value, tagged with its structure and offset, and returns
// the structure's expected bytes, CRC included.
QByteArray fillDistinct(NonMainConfig& config, const std::vector<Field>& layout, quint32 tagBits)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // The offset goes into the second byte: entry 19 of the BCR layout is at 0x4C and gets
        // 0xB0004C5A. Two swapped words, or a word in the wrong structure, therefore change the
        // expected bytes.
        const quint32 value = tagBits | quint32(i * 4) << 8 | 0x5A;
        layout[i](config) = QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
        char le[4];
        // Flash holds the low byte first on every host, so the conversion is explicit and not a
        // copy of the integer's memory.
        qToLittleEndian(value, le);
        bytes.append(le, 4);
    }
    char crc[4];
    // The CRC is taken over the words alone, before its own four bytes are appended.
    qToLittleEndian(crc32(bytes), crc);
    return bytes.append(crc, 4);
}

// Each line is closed by a line break, the last one included, because the files are compared byte
// for byte.
QByteArray lines(const QStringList& lines)
{
    return (lines.join(kLineBreak) + kLineBreak).toLatin1();
}

// The start-up record with the shipped default password word.
const QStringList kStartUpImage = {
    "@41c00000",
    "01 00 00 00 BB AA BB AA BB AA BB AA 15 9C 3D 7A",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A FF FF BB AA",
    "BB AA BB AA 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "15 9C 3D 7A FF FF FF FF FF FF FF FF FF FF FF FF",
    "FF FF FF FF FF FF FF FF FF FF FF FF 16 A3 49 9A",
    "@41c00100",
    "01 00 00 00 17 02 18 02 01 03 02 03 93 12 FF FF",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
    "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
    "FF FF 48 00 8C EB 68 95 ",
    "q",
};
// The password file holds the eight BSLPW words only, 32 bytes in two rows of 16; the three BCR
// password groups do not appear in it.
const QStringList kStartUpPassword = {
    "@password",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A",
    "q",
};

TEST(NonMainWriter, LaysOutEveryWordAtItsOffsetAndClosesEachStructureWithItsCrc)
{
    NonMainConfig config;
    // Both layouts are filled before anything is built, since one call lays out both structures
    // from the same record.
    const QByteArray bcr = fillDistinct(config, kBcrLayout, 0xB0000000);
    const QByteArray bsl = fillDistinct(config, kBslLayout, 0x5E000000);
    const NonMainStructures structures = buildStructures(config);
    // Comparing spaced hexadecimal text makes a failure show which byte, and so which offset, is
    // wrong.
    EXPECT_EQ(structures.bcr.toHex(' '), bcr.toHex(' '));
    EXPECT_EQ(structures.bsl.toHex(' '), bsl.toHex(' '));
    // 23 words and a CRC make 96 bytes; 21 words and a CRC make 88.
    ASSERT_EQ(structures.bcr.size(), 96);
    ASSERT_EQ(structures.bsl.size(), 88);
    // The password is a slice of the finished BSL structure, so the two files cannot disagree
    // about it.
    EXPECT_EQ(structures.password(), bsl.mid(0x10, 32));
}

// The expected text is written out by hand and not computed, so it also catches a change that the
// CRC and layout helpers of the other tests would follow. The comparison is made as text to keep a
// failure readable.
TEST(NonMainWriter, StartUpRecordGivesTheKnownFilesByteForByte)
{
    const NonMainStructures structures = buildStructures(NonMainConfig());
    EXPECT_EQ(QString::fromLatin1(imageFileContent(structures)), QString::fromLatin1(lines(kStartUpImage)));
    EXPECT_EQ(QString::fromLatin1(passwordFileContent(structures)), QString::fromLatin1(lines(kStartUpPassword)));
}

TEST(NonMainWriter, ImageLinesKeepTheirShapeForAnyWords)
{
    // Mixed-case input words come out as upper-case digits; line 8 is always the BSL address.
    NonMainConfig config;
    config.BOOTCFG0 = QStringLiteral("0x0000abcd");
    config.BSLCONFIG1 = QStringLiteral("0X12345678");
    const QStringList image = QString::fromLatin1(imageFileContent(buildStructures(config))).split(kLineBreak);
    // The break after the last line yields one more, empty element when the text is split.
    ASSERT_EQ(image.size(), 16);  // 15 lines, each closed by a line break
    EXPECT_EQ(image.last(), QString());
    EXPECT_EQ(image[1].left(12), "01 00 00 00 ");
    // BOOTCFG0 is the second word of the first data row, and four bytes of three characters stand
    // before it, hence position 12.
    EXPECT_EQ(image[1].mid(12, 12), "CD AB 00 00 ");
    EXPECT_EQ(image[7], "@41c00100");
    // Element 13 is the sixth BSL row. Five rows of 16 bytes precede it, so it starts at 0x50 with
    // BSLCONFIG1.
    EXPECT_EQ(image[13].left(12), "78 56 34 12 ");
    // The short row keeps the blank after its last byte: 8 times 3 is 24. A full row has none
    // after its sixteenth byte, which makes 47.
    EXPECT_EQ(image[13].size(), 24);
    for (int line : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12})
        EXPECT_EQ(image[line].size(), 47) << line;
}

// A password word belongs to one structure, so the other must come out identical, its CRC
// included.
TEST(NonMainWriter, OneBslPasswordWordChangesOnlyTheBslCrcAndThePassword)
{
    const NonMainStructures before = buildStructures(NonMainConfig());
    NonMainConfig config;
    config.BSLPW[3] = QStringLiteral("0x12345678");
    const NonMainStructures after = buildStructures(config);
    EXPECT_EQ(after.bcr, before.bcr);
    // BSLPW[3] stands at 0x10 plus 3 times 4, which is 0x1C.
    EXPECT_EQ(after.bsl.mid(0x1C, 4), QByteArray::fromHex("78563412"));
    // The CRC is pinned as a literal, so this check does not depend on the crc32 function that the
    // writer's expected bytes use elsewhere.
    EXPECT_EQ(after.bsl.mid(0x54, 4), QByteArray::fromHex("185e4687"));  // CRC 0x87465E18
    EXPECT_NE(after.password(), before.password());
    // Within the password the same word stands at 12, because the slice begins at 0x10.
    EXPECT_EQ(after.password().mid(12, 4), QByteArray::fromHex("78563412"));
}

// Words are plain strings that code can set to anything, so buildStructures has to check each one
// while it composes. It throws and names the register, before there is any content to write.
TEST(NonMainWriter, AWordThatIsNoWordTextStopsBeforeAnyFile)
{
    NonMainConfig config;
    config.APPCRCLEN = QStringLiteral("0x123");
    try {
        buildStructures(config);
        FAIL() << "no failure";
    } catch (const Error& failure) {
        EXPECT_TRUE(failure.message().contains("APPCRCLEN")) << failure.message().toStdString();
    }
}

// The record and the log live for a whole test: generation changes config.version, and log lines
// add up until a test clears them.
class GenerateFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString output() const { return dir.path(); }
    QString pathOf(const QString& name) const { return dir.filePath(name); }
    NonMainConfig config;
    RecordingLogSink log;
};

TEST_F(GenerateFiles, WritesBothFilesNamedAfterTheVersionAndLogsTwoGreenLines)
{
    // An empty version is allowed and leaves the underscore in place, as in BSL_Password_.txt.
    for (const QString& version : {QStringLiteral("v1"), QString()}) {
        SCOPED_TRACE(version.toStdString());
        log.clear();
        generateNonMainFiles(config, version, output(), log);
        // Generating also stores the version in the record, which is why the record is passed as a
        // changeable argument.
        EXPECT_EQ(config.version, version);
        EXPECT_EQ(test::readFile(pathOf("Non_main_flash_firmware_" + version + ".txt")), lines(kStartUpImage));
        EXPECT_EQ(test::readFile(pathOf("BSL_Password_" + version + ".txt")), lines(kStartUpPassword));
        EXPECT_EQ(log.lines(),
                  (std::vector<LogLine>{{"-----Generate Non_main_flash_firmware_" + version + ".txt -----\n", tag::pass_s},
                                        {"-----Generate BSL_Password_" + version + ".txt -----\n", tag::pass_s}}));
    }
    // Two versions with two files each.
    EXPECT_EQ(QDir(output()).entryList(QDir::Files).size(), 4);  // no temporary file left behind
}

TEST_F(GenerateFiles, GeneratingAgainReplacesBothFiles)
{
    generateNonMainFiles(config, QStringLiteral("v2"), output(), log);
    // Changing one word between the runs makes the old and new content differ; otherwise a second
    // run that wrote nothing would pass.
    config.BSLPW[0] = QStringLiteral("0x00000000");
    generateNonMainFiles(config, QStringLiteral("v2"), output(), log);
    // Reads just far enough for the first password word: 9 characters of "@password", the line
    // break, and 11 for four bytes.
    EXPECT_EQ(test::readFile(pathOf("BSL_Password_v2.txt")).left(9 + kLineBreak.size() + 11),
              ("@password" + kLineBreak + "00 00 00 00").toLatin1());
    EXPECT_EQ(test::readFile(pathOf("Non_main_flash_firmware_v2.txt")),
              imageFileContent(buildStructures(config)));
    // Each successful run logs two lines, and the log was not cleared in between.
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(GenerateFiles, AFailureWritesNothingLogsNothingAndKeepsTheOlderPair)
{
    generateNonMainFiles(config, QStringLiteral("v1"), output(), log);
    const QByteArray oldImage = test::readFile(pathOf("Non_main_flash_firmware_v1.txt"));
    config.BSLPW[0] = QStringLiteral("0x00000000");
    QDir(output()).mkdir(QStringLiteral("BSL_Password_v3.txt"));  // a folder in the password file's way
    QTemporaryDir elsewhere;
    const QString fileAsFolder = elsewhere.filePath("Output");
    test::writeFile(fileAsFolder, "a file where the output folder is named");

    struct Case {
        QString folder, version, reason;
        QString shown = {};  // how the message quotes the version, when the case pins it
    };
    const std::vector<Case> cases = {
        {output() + "/missing", "v1", "does not exist"},
        {fileAsFolder, "v1", QDir::toNativeSeparators(fileAsFolder) + " is a file, not a folder"},
        {output(), "../v1", "path separator"},
        {output(), "sub/v1", "path separator"},
        {output(), "sub\\v1", "path separator", "version \"sub\\\\v1\" must"},
        {output(), "v..1", "path separator"},
        {output(), "v3", "is a folder, not a regular file"},
        {output(), "v1\nv2", "control character"},
        {output(), "v\x1b[31m", "control character", "version \"v\\x1b[31m\" must"},
        {output(), QString::fromLatin1("v\0" "1", 3), "control character"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        log.clear();
        try {
            generateNonMainFiles(config, c.version, c.folder, log);
            ADD_FAILURE() << "no failure";
        } catch (const Error& failure) {
            const QString message = failure.message();
            EXPECT_TRUE(message.contains(c.reason)) << message.toStdString();
            EXPECT_TRUE(message.contains(c.shown)) << message.toStdString();
            EXPECT_TRUE(message.contains(".txt")) << message.toStdString();
            // The message shows what it quotes: control characters escaped, never raw.
            EXPECT_FALSE(std::any_of(message.begin(), message.end(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; }));
        }
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_EQ(test::readFile(pathOf("Non_main_flash_firmware_v1.txt")), oldImage);
    EXPECT_FALSE(QFile::exists(pathOf("Non_main_flash_firmware_v3.txt")));
    EXPECT_EQ(QDir(output()).entryList(QDir::Files), (QStringList{"BSL_Password_v1.txt", "Non_main_flash_firmware_v1.txt"}));
}

TEST_F(GenerateFiles, AReadOnlyPasswordFileKeepsTheOlderPair)
{
    generateNonMainFiles(config, QStringLiteral("v4"), output(), log);
    const QByteArray oldImage = test::readFile(pathOf("Non_main_flash_firmware_v4.txt"));
    QFile::setPermissions(pathOf("BSL_Password_v4.txt"), QFile::ReadOwner | QFile::ReadUser);
    // Some users, such as root, may write in spite of the permissions. The failure this test needs
    // cannot be produced then, so it is skipped.
    if (QFileInfo(pathOf("BSL_Password_v4.txt")).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    // Makes the new image differ from the old one, so the comparison below can tell whether it was
    // replaced.
    config.BSLPW[0] = QStringLiteral("0x00000000");
    log.clear();
    try {
        generateNonMainFiles(config, QStringLiteral("v4"), output(), log);
        ADD_FAILURE() << "no failure";
    } catch (const Error& failure) {
        EXPECT_TRUE(failure.message().contains("BSL_Password_v4.txt: cannot be written")) << failure.message().toStdString();
    }
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(test::readFile(pathOf("Non_main_flash_firmware_v4.txt")), oldImage);
    // The older pair and nothing else: a run that fails half-way must clear away what it had
    // prepared.
    EXPECT_EQ(QDir(output()).entryList(QDir::Files).size(), 2);
}

// Couples the writer to Get_files, which reads the same files for the download, so a change of
// format on one side fails here.
TEST_F(GenerateFiles, TheDownloadReadsBackWhatItWrites)
{
    // Eight different words, one with lower-case digits, show a wrong order that equal start-up
    // words would hide.
    config.BSLPW = {"0x00112233", "0x44556677", "0x8899AABB", "0xCCDDEEFF", "0x01234567", "0x89abcdef", "0xFEDCBA98", "0x76543210"};
    generateNonMainFiles(config, QStringLiteral("rb"), output(), log);
    const NonMainStructures structures = buildStructures(config);

    Get_files files;
    const QByteArray password = files.get_password(pathOf("BSL_Password_rb.txt"));
    EXPECT_EQ(password.toHex(), structures.bsl.mid(0x10, 32).toHex());
    // 0x00112233 is stored as 33 22 11 00 and 0x44556677 as 77 66 55 44: the bytes turn within a
    // word, while the words keep their order.
    EXPECT_EQ(password.left(8).toHex(), "3322110077665544");

    const TxtImage image = files.get_firmware(pathOf("Non_main_flash_firmware_rb.txt"));
    // The start address is that of the first block, so for this image it is the BCR structure's.
    EXPECT_EQ(files.get_app_start(image), "0x41c00000");
    // The lines of the image keep their line feed, which an exact comparison has to include.
    EXPECT_TRUE(image.contains("@41c00100\n"));
    EXPECT_EQ(image.last(), "q\n");
    // The last BSL line is read with its eight bytes: BSLCONFIG1 and the CRC.
    const QString lastBytes = QString::fromLatin1(structures.bsl.mid(0x50, 8).toHex(' ').toUpper());
    // Compares only the beginning of a line, so what follows the eight bytes, such as the trailing
    // blank, does not matter.
    EXPECT_TRUE(std::any_of(image.begin(), image.end(), [&](const QString& line) {
        return line.startsWith(lastBytes);
    })) << image.join("").toStdString();
}

}  // namespace
}  // namespace pellidor
