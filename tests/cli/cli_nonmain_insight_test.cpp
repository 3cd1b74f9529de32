// pellidor-cli nonmain reading images back: --from, --show, --diff, --list, and the guard of the
// settings that cannot be undone; run as a program.
#include "nonmain/nonmain_config.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "cli_run.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Options that set many values at once, numbers, choices and passwords among them, so that reading
// an image back has more to carry than the start-up values.
const QStringList kManyDialogs = {
    "--set", "BCRCONFIGID=0x0000abcd", "--set", "SWDP_MODE=disabled", "--set", "DEBUGACCESS=enabled_Password",
    "--set", "PWDMASSERASE=0x01010101,0x02020202,0x03030303,0x04040404", "--set", "FASTBOOTMODE=enabled",
    "--set", "MASSERASECMDACCESS=enabled_password", "--set", "APPCRCSTART=0x4000", "--set", "APPCRCMODE=enabled",
    "--family", "NUVRAPxxxx", "--set", "UARTRX_PAD_NUM=30", "--set", "I2CSDA_PAD_NUM=9", "--set", "BSLIVK_PAD_NUM=60",
    "--set", "BSLIVK_LVL=low", "--set", "BSLPW=0x00000001,0x00000002,0x00000003,0x00000004,0x00000005,0x00000006,"
    "0x00000007,0xa0b0c0d0",
    "--set", "PLUGINTYPE=UART", "--set", "SRAMEXISTS=16", "--set", "ID=use", "--set", "BSLAPPVER=0x00C0FFEE",
    "--set", "TARGETADDR=512", "--set", "ALERTACTION=Trigger a factory reset"};

// GoogleTest builds a new fixture for each test, so every test has its own temporary folder with
// an empty `out` in it. The program runs with that folder as its working directory, which is why
// tests can pass relative names such as `out` and use path() to look at the same files.
class CliInsight : public ::testing::Test {
protected:
    void SetUp() override { QDir(work.path()).mkdir("out"); }

    CliRun run(const QStringList& args) { return runCli(QStringList{"nonmain"} + args, work.path()); }
    QString path(const QString& name) const { return work.filePath(name); }
    // Generates into folder `out` with the version and options given; returns the image's path.
    QString generate(const QString& version, const QStringList& options = {})
    {
        const CliRun made = run(QStringList{"--output", "out", "--version", version} + options);
        // ASSERT_EQ cannot be used in a function that returns a value, so a failed run is recorded
        // here and the path is returned all the same.
        EXPECT_EQ(made.exitCode, 0) << made.out.toStdString() << made.err.toStdString();
        // The version is part of the file name: "v1" gives out/Non_main_flash_firmware_v1.txt.
        // Within one test, images that must exist side by side need different versions.
        return path("out/Non_main_flash_firmware_" + version + ".txt");
    }
    // A copy of an image with one hexadecimal digit changed (line from 1, column from 0).
    QString corrupted(const QString& image, int line, int column)
    {
        QList<QByteArray> lines = test::readFile(image).split('\n');
        char& digit = lines[line - 1][column];
        // An F becomes E and any other character becomes F, so the text always changes while its
        // length and its line breaks stay. The caller must pick a position that holds a digit, not
        // a space.
        digit = digit == 'F' ? 'E' : 'F';
        // The name holds the line but not the column, so two corruptions of the same line would
        // share one file.
        const QString copy = path(QStringLiteral("corrupted_%1.txt").arg(line));
        test::writeFile(copy, lines.join('\n'));
        return copy;
    }

    QTemporaryDir work;
};

