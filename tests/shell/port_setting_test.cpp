// The GUI's port setting: PELLIDOR_PORT or [Serial] Port= in Pellidor.ini names the probe's port.
#include "shell/port_setting.h"

#include "main_app_fixture.h"
#include "support/in_process_probe.h"

#include <QMenu>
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
        EXPECT_EQ(choosePort(settings).port, c.port);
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
    f.waitUntilIdle();
    const QString log = f.app->textlog->toPlainText();
    EXPECT_TRUE(log.contains("Find NUVR COM port:" + test::InProcessProbe::kPort + "\n")) << log.toStdString();
    EXPECT_TRUE(log.contains("App1(Location at: 0x04000 ~ 0x12000) is running")) << log.toStdString();
}

}  // namespace
}  // namespace pellidor

namespace pellidor {
namespace {

const QList<SerialPortEntry> kSystemPorts = {
    {"ttyS0", "Communications Port"}, {"devsim0", kProbePortDescription}, {"devsim1", kProbePortDescription}};

// The system's list of ports, as it changes while the program runs, and how often it was asked for.
struct ListedPorts : PortLister {
    explicit ListedPorts(QList<SerialPortEntry> entries) : entries(std::move(entries)) {}
    QList<SerialPortEntry> ports() const override
    {
        ++listings;
        return entries;
    }
    QList<SerialPortEntry> entries;
    mutable int listings = 0;
};

// A main window with two boards in this process, devsim0 and devsim1, at ports the system lists.
struct TwoBoards {
    explicit TwoBoards(const QString& settingsFile, const QList<SerialPortEntry>& systemPorts = kSystemPorts)
        : listed(std::make_shared<ListedPorts>(systemPorts)), f(std::make_unique<test::MainAppFixture>(settingsFile, listed))
    {
        ports->add("devsim0", first);
        ports->add("devsim1", second);
        f->services.UART_S.setLinkOpener(ports);
        f->window.show();
    }
    // The menu's entries as it shows them when it opens.
    QStringList entries() const
    {
        open();
        QStringList texts;
        for (QAction* action : f->app->serialPortMenu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : (action->isChecked() ? "* " : "  ") + action->text());
        return texts;
    }
    void open() const { emit f->app->serialPortMenu->aboutToShow(); }
    // Opens the menu and chooses the entry.
    void choose(const QString& text)
    {
        open();
        for (QAction* action : f->app->serialPortMenu->actions())
            if (action->text() == text)
                action->trigger();
    }
    QString check()
    {
        const QString before = f->app->textlog->toPlainText();
        f->app->Check_app();
        f->waitUntilIdle();
        return f->app->textlog->toPlainText().mid(before.size());
    }

