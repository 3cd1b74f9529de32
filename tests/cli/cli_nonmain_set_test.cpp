// pellidor-cli nonmain --set, run as a program: dialog inputs set by name across both structures,
// their messages, and the words and CRCs in the generated image.
#include "bootloader/crc32.h"
#include "support/test_support.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include "cli_run.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {


// The bytes under each "@" address line of a TXT image, by address text.
std::map<QString, QByteArray> imageSections(const QByteArray& image)
{
    // Lines ahead of the first "@" line are filed under the empty address, and an address that
    // occurs twice has its bytes joined in one entry. The closing "q" is no data and is dropped.
    std::map<QString, QByteArray> sections;
    QString address;
    for (const QString& line : QString::fromLatin1(image).split(QRegularExpression("\r\n|\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith('@'))
            address = line.mid(1);
        else if (line != "q")
            sections[address] += QByteArray::fromHex(line.toLatin1());
    }
    return sections;
}

// The four bytes as the image stores a word, least significant first: 0x02190216 becomes 16 02 19
// 02.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// One run sets inputs of both structures, then the generated image is read back word by word, so
// both the route from a name to its field and the byte order are checked.
TEST(CliNonMainSet, EditsAcrossBothStructuresReachTheImage)
{
    QTemporaryDir work;
    QDir(work.path()).mkdir("out");
    // The last word differs in all four bytes, so a reversed or misplaced word cannot pass the
    // checks on the image and on the password file.
    const QStringList bslPassword = {"0x00000001", "0x00000002", "0x00000003", "0x00000004",
                                     "0x00000005", "0x00000006", "0x00000007", "0xA0B0C0D0"};
    const CliRun run = runCli({"nonmain", "--output", "out",
                               "--family", "NUVRAPxxxx",
                               "--set", "DEBUGACCESS=enabled_Password",
                               "--set", "APPCRCLEN=0x400",
                               "--set=PWDDEBUGLOCK=0x11111111,0x22222222,0x33333333,0x44444444",
                               "--set", "BSLIVK_PAD_NUM=28",
                               "--set", "UARTTX_PAD_NUM=25",
                               "--set", "PLUGINTYPE=UART",
                               "--set", "BSLPW=" + bslPassword.join(','),
                               "--set", "ALERTACTION=disable the BSL"},
                              work.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Each step prints one line, in the order of the options. The line names the word that the
    // input belongs to, not the input: BSLIVK_PAD_NUM reports BSLCONFIG0, and ALERTACTION reports
    // BSLCONFIG1.
    EXPECT_EQ(run.out, "Device family changed to NUVRAPxxxx.\n"
                       "BOOTCFG0 configuration finished.\n"
                       "APPCRCLEN configuration finished.\n"
                       "PWDDEBUGLOCK configuration finished.\n"
                       "BSLCONFIG0 configuration finished.\n"
                       "BSLPINCFG0 configuration finished.\n"
                       "BSLPLUGINCFG configuration finished.\n"
                       "BSLPW configuration finished.\n"
                       "BSLCONFIG1 configuration finished.\n"
                       "-----Generate Non_main_flash_firmware_v1.txt -----\n"
                       "-----Generate BSL_Password_v1.txt -----\n");

    std::map<QString, QByteArray> sections = imageSections(test::readFile(work.filePath("out/Non_main_flash_firmware_v1.txt")));
    const QByteArray bcr = sections["41c00000"];
    const QByteArray bsl = sections["41c00100"];
    // 96 bytes are 24 words and 88 bytes are 22, the last word of each being the CRC. A wrong size
    // ends the test here, because the offsets used below would then mean nothing.
    ASSERT_EQ(bcr.size(), 96);
    ASSERT_EQ(bsl.size(), 88);

    struct Word {
        const char* name;
        // Only a reference: the arrays bcr and bsl must outlive the table, which they do as locals
        // declared before it.
        const QByteArray& structure;
        int index;  // word position in its structure
        quint32 value;
    };
    // The expected words follow from the inputs: pad 28 is 0x1C and shows in the low byte 0x9C of
    // BSLCONFIG0, and pad 25 is 0x19 in the third byte of BSLPINCFG0. The password starts at word
    // 4, so its word 7 is at 11. No option names FLASHSWP0, whose word must stay all ones.
    const std::vector<Word> words = {
        {"BOOTCFG0", bcr, 1, 0xAABBCCDD},     {"PWDDEBUGLOCK 0", bcr, 3, 0x11111111},
        {"PWDDEBUGLOCK 3", bcr, 6, 0x44444444}, {"FLASHSWP0", bcr, 17, 0xFFFFFFFF},
        {"APPCRCLEN", bcr, 21, 0x00000400},   {"BSLPINCFG0", bsl, 1, 0x02190216},
        {"BSLCONFIG0", bsl, 3, 0xFFFF129C},   {"BSLPW 7", bsl, 11, 0xA0B0C0D0},
        {"BSLPLUGINCFG", bsl, 12, 0xFFFF1000}, {"BSLCONFIG1", bsl, 20, 0x0048CCDD},
    };
    for (const Word& word : words) {
        SCOPED_TRACE(word.name);
        // The index counts words, so APPCRCLEN at 21 is read from byte 84, the fourth word from
        // the end of its 96 bytes but one before FLASH words would matter.
        EXPECT_EQ(word.structure.mid(4 * word.index, 4), littleEndian(word.value));
    }
    // Each CRC covers everything before it in its own structure, 92 bytes here and 84 below. It is
    // computed from the bytes just read, so it holds only if the program made it after the last
    // edit.
    EXPECT_EQ(bcr.mid(92), littleEndian(crc32(bcr.left(92))));
    EXPECT_EQ(bsl.mid(84), littleEndian(crc32(bsl.left(84))));
    // 0xA0B0C0D0, the last password word, with its least significant byte first.
    EXPECT_TRUE(test::readFile(work.filePath("out/BSL_Password_v1.txt")).contains("D0 C0 B0 A0"));
}

// Runs the same two steps in both orders and compares the one word that both of them write.
TEST(CliNonMainSet, FamilyAndSetApplyInTheOrderGiven)
{
    // A family rewrites BSLCONFIG0 whole: a pad set before it is lost, one set after it stays. An
    // option's value that reads like an option ("--version --family") is a value, not a step.
    struct Case {
        QStringList steps;
        QString out;        // the lines before the two "-----Generate" lines
        quint32 bslconfig0;
    };
    const QString setLine = "BSLCONFIG0 configuration finished.\n";
    const QString familyLine = "Device family changed to NUVRAPxxxx.\n";
    // Pad 28 gives the low byte 0x9C only where --set comes last; otherwise the family's own 0xA8
    // stands. In the third case the first "--family" is used up as the version, and the second is
    // the real option.
    const std::vector<Case> cases = {
        {{"--set", "BSLIVK_PAD_NUM=28", "--family", "NUVRAPxxxx"}, setLine + familyLine, 0xFFFF12A8},
        {{"--family=NUVRAPxxxx", "--set=BSLIVK_PAD_NUM=28"}, familyLine + setLine, 0xFFFF129C},
        {{"--set=BSLIVK_PAD_NUM=28", "--version", "--family", "--family", "NUVRAPxxxx"}, setLine + familyLine,
         0xFFFF12A8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.join(' ').toStdString());
        QTemporaryDir work;
        QDir(work.path()).mkdir("out");
        const CliRun run = runCli(QStringList{"nonmain", "--output", "out"} + c.steps, work.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Including the start of the Generate line in the prefix shows that no further message
        // stands between the steps and the files.
        EXPECT_TRUE(run.out.startsWith(c.out + "-----Generate")) << run.out.toStdString();
        const QDir out(work.path() + "/out");
        // The name is matched by a pattern because the third case has "--family" as its version,
        // so the image is not always called v1.
        const QStringList images = out.entryList({"Non_main_flash_firmware_*.txt"});
        ASSERT_EQ(images.size(), 1);
        const QByteArray bsl = imageSections(test::readFile(out.filePath(images[0])))["41c00100"];
        ASSERT_EQ(bsl.size(), 88);
        // BSLCONFIG0 is word 3 of the structure, bytes 12 to 15.
        EXPECT_EQ(bsl.mid(4 * 3, 4), littleEndian(c.bslconfig0));
    }
}

// A good --set comes first in each run, so an empty folder afterwards shows that the accepted
// change is not written either.
TEST(CliNonMainSet, AValueTheDialogRejectsPrintsItsMessageWritesNothingAndExitsOne)
{
    struct Case {
        QString set;
        QString refusal;  // the dialog's error line
        QString after;    // its other lines
    };
    // Seven commas make eight empty password words, the right count with nothing in them. The
    // SRAMEXISTS case prints its "finished" line even though the value is refused, which is why
    // the other lines have a field of their own.
    const std::vector<Case> cases = {
        {"BCRCONFIGID=0x123", "Input length of BCRCONFIGID is invalid.\n", ""},
        {"BSLPW=,,,,,,,", "Input length of BSLPW is invalid.\n", ""},
        {"FLASHSWP0=0x400", "Input length of FLASHSWP0 is invalid.\n", ""},
        {"SRAMEXISTS=300", "SRAMEXISTS input value invalid in BSLPLUGINCFG.\n", "BSLPLUGINCFG configuration finished.\n"},
        {"TARGETADDR=0x10", "TARGETADDR input value invalid in BSLCONFIG1.\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        QTemporaryDir work;
        QDir(work.path()).mkdir("out");
        const CliRun run = runCli({"nonmain", "--output", "out", "--set", "ID=use", "--set", c.set}, work.path());
        EXPECT_TRUE(QDir(work.path() + "/out").isEmpty());
        EXPECT_EQ(run.exitCode, 1);
        const QString name = c.set.section('=', 0, 0);
        // The error lines on stderr, the others on stdout.
        EXPECT_EQ(run.out, "BSLALTCFG configuration finished.\n" + c.after);
        // Two lines are expected in this order: the dialog's own refusal, then the command's line
        // naming the option that caused it.
        EXPECT_EQ(run.err, c.refusal + "Error: the dialog rejected the value of --set " + name + "; nothing was written.\n");
    }
}

// These are refused with status 2, as wrong usage, while a known input with a bad value gives 1.
TEST(CliNonMainSet, UnknownNamesAndChoicesNotOfferedAreUsageErrors)
{
    // "enabled_password" differs from the accepted "enabled_Password" only in one capital, so
    // choices are matched by case. "BOOTCFG0" has no "=" at all.
    const std::vector<QStringList> sets = {
        {"--set", "NOSUCH=1"},
        {"--set", "APPCRCSTAR=0x00000000"},
        {"--set", "DEBUGACCESS=enabled_password"},
        {"--set", "BOOTCFG0"},
        {"--set", "BSLPLUGINHOOK=0x00000001"},
        {"--set", "SWDP_MODE=disabled", "--set", "READOUTEN=on"},  // nothing applied before the bad one
    };
    for (const QStringList& set : sets) {
        SCOPED_TRACE(set.join(' ').toStdString());
        QTemporaryDir work;
        QDir(work.path()).mkdir("out");
        const CliRun run = runCli(QStringList{"nonmain", "--output", "out"} + set, work.path());
        EXPECT_EQ(run.exitCode, 2);
        // Empty output also shows that the valid SWDP_MODE step of the last case was not carried
        // out, since an applied step prints a line.
        EXPECT_EQ(run.out, QString());
        // The faulty setting is the last argument of each case. For "BOOTCFG0", which has no "=",
        // section returns the whole text.
        EXPECT_TRUE(run.err.contains(set[set.size() - 1].section('=', 0, 0))) << run.err.toStdString();
        EXPECT_TRUE(QDir(work.path() + "/out").isEmpty());
    }
}

}  // namespace
}  // namespace pellidor
