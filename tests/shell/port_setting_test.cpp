// The GUI's port setting: PELLIDOR_PORT or [Serial] Port= in Pellidor.ini names the probe's port.
#include "shell/port_setting.h"

#include "main_app_fixture.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include "devsim/pty_device.h"
#endif

using namespace pellidor;

TEST(PortSetting, TheEnvironmentWinsOverTheSettingsFile)
{
    struct Case {
        const char* environment;  // null: unset
        const char* ini;          // null: no Port key
        QString port;
    };
    const std::vector<Case> cases{
        {nullptr, nullptr, ""},
        {nullptr, "COM7", "COM7"},
        {"/dev/pts/5", "COM7", "/dev/pts/5"},
        {"", "COM7", "COM7"},
        {"/dev/pts/5", nullptr, "/dev/pts/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " / " + (c.ini ? c.ini : "-"));
        QTemporaryDir dir;
        QSettings settings(dir.filePath("Pellidor.ini"), QSettings::IniFormat);
        if (c.ini)
            settings.setValue("Serial/Port", c.ini);
        const test::ScopedEnvironment variable("PELLIDOR_PORT", c.environment ? QString(c.environment) : QString());
        EXPECT_EQ(configuredPort(settings), c.port);
    }
}

#ifdef Q_OS_UNIX
TEST(PortSetting, TheMainWindowsStatusQueryReachesThePortNamedByPellidorPort)
{
    devsim::PtyDevice device;
    const test::ScopedEnvironment variable("PELLIDOR_PORT", device.path());
    test::MainAppFixture f;
    f.app->Check_app();
    const QString log = f.app->textlog->toPlainText();
    EXPECT_TRUE(log.contains("Find NUVR COM port:" + device.path() + "\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("App1(Location at: 0x04000 ~ 0x12000) is running")) << log.toStdString();
}
#endif