TEST_F(CliInsight, FromAFileWithNoChangesWritesTheSameImage)
{
    const struct {
        const char* name;
        QStringList options;
    } records[] = {
        {"start-up", {}},
        {"NUVRAPxxxx", {"--family", "NUVRAPxxxx"}},
        {"NUVRAJxxxx", {"--family", "NUVRAJxxxx"}},
        {"many dialogs", kManyDialogs},
    };
    // The second run uses the same version and therefore the same file names; in `out` it would
    // write over the images it is compared with.
    QDir(work.path()).mkdir("again");
    for (const auto& r : records) {
        SCOPED_TRACE(r.name);
        const QString image = generate(r.name, r.options);
        const CliRun again = run({"--from", image, "--output", "again", "--version", r.name});
        EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
        // The line is the same for the record generated with NUVRAPxxxx: no --family is given with
        // --from, and the image cannot supply it. The files must still come out identical.
        EXPECT_TRUE(again.out.contains("The device family is not stored in the file; it stays NUVRAJxxxx.\n"));
        EXPECT_EQ(test::readFile(path("again/Non_main_flash_firmware_" + QString(r.name) + ".txt")), test::readFile(image));
        // The password file is written again from what the image holds, so it has to match the
        // first one too.
        EXPECT_EQ(test::readFile(path("again/BSL_Password_" + QString(r.name) + ".txt")),
                  test::readFile(path("out/BSL_Password_" + QString(r.name) + ".txt")));
    }
    // Changes apply to the file's record: one sub-field, the rest as the file holds it.
    const CliRun changed = run({"--from", path("out/Non_main_flash_firmware_many dialogs.txt"), "--output", "again",
                                "--version", "changed", "--set", "BSLIVK_LVL=high"});
    EXPECT_EQ(changed.exitCode, 0);
    const CliRun diff = run({"--diff", path("out/Non_main_flash_firmware_many dialogs.txt"),
                             path("again/Non_main_flash_firmware_changed.txt")});
    // Only the level changes: 0x3C becomes 0xBC, which is bit 7 alone. The low six bits stay 0x3C,
    // pad 60, and the byte above stays 0x12, pin 18. As this is the whole output, every other
    // setting came through from the file, and no line is expected for a CRC.
    EXPECT_EQ(diff.out, "- BSLCONFIG0 = 0xFFFF123C  READOUTEN=disabled BSLIVK_GPIOPORT=PA BSLIVK_GPIOPIN=18 "
                        "BSLIVK_LVL=low BSLIVK_PAD_NUM=60\n"
                        "+ BSLCONFIG0 = 0xFFFF12BC  READOUTEN=disabled BSLIVK_GPIOPORT=PA BSLIVK_GPIOPIN=18 "
                        "BSLIVK_LVL=high BSLIVK_PAD_NUM=60\n");
    EXPECT_EQ(diff.exitCode, 1);
}

