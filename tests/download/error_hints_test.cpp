// The hints after the lines of a board that reports no slots and of an interrupted download: each
// front end names only what it takes itself, and the station sends the user to the command that
// finishes a board, its window to the main window.
#include "download/download_session.h"
#include "download/error_hints.h"
#include "download/slot_target.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(ErrorHints, EachFrontEndNamesOnlyItsOwnWayToGoOn)
{
    const SlotLayout layout{0x4000, 0x12000};
    const QStringList errors{
        "Error: " + kInterruptedLine + "\n",
        "Error: " + refusalWithoutWord({}).message() + "\n",
        "Error: " + refusalWithoutWord({layout, {}, RunningApp::App1}).message() + "\n",
    };
    const struct {
        const char* name;
        FrontEnd frontEnd;
        QStringList options;  // the options its hints may name as its own
        int hints;            // of the errors above, those with a hint
    } frontEnds[] = {
        {"command line", FrontEnd::commandLine, {"--resume", "--layout"}, 3},
        {"window", FrontEnd::window, {}, 1},  // the window asks instead of refusing
        {"station", FrontEnd::station, {"--layout"}, 3},
        {"station's window", FrontEnd::stationWindow, {}, 3},  // its slot starts, and the main window
    };
    // A command the hint names, with its options: those are the command's, not the front end's.
    static const QRegularExpression command("pellidor-cli download( --[a-z-]+( [^ -][^ ]*)?)*");
    static const QRegularExpression option("(?<![-\\w])(--[a-z-]+)");
    for (const auto& f : frontEnds) {
        SCOPED_TRACE(f.name);
        int hints = 0;
        for (const QString& error : errors) {
            SCOPED_TRACE(error.toStdString());
            const QString hint = hintFor(error, {{}, {}, kCommandLinePortChoice, f.frontEnd, "/dev/ttyACM3"});
            hints += hint.isEmpty() ? 0 : 1;
            for (auto match = option.globalMatch(QString(hint).remove(command)); match.hasNext();) {
                const QString named = match.next().captured(1);
                EXPECT_TRUE(f.options.contains(named)) << named.toStdString() << " in " << hint.toStdString();
            }
            if (f.frontEnd == FrontEnd::station && error.contains("Interrupted")) {
                EXPECT_TRUE(hint.contains("pellidor-cli download --resume --port /dev/ttyACM3")) << hint.toStdString();
            }
            if (f.frontEnd == FrontEnd::stationWindow && !error.contains("nothing is remembered")) {
                EXPECT_TRUE(hint.contains("in the main window once the station has stopped, with /dev/ttyACM3 as its "
                                          "port"))
                    << hint.toStdString();
            }
        }
        EXPECT_EQ(hints, f.hints);
    }
}

}  // namespace
}  // namespace pellidor
