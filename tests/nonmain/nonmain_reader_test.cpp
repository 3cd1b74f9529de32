// Non-main images read back: the writer's shape, both CRC verdicts, and the record from a file.
#include "bootloader/crc32.h"
#include "common/error.h"
#include "nonmain/device_family.h"
#include "nonmain/nonmain_reader.h"
#include "nonmain/word_decoding.h"
#include "nonmain/word_settings.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Records as the editor leaves them: at start-up, after each family, after many dialogs.
struct Record {
    const char* name;
    // Runs on a record fresh from the constructor, so an entry describes only how it differs from
    // start-up.
    std::function<void(NonMainConfig&)> change;
};

// ASSERT_TRUE leaves only this helper when a setting is refused. The test that called it goes on
// with a partly changed record, and the message names the setting at fault.
void applyAll(NonMainConfig& config, const QStringList& settings)
{
    RecordingLogSink log;
    for (const QString& setting : settings)
        ASSERT_TRUE(applyWordSetting(config, setting, log)) << setting.toStdString();
}

const std::vector<Record> kRecords = {
    {"start-up", [](NonMainConfig&) {}},
    {"NUVRAPxxxx", [](NonMainConfig& c) { RecordingLogSink log; applyFamily(c, "NUVRAPxxxx", log); }},
    {"NUVRAJxxxx", [](NonMainConfig& c) { RecordingLogSink log; applyFamily(c, "NUVRAJxxxx", log); }},
    {"many dialogs",
     [](NonMainConfig& c) {
         // The inputs vary on purpose: 0X in capitals, lower-case digits, and APPCRCLEN=0x400 with
         // three digits. buildStructures accepts only eight-digit word texts, so the setting has
         // to pad that value when it composes the word.
         applyAll(c, {"BCRCONFIGID=0x0000abcd", "SWDP_MODE=disabled", "DEBUGACCESS=enabled_Password",
                      "ZEMO_FA_MODE=disabled", "PWDDEBUGLOCK=0x11111111,0x22222222,0x33333333,0x44444444",
                      "FASTBOOTMODE=enabled", "FACTORYRESETCMDACCESS=enabled_password", "MASSERASECMDACCESS=disabled",
                      "FLASHSWP1=0X0000FFFF", "APPCRCMODE=enabled", "NONMAINLOCK=locked", "APPCRCLEN=0x400",
                      "BSLCONFIGID=0x00000002", "UARTTX_PAD_NUM=25", "I2CSCL_PAD_NUM=7", "READOUTEN=enabled",
                      "BSLIVK_GPIOPORT=PB", "BSLIVK_GPIOPIN=31", "BSLIVK_LVL=low", "BSLIVK_PAD_NUM=28",
                      "BSLPW=0x00000001,0x00000002,0x00000003,0x00000004,0x00000005,0x00000006,0x00000007,0xa0b0c0d0",
                      "SRAMEXISTS=32", "PLUGINEXISTS=exist", "PLUGINTYPE=I2C",
                      "BSLPLUGINHOOK=0x20000001,0x20000002,0x20000003,0x20000004", "ID=use", "SBLADDRESS=0x00012000",
                      "TARGETADDR=65535", "ALERTACTION=Trigger a factory reset"});
     }},
};

// Each test gets its own folder, which is removed with the fixture. Within a test the default name
// is reused, so a loop overwrites the image of the previous round.
class ReadBack : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString write(const QByteArray& content, const QString& name = QStringLiteral("image.txt"))
    {
        const QString path = dir.filePath(name);
        test::writeFile(path, content);
        return path;
    }
    QString writeRecord(const NonMainConfig& config) { return write(imageFileContent(buildStructures(config))); }
};

// The path runs from record to file to image and back to a record. Equality is checked on bytes
// and not on the word texts, because the case of the digits is lost on the way.
TEST_F(ReadBack, TheRecordFromAFileComposesTheSameWordsAndItsDialogsShowThem)
{
    for (const Record& record : kRecords) {
        SCOPED_TRACE(record.name);
        NonMainConfig written;
        record.change(written);
        const QString path = writeRecord(written);

        const NonMainImage image = readNonMainImage(path);
        EXPECT_TRUE(image.intact());
        EXPECT_EQ(image.structures.bcr, buildStructures(written).bcr);
        EXPECT_EQ(image.structures.bsl, buildStructures(written).bsl);

        // Loading starts from a new record, so what the changed record held can only have come
        // through the file.
        NonMainConfig loaded;
        RecordingLogSink log;
        loadNonMainImage(loaded, image, path, log);
        EXPECT_EQ(imageFileContent(buildStructures(loaded)), imageFileContent(buildStructures(written)));
        // Every dialog opens with what the file holds: its OK composes the word again, unchanged.
        for (const WordDialogRow& row : wordDialogs()) {
            if (row.rule == WordRule::byteFields && row.inputs.front().opensWith)
                continue;  // the UART pin dialog always opens with the family's presets
            const QString before = *wordsNamed(loaded, row.registerName).front();
            // Each dialog works on its own copy, so what one composes cannot hide or cause a
            // difference in the next.
            NonMainConfig applied = loaded;
            applyWordDialog(row, applied, openingTexts(row, loaded));
            // The dialog has been applied by now, so these rows still prove that applying does not
            // throw; only the comparison is left out.
            if (!subFieldNotes(row, loaded).empty())
                continue;  // a code no choice composes (the start-up BOOTCFG2 and BOOTCFG4 halves)
            EXPECT_EQ(*wordsNamed(applied, row.registerName).front(), before) << row.registerName.toStdString();
        }
    }
}

