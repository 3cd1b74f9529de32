#pragma once
// The boards that status and download talk to, all at once, one thread a board: which ports
// (--port, repeated, or --all-probes; else the port chosen or the probe's), how much is written
// (-q, -v, --json), the trace files (--trace, one a board), and a stop that reaches every board.
// With several boards every line starts with its port ("[ttyACM1] Send the firmware..."). A
// board's failure stays in its own result and never stops the others.

#include "cli/arguments.h"
#include "cli/console.h"
#include "cli/trace_file.h"
#include "common/clock.h"
#include "download/board_download.h"
#include "link/port_choice.h"
#include "link/uart_send.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace pellidor::cli {

// What talking to boards takes from outside. The program uses the system's ports and clock and
// the standard console; tests hand in devices in the same process and a console on files.
struct BoardAccess {
    std::shared_ptr<const PortLister> lister;
    std::shared_ptr<const LinkOpener> opener;
    Clock& clock;  // the sessions' pauses; shared by the boards, so it must bear several threads
    Console& console;
    QString recordPath = defaultBoardRecordPath();  // the boards' recovery record
    // The port taken without --port, when one is chosen (link/port_choice.h); else the probe's.
    // Asked for only when no --port is given: reading the settings costs a start-up.
    std::function<PortChoice()> defaultPort = [] { return PortChoice{}; };
};
BoardAccess systemBoardAccess();

// The recovery record, as parseArguments keeps the log file off it.
UsedFile recoveryRecord(const BoardAccess& access);

// One board, as its job sees it.
struct Board {
    int index;  // in ports()
    QString port;
    ConsoleSink& log;
    const UART_send& uart;  // finds and opens this board's port, traced as asked
    DownloadProgress progress;
    BoardMemories& memories;  // the boards' recovery record

    // The board flow's context for this board (download/board_download.h).
    BoardContext context(Clock& clock, std::stop_token stop) const
    {
        return {uart, memories, clock, log, std::move(stop), progress};
    }
};

class Boards {
public:
    // Adds --port, --all-probes, -q, -v, --json and --trace.
    static void addOptions(QCommandLineParser& parser);

    // Reads the options that addOptions added and finds the boards' ports (opening none).
    Boards(const QCommandLineParser& parser, const QString& subcommand, const BoardAccess& access);
    // Opens the trace files, if asked for. inputs are the files the job reads, read and checked
    // before: a trace file may be none of them, nor a board's port, the recovery record or the log
    // file, by any name (refused as a usage error).
    void openTraces(const QStringList& inputs = {});
    ~Boards();

    // The exit status when the boards cannot run: 2 after a usage error (a trace file that is one of
    // the inputs among them), 1 when no probe port is found or a trace file cannot be opened (a line
    // has said why).
    std::optional<int> refused() const { return refused_; }
    const QStringList& ports() const { return ports_; }
    bool json() const { return json_; }
    Console& console() const { return access_.console; }

    // Runs job for every board at once and returns when every job has ended. A caught SIGINT,
    // SIGTERM or SIGHUP, or output that no longer arrives (the console's or a trace file's writes
    // fail), asks every job to stop through its stop token; a trace file's failure is reported.
    void run(const std::function<void(const Board&, std::stop_token)>& job);
    // After run: the exit status that a caught signal (128 + its number) or lost output (1) asks
    // for, or nothing when neither happened.
    std::optional<int> interrupted() const { return interrupted_; }
    // After run: whether a caught signal stopped the boards (rather than output that was lost).
    bool signalled() const { return signalled_; }

private:
    void findPorts(const QCommandLineParser& parser, const QString& subcommand);
    bool tracesFailed() const;
    // What else a trace file would write over: "the serial port ...", "the recovery record ...",
    // "the log file ..."; empty when nothing.
    QString writtenElsewhere(const QString& trace) const;
    void runOne(int index, const std::function<void(const Board&, std::stop_token)>& job, std::stop_token stop);

    const QCommandLineParser& parser_;
    QString subcommand_;
    BoardAccess access_;
    QStringList ports_;
    ConsoleSink::Mode mode_ = ConsoleSink::Mode::Normal;
    bool verbose_ = false;
    bool json_ = false;
    std::vector<std::unique_ptr<TraceFile>> traces_;  // one a board, or none
    BoardRecordFile records_;
    std::optional<int> refused_;
    std::optional<int> interrupted_;
    bool signalled_ = false;
    QElapsedTimer started_;
};

// The ports given with --port, checked: the text of a usage error when one is empty or two name one
// port (they would drive one board twice at once); empty text when they are fine.
QString portListProblem(const QStringList& ports);

// The port taken without --port and --all-probes: the one chosen for this run or kept in the
// settings, else the first probe's. Empty, after the error line and its hint, when there is none.
QStringList defaultPorts(const BoardAccess& access);

// The trace file of port when several boards share the trace option's path: the board's label goes
// before the extension, with every character other than a letter, a digit, '.', '_' or '-' made '_'.
QString traceFileFor(const QString& path, const QString& port);

}  // namespace pellidor::cli
