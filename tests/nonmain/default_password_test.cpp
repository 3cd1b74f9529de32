// The default password word setting.
#include "nonmain/default_password.h"

#include "support/test_support.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Writes each case's ini text into a fresh temporary folder, reads it through QSettings and
// compares the word and the problem text that readDefaultPassword returns. A missing file or key
// yields 0x7A3D9C15 without a problem, while a key that is present but does not hold exactly one
// word text yields the same fallback plus a problem. The second test pins the tail of the settings
// file's path.
TEST(DefaultPassword, UsesAStoredWordTextAndRefusesAnythingElse)
{
    struct Case {
        const char* iniContent;  // empty: no file
        const char* word;
        bool problem;
    };
    // An absent key is no problem but an empty value is, so the reader has to tell the two apart.
    // QSettings splits an unquoted ini value at its comma, so the two-word row arrives as a string
    // list and not as one text.
    const std::vector<Case> cases = {
        {"", "0x7A3D9C15", false},
        {"[NonMain]\nDefaultPassword=0x0123abcd\n", "0x0123abcd", false},
        {"[NonMain]\nDefaultPassword=0X89ABCDEF\n", "0X89ABCDEF", false},
        {"[NonMain]\nOther=1\n", "0x7A3D9C15", false},
        {"[NonMain]\nDefaultPassword=0x1234567\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=secret\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=0x01234567, 0x89ABCDEF\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=0x\x1b[2J\n", "0x7A3D9C15", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iniContent);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Pellidor.ini"));
        if (*c.iniContent)
            test::writeFile(path, c.iniContent);
        QSettings settings(path, QSettings::IniFormat);
        const DefaultPassword setting = readDefaultPassword(settings);
        EXPECT_EQ(setting.word, QLatin1String(c.word));
        EXPECT_EQ(!setting.problem.isEmpty(), c.problem);
        // A problem names the file and the fault, never the stored text, which may be most of a password.
        if (c.problem) {
            EXPECT_EQ(setting.problem, "Error: the default password word in " + QDir::toNativeSeparators(path) +
                                           " is not 0x and eight hexadecimal digits; 0x7A3D9C15 is used.\n");
        }
    }
}

TEST(DefaultPassword, LivesInTheUsersPellidorIni)
{
    EXPECT_TRUE(defaultPasswordSettingsFile().endsWith("Pellidor/Pellidor.ini"))
        << defaultPasswordSettingsFile().toStdString();
}

}  // namespace
}  // namespace pellidor