// One changed digit must spoil the CRC of its own structure and leave the other intact. A single
// bad structure is enough to refuse the whole image, and the record then keeps all it had.
TEST_F(ReadBack, ACorruptedByteIsReportedForItsStructureAndTheRecordStays)
{
    const QByteArray good = imageFileContent(buildStructures(NonMainConfig()));
    const struct {
        int line, column;  // the digit that is changed (line from 1, column from 0)
        int hurt;          // 0 BCR, 1 BSL
        const char* verdict;
    } cases[] = {
        {3, 0, 0, "BCR structure at 0x41C00000: CRC stored 0x9A49A316, computed 0x"},
        {7, 36, 0, "BCR structure at 0x41C00000: CRC stored 0x"},  // the CRC bytes themselves
        {10, 1, 1, "BSL structure at 0x41C00100: CRC stored 0x9568EB8C, computed 0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QList<QByteArray> lines = good.split('\n');
        char& digit = lines[c.line - 1][c.column];
        // An F becomes E and everything else becomes F, so the digit differs whatever it was.
        digit = digit == 'F' ? 'E' : 'F';
        const QString path = write(lines.join('\n'));

        // Reading succeeds despite the bad CRC: the reader only records both checks, and it is
        // loadNonMainImage that refuses.
        const NonMainImage image = readNonMainImage(path);
        EXPECT_FALSE(image.intact());
        EXPECT_FALSE(image.checks[c.hurt].holds());
        EXPECT_TRUE(image.checks[1 - c.hurt].holds());
        EXPECT_TRUE(crcVerdict(image.checks[c.hurt]).startsWith(c.verdict)) << crcVerdict(image.checks[c.hurt]).toStdString();
        EXPECT_TRUE(crcVerdict(image.checks[c.hurt]).endsWith(": MISMATCH"));

        NonMainConfig config;
        // This value differs from start-up, so a load that resets or partly fills the record
        // before it fails would show.
        config.BOOTCFG0 = QStringLiteral("0x5566AABB");
        RecordingLogSink log;
        try {
            loadNonMainImage(config, image, path, log);
            ADD_FAILURE() << "loaded";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), path + " was not loaded: the CRC of the " + (c.hurt ? "BSL" : "BCR")
                                       + " structure does not hold");
        }
        // Both verdicts are logged before the load is refused, and only the failed one carries the
        // error tag.
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.lines()[std::size_t(c.hurt)], (LogLine{crcVerdict(image.checks[c.hurt]) + "\n", tag::errors}));
        EXPECT_EQ(log.lines()[std::size_t(1 - c.hurt)].tag, tag::none);
        EXPECT_EQ(config.BOOTCFG0, "0x5566AABB");
        EXPECT_TRUE(config.subFieldsFromFile.isEmpty());
    }
}