// The expected lines are built from configWords() and a default NonMainConfig, in the order of
// configWords(), and compared one by one with what --show prints for an image generated without
// options. The sub-fields and the CRCs are written out by hand, so a changed start-up value has to
// be changed here as well.
TEST_F(CliInsight, ShowPrintsEveryWordWithItsSubFieldsAndBothCrcVerdicts)
{
    const QString image = generate("v1");
    const CliRun shown = run({"--show", image});
    EXPECT_EQ(shown.exitCode, 0);

    // The start-up record's composed words, decoded as their dialogs show them.
    const std::map<QString, QString> subFields = {
        {"BOOTCFG0", "SWDP_MODE=enabled DEBUGACCESS=enabled"},
        {"BOOTCFG1", "BSL_PIN_INVOKE=enabled ZEMO_FA_MODE=enabled"},
        {"BOOTCFG2", "BSLMODE=enabled FASTBOOTMODE=disabled (0xFFFF matches no choice; any other value disables)"},
        {"BOOTCFG3", "FACTORYRESETCMDACCESS=enabled MASSERASECMDACCESS=enabled"},
        {"BOOTCFG4", "APPCRCMODE=disabled (0xFFFF matches no choice; any other value disables) NONMAINLOCK=unlocked"},
        {"BSLPINCFG0", "UARTTX_MUX_SEL=02 UARTTX_PAD_NUM=24 UARTRX_MUX_SEL=02 UARTRX_PAD_NUM=23"},
        {"BSLPINCFG1", "I2CSCL_MUX_SEL=03 I2CSCL_PAD_NUM=02 I2CSDA_MUX_SEL=03 I2CSDA_PAD_NUM=01"},
        {"BSLCONFIG0", "READOUTEN=disabled BSLIVK_GPIOPORT=PA BSLIVK_GPIOPIN=18 BSLIVK_LVL=high BSLIVK_PAD_NUM=19"},
        {"BSLPLUGINCFG", "SRAMEXISTS=255 PLUGINEXISTS=\"not exist\" PLUGINTYPE=none"},
        {"PATCHHOOKID", "ID=\"not use\""},
        {"BSLCONFIG1", "TARGETADDR=72 ALERTACTION=ignore"},
    };
    // Every word of these registers is shown as <masked> unless --show-secrets is given.
    const QStringList passwords = {"PWDDEBUGLOCK", "PWDMASSERASE", "PWDFACTORYRESET", "BSLPW"};
    NonMainConfig startUp;
    QStringList expected;
    for (const ConfigWord& word : configWords()) {
        const QString name = word.registerName;
        // A negative index marks a register of a single word, printed by its bare name; the others
        // get their index, as in BSLPW[7].
        QString line = word.index < 0 ? name : QStringLiteral("%1[%2]").arg(name).arg(word.index);
        // The first two characters are cut off and 0x is put back, because upper-casing the whole
        // text would also turn the x into X.
        line += " = " + (passwords.contains(name) ? "<masked>" : "0x" + word.of(startUp).mid(2).toUpper());
        if (subFields.count(name))
            line += "  " + subFields.at(name);
        expected << line;
    }
    // The test for corrupted images expects the same two stored CRCs, so both places change
    // together.
    expected << "BCR structure at 0x41C00000: CRC stored 0x9A49A316, computed 0x9A49A316: ok"
             << "BSL structure at 0x41C00100: CRC stored 0x9568EB8C, computed 0x9568EB8C: ok";
    const QStringList lines = shown.out.split('\n', Qt::SkipEmptyParts);
    // 44 words and two verdicts. ASSERT ends the test here on another count, before the loop pairs
    // the lines by index.
    ASSERT_EQ(lines.size(), 46);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]);
    // This is the value of the start-up password words, as the run with --show-secrets below
    // confirms; it must not turn up anywhere in the masked output.
    EXPECT_FALSE(shown.out.contains("7A3D9C15"));

    const CliRun secrets = run({"--show", image, "--show-secrets"});
    EXPECT_TRUE(secrets.out.contains("PWDDEBUGLOCK[0] = 0x7A3D9C15\n"));
    EXPECT_TRUE(secrets.out.contains("BSLPW[7] = 0x7A3D9C15\n"));
    EXPECT_FALSE(secrets.out.contains("<masked>"));
}