    std::shared_ptr<ListedPorts> listed;
    test::FakeClock lineClock;
    devsim::Device first, second;
    std::shared_ptr<devsim::DevicePorts> ports = std::make_shared<devsim::DevicePorts>(lineClock);
    std::unique_ptr<test::MainAppFixture> f;
};

TEST(PortMenu, ListsTheSystemsPortsTheProbesMarkedAndAChoiceTalksToThatPortInThisRunAndTheNext)
{
    QTemporaryDir settings;
    const QString settingsFile = settings.filePath("Pellidor.ini");
    {
        TwoBoards boards(settingsFile);
        // The window shows without listing the ports; the menu lists them each time it opens.
        QCoreApplication::processEvents();
        EXPECT_EQ(boards.listed->listings, 0);
        EXPECT_EQ(boards.entries(), (QStringList{"* Automatic (KELTOR probe)", "-", "  ttyS0  (Communications Port)",
                                                 "  devsim0  (KELTOR probe)", "  devsim1  (KELTOR probe)",
                                                 "  Other port\u2026"}));
        EXPECT_EQ(boards.listed->listings, 1);
        // Automatic: the first port whose description names the probe.
        EXPECT_TRUE(boards.check().startsWith("Find NUVR COM port:devsim0\nThe port was found automatically: its "
                                              "description names the KELTOR probe.\n"));

        // Opened again, it lists the ports as the system lists them now.
        boards.listed->entries.removeFirst();
        EXPECT_EQ(boards.entries(), (QStringList{"* Automatic (KELTOR probe)", "-", "  devsim0  (KELTOR probe)",
                                                 "  devsim1  (KELTOR probe)", "  Other port\u2026"}));

        boards.choose("devsim1  (KELTOR probe)");
        EXPECT_TRUE(boards.entries().contains("* devsim1  (KELTOR probe)"));
        EXPECT_TRUE(boards.check().startsWith(
            "Find NUVR COM port:devsim1\nThe port is the one chosen under MoreOption > Serial port.\n"));
        EXPECT_EQ(boards.first.received().toHex(), "55");
        EXPECT_EQ(boards.second.received().toHex(), "55");
        EXPECT_EQ(QSettings(settingsFile, QSettings::IniFormat).value("Serial/Port").toString(), "devsim1");
    }

    // The next run starts with the choice, also when the system no longer lists the port.
    {
        TwoBoards boards(settingsFile, {});
        EXPECT_TRUE(boards.check().startsWith("Find NUVR COM port:devsim1\n"));
        EXPECT_EQ(boards.second.received().toHex(), "55");
        EXPECT_TRUE(boards.entries().contains("* devsim1  (not listed by the system)"))
            << boards.entries().join('|').toStdString();

        // PELLIDOR_PORT wins for one run; the menu shows it and takes no choice meanwhile.
        {
            const test::ScopedEnvironment variable("PELLIDOR_PORT", "devsim0");
            TwoBoards overridden(settingsFile, {});
            EXPECT_TRUE(overridden.check().startsWith(
                "Find NUVR COM port:devsim0\nThe port is the one PELLIDOR_PORT names, for this run.\n"));
            EXPECT_EQ(overridden.first.received().toHex(), "55");
            overridden.open();
            const QList<QAction*> actions = overridden.f->app->serialPortMenu->actions();
            ASSERT_FALSE(actions.isEmpty());
            EXPECT_EQ(actions.first()->text(), "devsim0  (PELLIDOR_PORT, this run)");
            EXPECT_TRUE(actions.first()->isChecked());
            for (QAction* action : actions) {
                if (action->isCheckable()) {
                    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
                }
            }
        }

        // Back to the automatic search: the key goes.
        boards.choose("Automatic (KELTOR probe)");
        EXPECT_FALSE(QSettings(settingsFile, QSettings::IniFormat).contains("Serial/Port"));
    }
}

// Ports the system does not list (pseudo-terminals such as devsim's) are named under "Other port…"
// and stay in the menu, the latest first, so the bench can go back and forth between them.
TEST(PortMenu, PortsNamedByHandStayListedAndAChoiceTalksToThatPort)
{
    QTemporaryDir settings;
    const QString settingsFile = settings.filePath("Pellidor.ini");
    {
        TwoBoards boards(settingsFile, {});
        boards.f->questions.texts = {"devsim0", "", " devsim1 "};
        boards.choose(QString::fromUtf8("Other port\u2026"));
        boards.choose(QString::fromUtf8("Other port\u2026"));  // cancelled: nothing changes
        EXPECT_EQ(boards.entries(), (QStringList{"  Automatic (KELTOR probe)", "-", "* devsim0  (not listed by the system)",
                                                 QString::fromUtf8("  Other port\u2026")}));
        EXPECT_TRUE(boards.check().startsWith("Find NUVR COM port:devsim0\n"));
        boards.choose(QString::fromUtf8("Other port\u2026"));
        EXPECT_EQ(boards.entries(), (QStringList{"  Automatic (KELTOR probe)", "-", "* devsim1  (not listed by the system)",
                                                 "  devsim0  (not listed by the system)",
                                                 QString::fromUtf8("  Other port\u2026")}));
        EXPECT_TRUE(boards.check().startsWith("Find NUVR COM port:devsim1\n"));
        EXPECT_EQ(boards.second.received().toHex(), "55");
    }
    // The next run lists both, and choosing the other talks to it.
    TwoBoards boards(settingsFile, {});
    boards.choose("devsim0  (not listed by the system)");
    EXPECT_TRUE(boards.check().startsWith("Find NUVR COM port:devsim0\n"));
    EXPECT_EQ(boards.first.received().toHex(), "55");
    EXPECT_TRUE(boards.second.received().isEmpty());
}

}  // namespace
}  // namespace pellidor
