/*
 * Settles what a command line asks of one or more boards, then runs a job for all of them in
 * parallel. The constructor reads the options and finds the ports, openTraces checks and opens the
 * trace files, and run gives each port its own thread and waits for all. The first two report
 * trouble through refused_, which the caller must look at after each of them before going on.
 * ports_ and traces_ share one index, and both are complete before a thread starts, so the threads
 * read them without a lock. The console and the recovery record are shared by the threads.
 */
#include "cli/boards.h"

#include "cli/arguments.h"
#include "cli/board_report.h"
#include "cli/stop_signals.h"
#include "common/quoted_text.h"
#include "common/user_settings.h"
#include "common/same_file.h"
#include "download/error_hints.h"
#include "download/protocol_trace.h"
#include "link/serial_link.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace pellidor::cli {

namespace {

const QString kPort = QStringLiteral("port");
const QString kAllProbes = QStringLiteral("all-probes");
const QString kQuiet = QStringLiteral("quiet");
const QString kVerbose = QStringLiteral("verbose");
const QString kJson = QStringLiteral("json");
const QString kTrace = QStringLiteral("trace");
const QString kLog = QStringLiteral("log");  // parseArguments's (cli/arguments.h)

// How often the waiting thread looks for a caught signal.
constexpr int kSignalCheckMs = 20;

}  // namespace

BoardAccess systemBoardAccess()
{
    // Static because BoardAccess holds the clock by reference, and the returned object outlives
    // this call.
    static SystemClock clock;
    return {std::make_shared<SystemPortLister>(), std::make_shared<SerialLinkOpener>(), clock, Console::standard(),
            defaultBoardRecordPath(), [] { return choosePort(userSettings()); }};
}

UsedFile recoveryRecord(const BoardAccess& access)
{
    return {QStringLiteral("the recovery record"), access.recordPath};
}

void Boards::addOptions(QCommandLineParser& parser)
{
    parser.addOption({kPort,
                      QStringLiteral("Serial port of a board. Repeat it to talk to several boards at once. Without "
                                     "it: the port PELLIDOR_PORT names, else [Serial] Port in Pellidor.ini, else the "
                                     "probe's, found by its description (pellidor-cli ports marks the one used)."),
                      QStringLiteral("PORT")});
    parser.addOption({kAllProbes, QStringLiteral("Every port whose description is the probe's, all at once.")});
    parser.addOption({{QStringLiteral("v"), kVerbose}, QStringLiteral("Add the decoded trace lines to the log.")});
    parser.addOption({kJson,
                      QStringLiteral("Write one JSON object per board, on one line, instead of the log; errors "
                                     "still go to stderr.")});
    parser.addOption({kTrace,
                      QStringLiteral("Write every byte exchange to FILE (the password masked). With several boards, "
                                     "one file per board, the port name before the extension."),
                      QStringLiteral("FILE")});
}

// Keeps a reference to parser, which must live as long as this object, as openTraces and
// writtenElsewhere read it again. After a refusal the constructor returns early, with the console
// mode left at its default.
Boards::Boards(const QCommandLineParser& parser, const QString& subcommand, const BoardAccess& access)
    : parser_(parser), subcommand_(subcommand), access_(access), records_(access.recordPath)
{
    started_.start();
    verbose_ = parser.isSet(kVerbose);
    json_ = parser.isSet(kJson);
    if (parser.isSet(kQuiet) && verbose_) {
        refused_ = usageError(parser, subcommand, QStringLiteral("--quiet and --verbose exclude each other"));
        return;
    }
    findPorts(parser, subcommand);
    if (refused_)
        return;
    // With --json, or --quiet and several boards, just the errors are logged, which leaves room
    // for the records or the summary table; --quiet with one board has a mode of its own. --json
    // wins when both are given.
    if (json_ || (parser.isSet(kQuiet) && ports_.size() > 1))
        mode_ = ConsoleSink::Mode::ErrorsOnly;
    else if (parser.isSet(kQuiet))
        mode_ = ConsoleSink::Mode::Quiet;
}

Boards::~Boards() = default;