TEST_F(CliInsight, ACorruptedByteIsNamedByItsStructureAndNothingIsBuiltOnIt)
{
    const QString image = generate("v1");
    // Each case damages one structure and expects the CRC of the other to hold. A byte takes three
    // characters in a line, so column 3 is the first digit of the second byte and column 46 the
    // last digit of the sixteenth. The stored CRC stays as generated; the expected text stops at
    // "computed" because that value follows from the damage.
    const struct {
        int line, column;
        const char* mismatch;
        const char* holds;
    } cases[] = {
        {4, 3, "BCR structure at 0x41C00000: CRC stored 0x9A49A316, computed", "BSL structure"},
        {13, 46, "BSL structure at 0x41C00100: CRC stored 0x9568EB8C, computed", "BCR structure"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString bad = corrupted(image, c.line, c.column);
        const CliRun shown = run({"--show", bad});
        EXPECT_EQ(shown.exitCode, 1);
        // The words and the verdict that holds on stdout, the mismatch on stderr.
        const QStringList lines = shown.out.split('\n', Qt::SkipEmptyParts);
        // The 44 words and one verdict, which is therefore lines[44]; the other verdict has gone
        // to the error output.
        ASSERT_EQ(lines.size(), 45);
        EXPECT_TRUE(lines[44].startsWith(c.holds) && lines[44].endsWith(": ok")) << lines[44].toStdString();
        EXPECT_TRUE(shown.err.contains(QString(c.mismatch))) << shown.err.toStdString();
        EXPECT_EQ(shown.err.count("MISMATCH"), 1);
        EXPECT_EQ(shown.err.count('\n'), 1);

        // mkpath also succeeds when the folder is already there, as it is for the second case.
        QDir(work.path()).mkpath("from_bad");
        const CliRun from = run({"--from", bad, "--output", "from_bad"});
        EXPECT_EQ(from.exitCode, 1);
        EXPECT_TRUE(from.err.contains("was not loaded: the CRC of the")) << from.err.toStdString();
        EXPECT_TRUE(QDir(path("from_bad")).isEmpty());
    }
    const CliRun unreadable = run({"--show", path("missing.txt")});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_TRUE(unreadable.err.startsWith("Error: "));
}

// The exit codes are those of diff: 0 for no difference, 1 for differences, 2 for trouble. An
// unreadable file thus gives 2 here, where --show gives 1.
TEST_F(CliInsight, DiffPrintsTheWordsThatDifferAndExitsAsDiff)
{
    const QString a = generate("a");
    // The last three password words repeat the start-up value, so only PWDFACTORYRESET[0] may be
    // reported.
    const QString b = generate("b", {"--set", "DEBUGACCESS=disabled", "--set",
                                     "PWDFACTORYRESET=0x11111111,0x7A3D9C15,0x7A3D9C15,0x7A3D9C15"});
    const CliRun differ = run({"--diff", a, b});
    EXPECT_EQ(differ.exitCode, 1);
    // In BOOTCFG0 the low half goes from 0xAABB to 0x5566 with DEBUGACCESS, and the high half,
    // SWDP_MODE, stays. A password word is reported by name only, without either value.
    EXPECT_EQ(differ.out, "- BOOTCFG0 = 0xAABBAABB  SWDP_MODE=enabled DEBUGACCESS=enabled\n"
                          "+ BOOTCFG0 = 0xAABB5566  SWDP_MODE=enabled DEBUGACCESS=disabled\n"
                          "PWDFACTORYRESET[0] differs\n");

    const CliRun same = run({"--diff", a, path("out/Non_main_flash_firmware_a.txt")});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, QString());

    const CliRun trouble = run({"--diff", a, path("missing.txt")});
    EXPECT_EQ(trouble.exitCode, 2);
    EXPECT_TRUE(trouble.err.startsWith("Error: ")) << trouble.err.toStdString();
    EXPECT_EQ(run({"--diff", a}).exitCode, 2);
}

TEST_F(CliInsight, ListNamesEverySettingWithItsChoicesOrRange)
{
    const CliRun listed = run({"--list"});
    EXPECT_EQ(listed.exitCode, 0);
    const QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines)
        names << line.section(' ', 0, 0);
    EXPECT_EQ(names.first(), "BCRCONFIGID");
    EXPECT_EQ(names.last(), "ALERTACTION");
    // The patterns cover the whole line but accept any number of spaces after the name, so the
    // column width may change. Choices that contain spaces are listed in quotes, the others
    // without.
    EXPECT_TRUE(lines.contains(QRegularExpression("^NONMAINLOCK +locked \\| unlocked$")));
    EXPECT_TRUE(lines.contains(QRegularExpression("^TARGETADDR +0 to 65535$")));
    EXPECT_TRUE(lines.contains(QRegularExpression("^BSLPW +8 words of 0x and eight hex digits, separated by commas$")));
    EXPECT_TRUE(lines.contains(
        QRegularExpression("^ALERTACTION +\"Trigger a factory reset\" \\| \"disable the BSL\" \\| ignore$")));
}

