// Reading TXT images and password files.
#include "bootloader/image_packets.h"
#include "common/error.h"
#include "common/text_file.h"
#include "support/image_test_support.h"
#include "txt_image/get_files.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>

namespace pellidor {
namespace {
using pellidor::test::fullLine;
using pellidor::test::imageText;

// Writes small text files, runs them through a Get_files object and checks the lines, addresses,
// password bytes and errors that come back. Images go in two steps: get_firmware turns the file
// into a list of lines, filled and with a restart line added, and that list is handed to
// get_app_start and get_app_end, so their results depend on the first step. get_password returns
// the bytes and also leaves them in password1, which lasts until a later call replaces or clears
// it. Failure cases catch Error and search its message.
QString ff(int count)
{
    // Each FF brings its blank in front, so the result can directly follow the last digit of a
    // short line; an empty line, once filled, therefore starts with a blank.
    return QStringLiteral(" FF").repeated(count);
}

// gtest builds a new fixture for each test, but the cases looped over inside one test share the
// reader and whatever the last case left in password1.
class GetFilesTest : public ::testing::Test {
protected:
    test::ScratchFiles files;
    Get_files reader;

    // Writes under the same name each time, so a case replaces the file of the one before and
    // messages can be matched against a fixed "image.txt".
    TxtImage firmware(const QString& text) { return reader.get_firmware(files.write("image.txt", text)); }
};

TEST_F(GetFilesTest, ShortDataLinesAreFilledWithFfToSixteenBytes)
{
    const QString full = fullLine(0);
    const QString fullWithoutBlank = full.left(47) + u'\n';
    const QString seventeen = QStringLiteral("00 ").repeated(17) + u'\n';
    // Three bytes get thirteen FF, and an empty or blank line gets sixteen. A line filled this way
    // loses its trailing blank and CR, while lines of sixteen or seventeen bytes keep their text,
    // with or without the last blank.
    const struct {
        const char* name;
        QString line;
        QString passedOn;
    } cases[] = {
        {"full with blank after the 16th byte", full, full},
        {"full without that blank", fullWithoutBlank, fullWithoutBlank},
        {"three bytes", "01 02 03\n", "01 02 03" + ff(13) + "\n"},
        {"three bytes and a blank", "01 02 03 \n", "01 02 03" + ff(13) + "\n"},
        {"three bytes, CR LF", "01 02 03\r\n", "01 02 03" + ff(13) + "\n"},
        {"fifteen bytes", "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n",
         "01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F FF\n"},
        {"empty", "\n", ff(16) + "\n"},
        {"only blanks", "   \t\n", ff(16) + "\n"},
        {"seventeen bytes", seventeen, seventeen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TxtImage image = firmware("@4000\n" + c.line + "q\n");
        // The four are the address line, the data line, the restart line that get_firmware inserts
        // and the end line. ASSERT, because image[1] is read next.
        ASSERT_EQ(image.size(), 4);
        EXPECT_EQ(image[1], c.passedOn);
    }
}

TEST_F(GetFilesTest, RestartLineIsInsertedSixteenBytesAfterTheStart)
{
    // The start keeps the digits as written, with 0x for the @ and a trailing blank dropped. The
    // inserted address is computed, so it has lower-case digits and no leading zeros: 0xabcDEF0 +
    // 0x10 gives abcdf00.
    const struct {
        QString first;
        QString start;
        QString inserted;
    } cases[] = {
        {"@00004000", "0x00004000", "@4010\n"},
        {"@4000 ", "0x4000", "@4010\n"},
        {"@00010000", "0x00010000", "@10010\n"},
        {"@abcDEF0", "0xabcDEF0", "@abcdf00\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const TxtImage image = firmware(c.first + "\r\n" + fullLine(0) + fullLine(16) + "q");
        EXPECT_EQ(image, (TxtImage{c.first + "\n", fullLine(0), c.inserted, fullLine(16), "q"}));
        EXPECT_EQ(reader.get_app_start(image), c.start);
    }
}

TEST_F(GetFilesTest, ImagesTooShortOrWithoutStartAddressGetNoRestartLine)
{
    // Without data the end equals the start. Without an address line there is no start, and the
    // end is counted from 0: two lines of sixteen bytes give 0x20. An empty file gives empty
    // strings for both.
    const struct {
        QString text;
        TxtImage image;
        QString start;
        QString end;
    } cases[] = {
        {"@8000\nq\n", {"@8000\n", "q\n"}, "0x8000", "0x8000"},
        {"", {}, "", ""},
        {fullLine(0) + fullLine(16) + "q\n", {fullLine(0), fullLine(16), "q\n"}, "", "0x20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const TxtImage image = firmware(c.text);
        EXPECT_EQ(image, c.image);
        EXPECT_EQ(reader.get_app_start(image), c.start);
        EXPECT_EQ(reader.get_app_end(image), c.end);
    }
}

TEST_F(GetFilesTest, ImageWithShortLastLineAsTheDownloadSeesIt)
{
    QString text = QStringLiteral("@00004000\n");
    // Twenty full lines fill 0x140 bytes, 0x4000 to 0x413f, so the short line after them starts at
    // 0x4140.
    for (int i = 0; i < 20; ++i)
        text += fullLine(16 * i);
    const TxtImage image = firmware(text + "A0 A1 A2 A3 A4\nq\n");

    ASSERT_EQ(image.size(), 24);
    EXPECT_EQ(image[0], "@00004000\n");
    EXPECT_EQ(image[1], fullLine(0));
    EXPECT_EQ(image[2], "@4010\n");
    // From the second data line on, the address line and the restart line both come before, hence
    // the shift by two.
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(image[i + 2], fullLine(16 * i)) << i;
    EXPECT_EQ(image[22], "A0 A1 A2 A3 A4" + ff(11) + "\n");
    EXPECT_EQ(image[23], "q\n");
    EXPECT_EQ(reader.get_app_start(image), "0x00004000");
    // The filled short line is programmed at 0x4140..0x414f, so the erase must reach 0x4150.
    EXPECT_EQ(reader.get_app_end(image), "0x4150");
}

// The end address is one past the highest byte that the image's data lines fill.
TEST_F(GetFilesTest, EndAddressCoversEveryProgrammedByte)
{
    QString blockOf3;
    for (int i = 0; i < 3; ++i)
        blockOf3 += fullLine(16 * i);
    QString blockOf3WithoutBlank;
    for (int i = 0; i < 3; ++i)
        blockOf3WithoutBlank += fullLine(16 * i).left(47) + u'\n';
    // 40 lines are 0x280 bytes, so 0x12000 ends at 0x12280. An empty line counts as sixteen bytes:
    // three lines, it and three more make 0x70. The highest end wins, not the last block's, and
    // data after the end line counts too, giving 0x9010.
    const struct {
        const char* name;
        QString text;
        QString end;
    } cases[] = {
        {"one block of 40 full lines", imageText("12000", 40), "0x12280"},
        {"one full line", imageText("00004000", 1), "0x4010"},
        {"short last line", "@4000\n" + blockOf3 + "01\nq\n", "0x4040"},
        {"full lines without the last blank", "@4000\n" + blockOf3WithoutBlank + "q\n", "0x4030"},
        {"empty line among the data", "@4000\n" + blockOf3 + "\n" + blockOf3 + "q\n", "0x4070"},
        {"second block higher", "@4000\n" + blockOf3 + "@8000\n" + blockOf3 + "01 02\nq\n", "0x8040"},
        {"earlier block higher", "@8000\n" + blockOf3 + "@4000\n" + blockOf3 + "q\n", "0x8030"},
        {"data after the end line", "@4000\n" + blockOf3 + "q\n@9000\n01\n", "0x9010"},
        {"upper-case address", "@ABCD0\n" + blockOf3 + "q\n", "0xabd00"},
        {"no end line", "@4000\n" + blockOf3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reader.get_app_end(firmware(c.text)), c.end);
    }
}

TEST_F(GetFilesTest, UnreadableOrMalformedImagesFailNamingFileAndLine)
{
    // The messages are fragments to search for. The address rows cover a wrong digit, no digits
    // and a value that needs 33 bits. A line of 129 bytes is refused although seventeen pass, so
    // sixteen is not the limit for a line.
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        {"start address not hex", "@40G0\n" + fullLine(0) + "q\n", "image.txt line 1: address \"40G0\""},
        {"start address empty", "@ \n" + fullLine(0) + "q\n", "image.txt line 1: address \"\""},
        {"start address past 32 bits", "@100004000\n" + fullLine(0) + "q\n", "image.txt line 1: address \"100004000\""},
        {"later address not hex", "@4000\n" + fullLine(0) + "@80x0\n" + fullLine(0) + "q\n", "image.txt line 3"},
        {"data byte not hex", "@4000\n01 0G\nq\n", "image.txt line 2: \"01 0G\" is not"},
        {"data bytes without blanks", "@4000\n" + fullLine(0) + "0102\nq\n", "image.txt line 3: \"0102"},
        {"a password file", "@password\n" + fullLine(0) + fullLine(0) + "q\n",
         "image.txt is a password file, not an image (its line 1 is a password file's \"@password\" line); no line "
         "of it is shown"},
        {"more bytes than a packet holds", "@4000\n" + QStringLiteral("00 ").repeated(129) + "\nq\n",
         "image.txt line 2: 129 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            firmware(c.text);
            // Reached only when nothing was thrown. ADD_FAILURE records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
    }
    for (const QString& path : {files.path() + "/missing.txt", files.path()}) {
        SCOPED_TRACE(path.toStdString());
        try {
            reader.get_firmware(path);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
}

TEST_F(GetFilesTest, EndAddressRefusesAnAddressLineThatIsNotHex)
{
    // The list is written out by hand, because get_firmware refuses such an address line itself
    // and would not let it reach get_app_end.
    EXPECT_THROW(reader.get_app_end({"@4000\n", fullLine(0), "@xyz\n", "q\n"}), Error);
}

const QString kHalf1 = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
const QString kHalf2 = "01 23 45 67 89 ab cd ef fe dc ba 98 76 54 32 10";

QByteArray password()
{
    return QByteArray::fromHex((kHalf1 + kHalf2).toLatin1());
}

TEST_F(GetFilesTest, PasswordIsTheThirtyTwoBytesOfTheTwoLinesAfterTheMarker)
{
    const QString all32 = kHalf1 + " " + kHalf2;
    // The two lines after the marker must together give 32 bytes: 16+16 or 32+0 will do, while
    // 15+16 = 31 gives an empty result and no error. A second marker is passed over. Lines before
    // the marker or after the second half are not parsed, so "zz" does no harm there.
    const struct {
        const char* name;
        QString text;
        QByteArray result;
    } cases[] = {
        {"16 and 16", "@password\n" + kHalf1 + "\n" + kHalf2 + "\nq\n", password()},
        {"32 and an empty line", "@password\n" + all32 + "\n\nq\n", password()},
        {"32 and the end of the file", "@password\n" + all32, password()},
        {"digits without blanks, CR LF", "@password\r\n" + QString(kHalf1).remove(' ') + "\r\n  " + kHalf2 + "  \r\nq\r\n",
         password()},
        {"lines before the marker", "@4000\nzz not hex\n@password\n" + kHalf1 + "\n" + kHalf2 + "\nq\n", password()},
        {"longer marker", "@password file 2\n" + kHalf1 + "\n" + kHalf2 + "\nq\n", password()},
        {"second marker between the lines", "@password\n" + kHalf1 + "\n@password\n" + kHalf2 + "\nq\n", password()},
        {"15 and 16", "@password\n" + kHalf1.left(44) + "\n" + kHalf2 + "\nq\n", {}},
        {"16 and the end of the file", "@password\n" + kHalf1 + "\n", {}},
        {"16, 16 and more on a third line", "@password\n" + kHalf1 + "\n" + kHalf2 + "\nzz\n", password()},
        {"no marker", kHalf1 + "\n" + kHalf2 + "\nq\n", {}},
        {"marker not at the line's start", " @password\n" + kHalf1 + "\n" + kHalf2 + "\nq\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray result = reader.get_password(files.write("password.txt", c.text));
        EXPECT_EQ(result.toHex(), c.result.toHex());
        // password1 must follow the result even when that is empty: the "15 and 16" row comes
        // after a good one, whose password may not stay behind.
        EXPECT_EQ(reader.password1, result);
    }
}

TEST_F(GetFilesTest, PasswordLineNotInHexDigitPairsFailsAndForgetsTheLastPassword)
{
    // A malformed line throws, unlike a wrong total. The end line right after 32 bytes is taken as
    // the second password line and fails on its q. The split pair leaves the number of digits
    // right, so the blank alone causes the refusal. U+00A0 looks like a blank but does not count
    // as one.
    const struct {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        {"32 bytes followed by the end line", "@password\n" + kHalf1 + " " + kHalf2 + "\nq\n",
         "password.txt line 3 is not a run of hexadecimal digit pairs: character 1 is not a hexadecimal digit"},
        {"odd number of digits", "@password\n" + kHalf1 + " 0\n" + kHalf2 + "\n", "password.txt line 2"},
        {"pair split by a blank", "@password\n0 0" + kHalf1.mid(2) + "\n" + kHalf2 + "\n", "password.txt line 2"},
        {"not a digit", "@password\n" + kHalf1 + "\n" + kHalf2.left(45) + "x\n", "password.txt line 3"},
        {"a character outside ASCII between the pairs", "@password\n" + kHalf1 + QChar(0xA0) + "\n" + kHalf2 + "\n",
         "password.txt line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads a good password in each pass, so that an empty password1 at the end shows that the
        // failed read cleared it.
        reader.get_password(files.write("password.txt", "@password\n" + kHalf1 + "\n" + kHalf2 + "\nq\n"));
        ASSERT_EQ(reader.password1.size(), 32);
        try {
            reader.get_password(files.write("password.txt", c.text));
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_TRUE(e.message().contains(c.message)) << e.message().toStdString();
        }
        EXPECT_TRUE(reader.password1.isEmpty());
    }
    EXPECT_THROW(reader.get_password(files.path() + "/missing.txt"), Error);
    EXPECT_TRUE(reader.password1.isEmpty());
}

// A password line is a secret even when it is malformed: the message tells where and what, but
// shows none of its bytes.
TEST_F(GetFilesTest, PasswordMessagesNeverShowTheFilesBytes)
{
    // Fifteen pairs make 44 characters, so what a case adds after a blank begins at character 46,
    // counted from 1.
    const QString secret = "A1 B2 C3 D4 E5 F6 A7 B8 C9 D0 E1 F2 A3 B4 C5";
    const struct {
        const char* name;
        QString line;
        QString fault;
    } cases[] = {
        {"a character that is no digit", secret + " G6", "character 46 is not a hexadecimal digit"},
        {"a lone digit", secret + " 6", "the digit at character 46 has no second digit to pair with"},
        {"a pair split by a blank", secret + " 6 F", "the digit at character 46 has no second digit to pair with"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            reader.get_password(files.write("password.txt", "@password\n" + kHalf1 + "\n" + c.line + "\nq\n"));
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            const QString message = e.message();
            EXPECT_TRUE(message.contains("password.txt line 3 is not a run of hexadecimal digit pairs: " + c.fault))
                << message.toStdString();
            // A letter followed by a digit cannot turn up in words such as "character" or numbers
            // such as 46. Case is ignored so that a lower-cased copy would be found too.
            for (const QString& pair : secret.split(u' '))
                EXPECT_FALSE(message.contains(pair, Qt::CaseInsensitive)) << message.toStdString();
        }
    }
}

// A bad line is quoted as it stands in the file, shortened and with every byte that is not
// printable ASCII escaped, so that the message stays one short line of plain text.
TEST_F(GetFilesTest, ImageMessagesQuoteTheBadLineShortAndEscaped)
{
    const QString longLine = QStringLiteral("00 ").repeated(700000) + "ZZ";
    // The length is counted after escaping, and an escape is not split: the first quote stops at
    // 14 characters, as the NUL's four would make 18. The address is quoted without its trailing
    // tab; its literal is in two pieces because \x1b would otherwise take the following 00 into
    // the same escape.
    const struct {
        const char* name;
        QString line;
        QString quote;
    } cases[] = {
        // A line of bytes may be a line of password bytes: 16 characters of it at most.
        {"control bytes and a NUL", QStringLiteral("01 \x1b[31m 02") + QChar(0) + " 03 \\ " + QChar(0xE9),
         "line 2: \"01 \\x1b[31m 02\u2026\" is not a line of hexadecimal bytes"},
        {"a short line, not filled with FF", "01 0G", "line 2: \"01 0G\" is not"},
        {"a 2 MB line", longLine, "line 2: \"00 00 00 00 00 0" + QString(QChar(0x2026)) + "\" is not"},
        {"an address", "@40\x1b" "00\t", "line 2: address \"40\\x1b00\" is not"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            firmware("@4000\n" + c.line + "\n" + fullLine(0) + "q\n");
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            const QString message = e.message();
            EXPECT_TRUE(message.contains(c.quote)) << message.toStdString();
            EXPECT_LT(message.size(), files.path().size() + 150);
            EXPECT_FALSE(std::any_of(message.begin(), message.end(), [](QChar ch) { return ch < u' ' || ch == u'\x7f'; }));
        }
    }
}

// No file the program reads is near 256 MiB; a larger one is refused without being read whole,
// and a device that has no size as soon as it passes the limit (shown here with a lower one).
TEST_F(GetFilesTest, FilesPastTheSizeLimitAreRefused)
{
    const QString sparse = files.write("huge.txt", QByteArray("@4000\n"));
    {
        QFile file(sparse);
        // One byte over the limit, reached without the test writing 256 MiB itself. ASSERT, since
        // the six bytes written above are far below the limit and would not put it to the test.
        ASSERT_TRUE(file.resize(kMaxFileSize + 1));
    }
    const struct {
        const char* name;
        std::function<void(const QString&)> read;
    } readers[] = {
        {"image", [this](const QString& path) { reader.get_firmware(path); }},
        {"image in one pass", [](const QString& path) { readImagePackets(path); }},
        {"password file", [this](const QString& path) { reader.get_password(path); }},
    };
    for (const auto& r : readers) {
        SCOPED_TRACE(r.name);
        try {
            r.read(sparse);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), sparse + " is larger than 256 MiB, more than any file the program reads");
        }
    }
    if (QFile::exists("/dev/zero")) {
        try {
            // This device never ends, so the read has to stop by its own count; 1 << 20 is the 1
            // MiB that the message names.
            readWholeFile("/dev/zero", 1 << 20);
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), "/dev/zero is larger than 1 MiB, more than any file the program reads");
        }
    }
}

}  // namespace
}  // namespace pellidor
