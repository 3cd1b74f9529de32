// The window and the command line run one board flow: for the same board and files they send the
// same bytes and log the same lines from the check before the download to the confirmation, so a
// step added to the flow reaches both.
#include "cli/boards.h"
#include "cli/commands.h"
#include "download_window.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>

namespace pellidor {
namespace {

// The lines of a download from the check before it on (the lines before differ: the window names
// the port's reason), its errors and their hints (which the command line writes to stderr) or the
// others.
QStringList downloadLines(const QString& log, bool errors, const HintContext& hints)
{
    QStringList lines = log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto from = std::find_if(lines.begin(), lines.end(),
                                   [](const QString& line) { return line.startsWith("Status checked again"); });
    lines.erase(lines.begin(), from);
    const auto isError = [](const QString& line) {
        return line.startsWith("Error: ") || line.startsWith("Warning: ");
    };
    QStringList kept;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool hint = i > 0 && isError(lines[i - 1]) && hintFor(lines[i - 1], hints) == lines[i] + "\n";
        if ((isError(lines[i]) || hint) == errors)
            kept << lines[i];
    }
    return kept;
}

struct CommandLineBoard {
    explicit CommandLineBoard(const devsim::DeviceConfig& config) : device(config)
    {
        ports->add(test::InProcessProbe::kPort, device);
    }
    int download(const QStringList& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        int exitCode = -1;
        {
            cli::Console console(out, err);
            const cli::BoardAccess access{FixedPortLister::probeAt(test::InProcessProbe::kPort), ports, clock, console,
                                          state.filePath("boards.json")};
            exitCode = cli::download(args, access);
        }
        output = test::readAndClose(out);
        errors = test::readAndClose(err);
        return exitCode;
    }
    QTemporaryDir state;
    test::FakeClock clock;
    devsim::Device device;
    std::shared_ptr<devsim::DevicePorts> ports = std::make_shared<devsim::DevicePorts>(clock);
    QString output;
    QString errors;
};

TEST(OneFlow, TheWindowAndTheCommandLineSendTheSameBytesAndLogTheSameLines)
{
    struct Case {
        const char* name;
        devsim::DeviceConfig config;
        bool finishes;
    };
    devsim::DeviceConfig refusesPassword;
    refusesPassword.password = QByteArray(32, '\x01');
    const Case cases[] = {
        {"App1 runs: App2 written and confirmed", {}, true},
        {"the password refused", refusesPassword, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DownloadWindow window(c.config);
        window.chooseAll();
        const QString windowLog = window.click("Download");

        CommandLineBoard board(c.config);
        const int exitCode = board.download({"--image", window.path("app2.txt"), "--password",
                                             window.path("password.txt"), "--confirm"});

        EXPECT_EQ(exitCode == 0, c.finishes) << board.errors.toStdString();
        // The command line asks the status once before it prepares the files, as the window's
        // "Check Application satus" did before its download.
        EXPECT_EQ(board.device.received().toHex().toStdString(), window.received().toHex().toStdString());
        const HintContext hints{window.path("password.txt"), {}, kWindowPortChoice};
        EXPECT_EQ(downloadLines(board.output, false, hints), downloadLines(windowLog, false, hints))
            << board.output.toStdString();
        // The window's error lines, each with the hint the command line prints after it.
        const QStringList windowErrors = downloadLines(windowLog, true, hints);
        EXPECT_EQ(windowErrors.isEmpty(), c.finishes);
        if (!c.finishes) {
            EXPECT_TRUE(windowErrors.last().startsWith("The password sent was the one in ")) << "the hint follows";
        }
        for (const QString& error : windowErrors)
            EXPECT_TRUE(board.errors.contains(error)) << error.toStdString() << " not in " << board.errors.toStdString();
    }
}

}  // namespace
}  // namespace pellidor