// The order of the runs matters: both refusals are checked by `out` being empty, so they come
// before the run that is allowed to write there.
TEST_F(CliInsight, AConfigurationThatLocksTheDeviceNeedsAllowIrreversible)
{
    const QStringList lockOuts = {"--set", "NONMAINLOCK=locked", "--set", "BSLMODE=disabled"};
    const CliRun refused = run(QStringList{"--output", "out"} + lockOuts);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Error: NONMAINLOCK locked makes the configuration permanent")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("--allow-irreversible"));
    EXPECT_TRUE(QDir(path("out")).isEmpty());

    // Here NONMAINLOCK is not set; it is the three disabled settings together that are refused.
    const CliRun closed = run({"--output", "out", "--set", "DEBUGACCESS=disabled", "--set", "BSLMODE=disabled",
                               "--set", "FACTORYRESETCMDACCESS=disabled"});
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_TRUE(closed.err.contains("Error: DEBUGACCESS disabled, BSLMODE disabled and FACTORYRESETCMDACCESS disabled "
                                    "close every way back into the device"))
        << closed.err.toStdString();
    EXPECT_TRUE(QDir(path("out")).isEmpty());

    const CliRun allowed = run(QStringList{"--output", "out", "--allow-irreversible"} + lockOuts);
    EXPECT_EQ(allowed.exitCode, 0);
    EXPECT_TRUE(QFile::exists(path("out/Non_main_flash_firmware_v1.txt")));
    EXPECT_TRUE(QFile::exists(path("out/BSL_Password_v1.txt")));
    // With --allow-irreversible the same settings give warnings instead of an error, one for each
    // setting. They go to the error output, and the check below keeps them out of the standard
    // output.
    EXPECT_EQ(allowed.err, "Warning: NONMAINLOCK locked: neither the application nor the bootloader may change the "
                           "configuration once the device takes it.\n"
                           "Warning: BSLMODE disabled: the bootloader will not answer; updates over the probe's serial "
                           "port will no longer be possible.\n");
    EXPECT_FALSE(allowed.out.contains("Warning"));

    // A lock-out setting alone only warns.
    const CliRun warned = run({"--output", "out", "--version", "w", "--set", "ALERTACTION=disable the BSL"});
    EXPECT_EQ(warned.exitCode, 0);
    EXPECT_TRUE(warned.err.startsWith("Warning: ALERTACTION \"disable the BSL\": "));
}

TEST_F(CliInsight, UsageErrorsAndVersionsThatNameNoFile)
{
    // An empty folder name, two modes at once, options that do not go with the mode, an extra
    // argument, --from without --output, and nothing at all. x.txt, a and b do not exist, so
    // getting the usage text shows that the options are judged before any file is read.
    const std::vector<QStringList> usage = {
        {"--output", ""},
        {"--output", "out", "--show", "x.txt"},
        {"--show", "x.txt", "--set", "ID=use"},
        {"--show-secrets", "--diff", "a", "b"},
        {"--list", "extra"},
        {"--from", "x.txt"},
        {},
    };
    for (const QStringList& args : usage) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = run(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.contains("Usage: pellidor-cli nonmain")) << r.err.toStdString();
    }
    // Counts files only, so the `out` folder made by SetUp does not matter.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList());

    // The version becomes part of a file name, so control characters in it are refused. The second
    // literal is split because "\x1b1" would be read as one longer hexadecimal escape.
    for (const QString& version : {QStringLiteral("v1\nv2"), QStringLiteral("v\x1b" "1")}) {
        const CliRun r = run({"--output", "out", "--version", version});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("control character")) << r.err.toStdString();
        // The message must not repeat the raw escape character, which a terminal would act on.
        EXPECT_FALSE(r.err.contains(QChar(0x1b)));
        EXPECT_TRUE(QDir(path("out")).isEmpty());
    }
}

}  // namespace
}  // namespace pellidor