QString portListProblem(const QStringList& ports)
{
    for (qsizetype i = 0; i < ports.size(); ++i) {
        if (ports[i].isEmpty())
            return QStringLiteral("--port needs a port name");
        // Comparing with the earlier ports alone covers each pair once. For A, B, A the third
        // matches the first and is "given twice"; two spellings that samePort takes for one port
        // get the other message, which names both.
        for (qsizetype j = 0; j < i; ++j)
            if (samePort(ports[j], ports[i]))
                return ports[j] == ports[i]
                           ? QStringLiteral("port %1 is given twice").arg(shownName(ports[i]))
                           : QStringLiteral("ports %1 and %2 are one port").arg(shownName(ports[j]), shownName(ports[i]));
    }
    return {};
}

namespace {

// The probes' ports; when there is none, the error line and its hint are written.
QStringList foundProbePorts(const BoardAccess& access)
{
    const QStringList probes = probePorts(*access.lister);
    if (probes.isEmpty()) {
        const QString error = QStringLiteral("Error: ") + kNoProbePortMessage + QLatin1Char('\n');
        access.console.write(error, tag::error);
        access.console.write(hintFor(error, {{}, {}, kCommandLinePortChoice}), kHintTag);
    }
    return probes;
}

}  // namespace

QStringList defaultPorts(const BoardAccess& access)
{
    // The port chosen for this run or kept in the settings, as the window takes it.
    if (const PortChoice chosen = access.defaultPort(); !chosen.port.isEmpty())
        return {chosen.port};
    const QStringList probes = foundProbePorts(access);
    // On an empty list this gives an empty list, which findPorts turns into exit status 1.
    return probes.mid(0, 1);  // the first, as the main window takes it
}

void Boards::findPorts(const QCommandLineParser& parser, const QString& subcommand)
{
    const QStringList given = parser.values(kPort);
    if (!given.isEmpty() && parser.isSet(kAllProbes)) {
        refused_ = usageError(parser, subcommand, QStringLiteral("give either --port or --all-probes"));
        return;
    }
    if (const QString problem = portListProblem(given); !problem.isEmpty()) {
        refused_ = usageError(parser, subcommand, problem);
        return;
    }
    ports_ = given;
    if (!ports_.isEmpty())
        return;
    // Reached only without --port. The error line has been written by the time the list comes back
    // empty, so what is left here is the exit status.
    ports_ = parser.isSet(kAllProbes) ? foundProbePorts(access_) : defaultPorts(access_);
    if (ports_.isEmpty())
        refused_ = 1;
}

void Boards::openTraces(const QStringList& inputs)
{
    if (refused_ || !parser_.isSet(kTrace))
        return;
    const QCommandLineParser& parser = parser_;
    const QString& subcommand = subcommand_;
    const QString path = parser.value(kTrace);
    // Names are worked out and checked for all boards before the first file is opened, so a usage
    // error leaves no trace file created or overwritten.
    QStringList names;
    for (const QString& port : ports_) {
        const QString name = ports_.size() > 1 ? traceFileFor(path, port) : path;
        // Different ports can yield one name, as traceFileFor replaces characters: /dev/a:b and
        // /dev/a_b both end in -a_b.
        if (names.contains(name)) {
            refused_ = usageError(parser, subcommand, QStringLiteral("two ports would share the trace file %1").arg(name));
            return;
        }
        // Writing the trace would destroy an input, the record or the log, or go onto a board's
        // line: refused before anything is opened.
        for (const QString& input : inputs)
            if (sameFile(name, input)) {
                refused_ = usageError(parser, subcommand,
                                      QStringLiteral("the trace file %1 is the input file %2").arg(name, input));
                return;
            }
        if (const QString other = writtenElsewhere(name); !other.isEmpty()) {
            refused_ = usageError(parser, subcommand, QStringLiteral("the trace file %1 is %2").arg(name, other));
            return;
        }
        names.append(name);
    }
    for (const QString& name : names) {
        auto file = std::make_unique<TraceFile>(name);
        if (const QString reason = file->open(); !reason.isEmpty()) {
            access_.console.write(QStringLiteral("Error: cannot write trace file %1: %2\n").arg(name, reason),
                                  tag::error);
            refused_ = 1;
            // Traces are all or nothing: runOne indexes traces_ by board whenever it is not empty,
            // so a partly filled list would be out of step with ports_.
            traces_.clear();
            return;
        }
        traces_.push_back(std::move(file));
    }
}

QString Boards::writtenElsewhere(const QString& trace) const
{
    // All the ports are compared, not just the traced one, as one board's trace could otherwise
    // land on another board's line.
    for (const QString& port : ports_)
        if (sameOutput(trace, port))
            return QStringLiteral("the serial port ") + shownName(port);
    const UsedFile record = recoveryRecord(access_);
    if (sameOutput(trace, record.path))
        return record.what + QLatin1Char(' ') + record.path;
    if (parser_.isSet(kLog) && sameOutput(trace, parser_.value(kLog)))
        return QStringLiteral("the log file ") + parser_.value(kLog);
    return {};
}

