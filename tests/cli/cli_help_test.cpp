// pellidor-cli: the version, and help and usage errors of the subcommands that talk to boards.
#include "cli_run.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(CliStatus, HelpAndUsageErrors)
{
    struct Case {
        QStringList args;
        int exitCode;
        const char* inOutput;  // found on stdout for --help, on stderr otherwise
    };
    const std::vector<Case> cases = {
        {{"status", "--help"}, 0, "Usage: pellidor-cli status [options]"},
        {{"ports", "--help"}, 0, "Usage: pellidor-cli ports [options]"},
        {{"status", "--bogus"}, 2, "Usage: pellidor-cli status"},
        {{"status", "--port"}, 2, "--port"},
        {{"status", "COM3"}, 2, "unexpected argument 'COM3'"},
        {{"ports", "extra"}, 2, "unexpected argument 'extra'"},
        // Every usage error of download names it, and says what is wrong.
        {{"download", "--bogus"}, 2, "Usage: pellidor-cli download [options]"},
        {{"download", "--image", "a.txt"}, 2, "download needs --image FILE and --password FILE"},
        {{"download", "--image", "a", "--image", "b", "--image", "c", "--password", "p"}, 2, "at most twice"},
        {{"download", "--image", "a", "--password", "p", "--no-confirm", "--confirm-timeout", "5"}, 2,
         "--confirm-timeout and --no-confirm exclude each other"},
        {{"download", "--image", "a", "--password", "p", "--confirm", "--no-confirm"}, 2,
         "--confirm and --no-confirm exclude each other"},
        {{"download", "--image", "a", "--password", "p", "--confirm-timeout", "soon"}, 2, "number of seconds"},
        {{"download", "--image", "a", "--password", "p", "-q", "-v"}, 2, "--quiet and --verbose exclude each other"},
        {{"status", "--port", "p1", "--all-probes"}, 2, "either --port or --all-probes"},
        {{"status", "--port", "p1", "--port", "p1"}, 2, "port p1 is given twice"},
        {{"status", "--port", "/dev/p1", "--port", "p1", "--trace", "t.txt"}, 2, "two ports would share the trace file t-p1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(c.inOutput)) << (run.out + run.err).toStdString();
        // A usage error is short: what is wrong, the usage line, and where the help is.
        if (c.exitCode == 2) {
            const QString sub = c.args.front();
            EXPECT_TRUE(run.err.startsWith("pellidor-cli " + sub + ": ")) << run.err.toStdString();
            EXPECT_TRUE(run.err.endsWith("\nUsage: pellidor-cli " + sub + " [options]\nSee 'pellidor-cli " + sub +
                                         " --help'.\n"))
                << run.err.toStdString();
        }
    }
}

// Every subcommand takes -q and --log; none offers Qt's own options.
TEST(Cli, EverySubcommandTakesQuietAndLogAndHidesQtsOptions)
{
    for (const QString sub : {"ports", "status", "packets", "download", "nonmain", "linker"}) {
        SCOPED_TRACE(sub.toStdString());
        const CliRun help = runCli({sub, "--help"});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.contains("-q, --quiet")) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("--log <FILE>"));
        EXPECT_FALSE(help.out.contains("--help-all"));
        EXPECT_FALSE(help.out.contains("-platform"));
        EXPECT_EQ(runCli({sub, "--help-all"}).exitCode, 2);
    }
}

TEST(Cli, VersionNamesTheProjectVersion)
{
    const CliRun run = runCli({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    // In a git checkout, what git describe says follows in brackets.
    EXPECT_TRUE(QRegularExpression(R"(^pellidor-cli \d+\.\d+( \(\S+\))?\n$)").match(run.out).hasMatch()) << run.out.toStdString();
}

}  // namespace
