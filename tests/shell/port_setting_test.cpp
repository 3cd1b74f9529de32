// The GUI's port setting: PELLIDOR_PORT or [Serial] Port= in Pellidor.ini names the probe's port.
#include "shell/port_setting.h"

#include "main_app_fixture.h"
#include "support/in_process_probe.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace pellidor {
namespace {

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

// The port the variable names is opened as the probe's: devsim answers there, in this process.
TEST(PortSetting, TheMainWindowsStatusQueryReachesThePortNamedByPellidorPort)
{
    test::InProcessProbe probe;
    const test::ScopedEnvironment variable("PELLIDOR_PORT", test::InProcessProbe::kPort);
    test::MainAppFixture f;
    f.services.UART_S.setLinkOpener(probe.ports);  // only the opening is the test's; the finding is the GUI's
    f.app->Check_app();
    const QString log = f.app->textlog->toPlainText();
    EXPECT_TRUE(log.contains("Find NUVR COM port:" + test::InProcessProbe::kPort + "\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("App1(Location at: 0x04000 ~ 0x12000) is running")) << log.toStdString();
}

}  // namespace
}  // namespace pellidor