bool Boards::tracesFailed() const
{
    return std::any_of(traces_.begin(), traces_.end(), [](const auto& trace) { return !trace->failure().isEmpty(); });
}

void Boards::run(const std::function<void(const Board&, std::stop_token)>& job)
{
    // Made before the first thread starts and kept until all have ended, so a signal during the
    // run is seen by the loop below.
    const StopSignals stopSignals;
    std::stop_source stop;
    // Qt's threads, not bare ones: a serial port watches its line through the thread's event
    // dispatcher, which only they have.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < ports_.size(); ++i) {
        // job is captured by reference and called from several threads at once; the reference
        // holds because run returns only after every thread has ended. The index and the token are
        // copied, as the loop may move on before the thread reads them.
        threads.emplace_back(QThread::create([this, i, &job, token = stop.get_token()] { runOne(i, job, token); }));
        threads.back()->start();
    }
    // A signal, or output that no longer arrives (a closed pipe, a full disk, a terminal gone), stops
    // every board.
    const auto outputLost = [this] { return !access_.console.writeFailure().isEmpty() || tracesFailed(); };
    // The threads are waited for in turn, but one stop source serves them all, so a signal reaches
    // every board whichever thread is being waited for. Asking again has no effect. The loop never
    // abandons a thread: a job must watch its token and end by itself.
    for (const auto& thread : threads) {
        while (!thread->wait(QDeadlineTimer(kSignalCheckMs))) {
            if (stopSignals.received() != 0 || outputLost())
                stop.request_stop();
        }
    }
    for (const auto& trace : traces_)
        if (!trace->failure().isEmpty())
            access_.console.write(QStringLiteral("Error: ") + trace->failure() + QLatin1Char('\n'), tag::error);
    // A signal outranks lost output in the exit status. Both are looked at again here, since
    // either may have come after the last check in the loop.
    signalled_ = stopSignals.received() != 0;
    if (signalled_)
        interrupted_ = stopSignals.exitStatus();
    else if (outputLost())
        interrupted_ = 1;
}

// Runs on the board's own thread, with its own log, opener and uart. The Board handed to job
// refers to these locals, so job must keep nothing of it after it returns.
void Boards::runOne(int index, const std::function<void(const Board&, std::stop_token)>& job, std::stop_token stop)
{
    const QString port = std::as_const(ports_).at(index);  // a copy: a shared list detached in many threads at once is a race
    ConsoleSink log(access_.console, ports_.size() > 1 ? QStringLiteral("[%1] ").arg(boardLabel(port)) : QString(),
                    mode_);
    TraceFile* trace = traces_.empty() ? nullptr : traces_[index].get();
    std::shared_ptr<const LinkOpener> opener = access_.opener;
    if (trace || verbose_) {
        // writer refers to log, so log must be declared before opener and uart, which are then
        // destroyed first.
        auto writer = [trace, &log, verbose = verbose_](const QString& line) {
            if (trace)
                trace->writeLine(line);
            if (verbose)
                log.log(line + QLatin1Char('\n'), tag::normal);
        };
        opener = std::make_shared<TracingOpener>(opener, protocolDecoder, writer, started_);
    }
    const UART_send uart(FixedPortLister::probeAt(port), opener);
    Console& console = access_.console;
    const DownloadProgress progress = [&console, &port](int done, int total) { console.progress(port, done, total); };
    job(Board{index, port, log, uart, progress, records_}, std::move(stop));
    console.endProgress(port);
    log.finish();
}

// For /tmp/run.log and /dev/ttyACM1 the folder is /tmp/, the base run and the suffix log, giving
// /tmp/run-ttyACM1.log. Only the last extension counts: run.tar.gz becomes run.tar-ttyACM1.gz. The
// folder is cut from the path as text, so a relative path stays relative.
QString traceFileFor(const QString& path, const QString& port)
{
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    const QString name = boardLabel(port).replace(unsafe, QStringLiteral("_"));
    const QFileInfo info(path);
    const QString folder = path.left(path.size() - info.fileName().size());
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return folder + base + QLatin1Char('-') + name + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

}  // namespace pellidor::cli
