// The default password word setting.
#include "nonmain/default_password.h"

#include "support/test_support.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(DefaultPassword, UsesAStoredWordTextAndRefusesAnythingElse)
{
    struct Case {
        const char* iniContent;  // empty: no file
        const char* word;
        bool problem;
        const char* shown = "";  // how the problem quotes the stored text, when the case pins it
    };
    const std::vector<Case> cases = {
        {"", "0x7A3D9C15", false},
        {"[NonMain]\nDefaultPassword=0x0123abcd\n", "0x0123abcd", false},
        {"[NonMain]\nDefaultPassword=0X89ABCDEF\n", "0X89ABCDEF", false},
        {"[NonMain]\nOther=1\n", "0x7A3D9C15", false},
        {"[NonMain]\nDefaultPassword=0x123\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=secret\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=0x01234567, 0x89ABCDEF\n", "0x7A3D9C15", true},
        {"[NonMain]\nDefaultPassword=0x\x1b[2J\n", "0x7A3D9C15", true, "word \"0x\\x1b[2J\" in"},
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
        if (c.problem) {
            EXPECT_TRUE(setting.problem.startsWith("Error: ")) << setting.problem.toStdString();
            EXPECT_TRUE(setting.problem.contains("Pellidor.ini")) << setting.problem.toStdString();
            EXPECT_TRUE(setting.problem.endsWith("0x7A3D9C15 is used.\n")) << setting.problem.toStdString();
            EXPECT_TRUE(setting.problem.contains(QLatin1String(c.shown))) << setting.problem.toStdString();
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
