// pellidor-cli status and ports: help and usage errors.
#include "cli_run.h"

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun run = runCli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).contains(c.inOutput)) << (run.out + run.err).toStdString();
    }
}

}  // namespace