// The reader accepts one shape: the BCR block, the BSL block and the end line, in that order and
// with exact sizes. Each row breaks one of these rules and pins the whole message.
TEST_F(ReadBack, AFileOfAnotherShapeIsRefusedNamingWhatIsMissingOrMisplaced)
{
    // The intact file has 15 lines: an address and six data lines for BCR, an address and six for
    // BSL, then q.
    const QString good = QString::fromLatin1(imageFileContent(buildStructures(NonMainConfig())));
    const QStringList lines = good.split('\n');
    const auto without = [&](int line) {  // from 1
        QStringList l = lines;
        l.removeAt(line - 1);
        return l.join('\n');
    };
    const struct {
        const char* what;
        QString text;
        QString message;  // after "<path>: "
    } cases[] = {
        {"no BSL block", lines.mid(0, 7).join('\n') + "\nq\n",
         "no address line @41c00100 for the BSL structure at 0x41C00100"},
        {"a BCR line short", without(4),
         "line 1: the BCR structure at 0x41C00000 holds 80 bytes, 96 expected"},
        {"a byte more", QString(good).replace("\n@41c00100", " 00\n@41c00100"),
         "line 1: the BCR structure at 0x41C00000 holds 97 bytes, 96 expected"},
        {"BSL first", QString(good).replace("@41c00000", "@41c00200"),
         "line 1: the address @41c00200 stands where @41c00000 for the BCR structure at 0x41C00000 belongs"},
        {"a third block", QString(good).replace("q\n", "@0\n00\nq\n"), "line 15: an address block after the two structures"},
        {"no end line", QString(good).replace("q\n", ""), "no end line \"q\""},
        {"text after the end", good + "00 01\n", "line 16: text after the end line \"q\""},
        {"an application image", "@4000\n" + QString("00 ").repeated(16) + "\nq\n",
         "line 1: the address @4000 stands where @41c00000 for the BCR structure at 0x41C00000 belongs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.text.toLatin1());
        try {
            readNonMainImage(path);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), path + ": " + c.message);
        }
    }
    // A line that does not read at all is the image reader's to name.
    EXPECT_THROW(readNonMainImage(write(QString(good).replace("01 00 00 00", "01 00 0G 00").toLatin1())), Error);
    // A file that cannot be opened ends in the same Error type, so callers need one handler only.
    EXPECT_THROW(readNonMainImage(dir.filePath("missing.txt")), Error);
}

TEST_F(ReadBack, ALineThatDoesNotReadIsNamedWithoutItsPasswordBytes)
{
    QStringList lines = QString::fromLatin1(imageFileContent(buildStructures(NonMainConfig()))).split('\n');
    // Makes sure the line about to be damaged really holds password words; if the layout moved,
    // the check on the message would prove nothing.
    ASSERT_EQ(lines[2], "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A FF FF BB AA");  // password words
    // Four bytes of three characters precede the damaged one, so it begins at character 13,
    // counted from 1.
    lines[2] = "15 9C 3D 7A 1G 9C 3D 7A 15 9C 3D 7A FF FF BB AA";
    const QString path = write(lines.join('\n').toLatin1());
    try {
        readNonMainImage(path);
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), path + " line 3, character 13: not a two-digit hexadecimal byte followed by white "
                                      "space (the line is not shown: the file holds passwords)");
    }
}

// The image holds words but no family name, so loading must keep the chosen family and its presets
// while the words themselves are replaced.
TEST_F(ReadBack, LoadingKeepsTheFamilyAndSaysSo)
{
    NonMainConfig written;
    written.BOOTCFG0 = QStringLiteral("0x5566CCDD");
    const QString path = writeRecord(written);

    NonMainConfig config;
    RecordingLogSink log;
    applyFamily(config, "NUVRAPxxxx", log);
    // Drops the line about the family change, so the list compared below holds only what loading
    // logs.
    log.clear();
    loadNonMainImage(config, readNonMainImage(path), path, log);
    // The stored CRC covers the first 92 of the 96 bytes. The digits are put in upper case before
    // "0x" is added, or the x would change as well.
    const QString bcrCrc = QStringLiteral("%1").arg(crc32(buildStructures(written).bcr.left(92)), 8, 16, QChar('0')).toUpper();
    EXPECT_EQ(log.lines(),
              (std::vector<LogLine>{
                  {"BCR structure at 0x41C00000: CRC stored 0x" + bcrCrc + ", computed 0x" + bcrCrc + ": ok\n", tag::none},
                  {"BSL structure at 0x41C00100: CRC stored 0x9568EB8C, computed 0x9568EB8C: ok\n", tag::none},
                  {"The device family is not stored in the file; it stays NUVRAPxxxx.\n", tag::none}}));
    EXPECT_EQ(config.device_family, "NUVRAPxxxx");
    // 61 and pad 21 are NUVRAPxxxx presets. They stay although the pin and invoke words now come
    // from a record that never had this family applied.
    EXPECT_EQ(config.D_iomux_max, 61);
    EXPECT_EQ(config.D_UARTTX_PAD_NUM, "21");
    // The family's words give way to the file's.
    EXPECT_EQ(config.BSLCONFIG0, "0xFFFF1293");
    EXPECT_EQ(config.BOOTCFG0, "0x5566CCDD");
    // Sub-fields are decoded from the loaded words: 0x5566CCDD gives these two values, where the
    // start-up 0xAABBAABB gives "enabled" for both.
    EXPECT_EQ(config.SWDP_MODE, "disabled");
    EXPECT_EQ(config.DEBUGACCESS, "enabled_Password");
}

}  // namespace
}  // namespace pellidor
