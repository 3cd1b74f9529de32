#include "cli/console.h"

#include <QFile>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pellidor::cli {

namespace {

// Goes back to the first column and erases to the end of the line, so it can only remove a
// progress line that did not wrap.
const char* const kClearLine = "\r\033[K";
const char* const kColourEnd = "\033[0m";

bool isErrorTag(const QString& tag)
{
    return tag == tag::error || tag == tag::errors;
}

// The lines that go to stderr and that quiet mode keeps: errors and their hints.
bool isErrorOutput(const QString& tag)
{
    return isErrorTag(tag) || tag == kHintTag;
}

bool isTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

// Terminals take the escape sequences for colour and for clearing a line; a Windows console only
// once asked to.
bool acceptsSequences(std::FILE* stream)
{
    if (!isTerminal(stream))
        return false;
#ifdef _WIN32
    // GetConsoleMode fails for a handle that is no console. The new flag is added to the mode just
    // read, so the console's other settings survive.
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(stream)));
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) && SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
#else
    return true;
#endif
}

// Whether both streams are one terminal.
bool sameTerminal(std::FILE* a, std::FILE* b)
{
    if (!isTerminal(a) || !isTerminal(b))
        return false;
#ifdef _WIN32
    return true;  // the process's console
#else
    struct stat first {};
    struct stat second {};
    return fstat(fileno(a), &first) == 0 && fstat(fileno(b), &second) == 0 && first.st_rdev == second.st_rdev;
#endif
}

int terminalColumns(std::FILE* stream)
{
#ifdef _WIN32
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fileno(stream)));
    return GetConsoleScreenBufferInfo(handle, &info) ? info.srWindow.Right - info.srWindow.Left + 1 : 0;
#else
    winsize size{};
    return ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
#endif
}

// nullptr means plain text; hints end up here too, though they share stderr with the errors.
const char* colourOf(const QString& tag)
{
    if (isErrorTag(tag))
        return "\033[31m";
    if (tag == tag::pass || tag == tag::pass_s)
        return "\033[32m";
    return nullptr;
}

// Minutes are not split into hours: 125 s gives 2:05 and 3725 s gives 62:05.
QString minutesAndSeconds(std::chrono::seconds time)
{
    return QStringLiteral("%1:%2").arg(time.count() / 60).arg(time.count() % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

Console::Console(std::FILE* out, std::FILE* err)
    : out_{out, false, "standard output", isTerminal(out)}, err_{err, false, "standard error", isTerminal(err)},
      showProgress_(acceptsSequences(err)),
      outDrawsInPlace_(acceptsSequences(out)), oneTerminal_(sameTerminal(out, err))
{
    const bool colours = qEnvironmentVariableIsEmpty("NO_COLOR");
    out_.colour = colours && acceptsSequences(out);
    err_.colour = colours && showProgress_;
}

Console::~Console()
{
    // Only the log file was opened here; out and err belong to the caller and stay open.
    if (log_)
        std::fclose(log_);
}

void Console::put(const Stream& stream, const QByteArray& bytes)
{
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream.file) ==
                         static_cast<size_t>(bytes.size());
    const bool flushed = std::fflush(stream.file) == 0;
    // A line-buffered stream (a terminal) writes as its line ends, inside fwrite: when that write
    // fails (a terminal gone, EIO), fwrite still counts the bytes and fflush finds nothing left;
    // only the stream's error mark tells.
    if (!written || !flushed || std::ferror(stream.file))
        failed(stream, errno);
}

void Console::failed(const Stream& stream, int error)
{
    if (writeFailure_.isEmpty())
        writeFailure_ = QStringLiteral("cannot write to %1: %2")
                            .arg(stream.file == log_ ? logName_ : QString::fromLatin1(stream.name),
                                 QString::fromLocal8Bit(std::strerror(error)));
}

void Console::noticeHangUp()
{
#ifndef _WIN32
    std::lock_guard lock(mutex_);
    for (const Stream* stream : {&out_, &err_}) {
        pollfd watch{fileno(stream->file), POLLOUT, 0};
        if (stream->terminal && ::poll(&watch, 1, 0) == 1 && (watch.revents & (POLLHUP | POLLERR)) != 0)
            failed(*stream, EIO);  // what the next write would fail with
    }
#endif
}

QString Console::logTo(const QString& path)
{
    std::lock_guard lock(mutex_);
    // Opened before the old log is closed, so a path that cannot be opened leaves the current log
    // in use.
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "w");
    if (!file)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (log_)
        std::fclose(log_);
    log_ = file;
    logName_ = QStringLiteral("log file ") + path;
    return {};
}

QString Console::writeFailure() const
{
    std::lock_guard lock(mutex_);
    return writeFailure_;
}

Console& Console::standard()
{
    static Console console(stdout, stderr);
    return console;
}

void Console::write(const QString& text, const QString& tag)
{
    write(text, tag, true);
}

void Console::show(const QString& text, const QString& tag)
{
    write(text, tag, false);
}

void Console::write(const QString& text, const QString& tag, bool logged)
{
    if (text.isEmpty())
        return;
    const Stream& stream = isErrorOutput(tag) ? err_ : out_;
    const char* colour = stream.colour ? colourOf(tag) : nullptr;
    QByteArray bytes = text.toUtf8();
    if (colour) {
        // The colour ends before the line break, so nothing after the line is coloured.
        const bool broken = bytes.endsWith('\n');
        if (broken)
            bytes.chop(1);
        bytes = colour + bytes + kColourEnd + (broken ? "\n" : "");
    }
    std::lock_guard lock(mutex_);
    clearProgress();
    put(stream, bytes);
    if (log_ && logged)
        put({log_, false, nullptr}, text.toUtf8());
    midLine_ = !text.endsWith(QLatin1Char('\n'));
    drawProgress();
}

int Console::columns(Screen screen) const
{
    return terminalColumns(screen == Screen::out ? out_.file : err_.file);
}

void Console::drawInPlace(Screen screen, const QString& block)
{
    if (!drawsInPlace(screen))
        return;
    // A column is left free: what a terminal does with a line that fills its width differs.
    const int width = std::max(columns(screen) - 1, 0);
    QStringList lines = block.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = cutToColumns(line, width);
    QByteArray bytes;
    // Back to the first line of the last block, and everything below it cleared.
    if (drawnLines_ > 0)
        bytes += "\r\033[" + QByteArray::number(drawnLines_) + "A";
    bytes += "\r\033[J" + lines.join(QLatin1Char('\n')).toUtf8();
    std::lock_guard lock(mutex_);
    put(screen == Screen::out ? out_ : err_, bytes);
    drawnLines_ = static_cast<int>(block.count(QLatin1Char('\n')));
}

void Console::writeToLog(const QString& text)
{
    std::lock_guard lock(mutex_);
    if (log_ && !text.isEmpty())
        put({log_, false, nullptr}, text.toUtf8());
}

void Console::progress(const QString& board, int done, int total)
{
    if (!showProgress_)
        return;
    std::lock_guard lock(mutex_);
    // Creates an entry of zeros for a board seen for the first time. A count that falls means the
    // board has started over, so its clock starts again; the test needs the old done and must come
    // before the assignment.
    Progress& p = progress_[board];
    if (p.done == 0 || done < p.done)
        p.firstDone = std::chrono::steady_clock::now();
    p.done = done;
    p.total = total;
    clearProgress();
    drawProgress();
}

void Console::endProgress(const QString& board)
{
    std::lock_guard lock(mutex_);
    // A board without progress changes nothing on the screen. Otherwise the line is drawn again
    // for the boards that remain.
    if (progress_.remove(board) == 0)
        return;
    clearProgress();
    drawProgress();
}

void Console::clearProgress()
{
    if (!progressShown_)
        return;
    put(err_, kClearLine);
    progressShown_ = false;
}

void Console::drawProgress()
{
    if (!showProgress_ || progress_.isEmpty() || midLine_)
        return;
    put(err_, progressLine().toUtf8());
    progressShown_ = true;
}

QString Console::progressLine() const
{
    using namespace std::chrono;
    int done = 0;
    int total = 0;
    std::optional<seconds> left;
    const auto now = steady_clock::now();
    for (const Progress& p : progress_) {
        done += p.done;
        total += p.total;
        // The first packet's time is not known, only the time since it was done.
        if (p.done > 1 && p.done < p.total) {
            // With 5 of 20 packets done and 8 s since the first, 8 / 4 gives 2 s a packet and 15 *
            // 2 gives 30 s. The condition above also keeps the divisor from being 0.
            const auto perPacket = (now - p.firstDone) / (p.done - 1);
            const auto boardLeft = duration_cast<seconds>(perPacket * (p.total - p.done));
            // Boards run side by side, so the time left is that of the slowest and not the sum.
            left = std::max(left.value_or(seconds(0)), boardLeft);
        }
    }
    // The counts are summed over the boards: 30/100 and 50/100 show as 80/200 (40%). A total of 0
    // shows 0% instead of dividing by it.
    QString line = QStringLiteral("program packets sent: %1/%2 (%3%)").arg(done).arg(total).arg(total ? done * 100 / total : 0);
    if (progress_.size() > 1)
        line += QStringLiteral(" on %1 boards").arg(progress_.size());
    if (left)
        line += QStringLiteral(", about %1 left").arg(minutesAndSeconds(*left));
    return line;
}

QString cutToColumns(const QString& text, int columns)
{
    if (columns <= 0 || text.size() <= columns)
        return text;
    return text.left(columns - 1) + QChar(0x2026);
}

ConsoleSink::ConsoleSink(Console& console, QString prefix, Mode mode)
    : console_(console), prefix_(std::move(prefix)), mode_(mode)
{
}

// atLineStart_ outlives the call, so a line that arrives in two texts gets one prefix: "a" and
// then "b\n" with the prefix "P: " gives "P: ab".
QString ConsoleSink::prefixed(const QString& text)
{
    if (prefix_.isEmpty())
        return text;
    QString result;
    for (const QChar c : text) {
        if (atLineStart_)
            result += prefix_;
        result += c;
        atLineStart_ = c == QLatin1Char('\n');
    }
    return result;
}

void ConsoleSink::log(const QString& text, const QString& tag)
{
    if (text.isEmpty())
        return;
    if (isErrorOutput(tag)) {
        // An error makes the held line out of date, so finish will not write it after the error.
        held_.clear();
        console_.write(prefixed(text), tag);
        return;
    }
    if (mode_ == Mode::Normal) {
        console_.write(prefixed(text), tag);
    } else if (mode_ == Mode::Quiet) {
        // Kept without its prefix, which finish adds. Lines that are replaced before then must not
        // move atLineStart_. ErrorsOnly matches neither branch and drops the text.
        held_ = text;
        heldTag_ = tag;
    }
}

void ConsoleSink::finish()
{
    if (!held_.isEmpty())
        console_.write(prefixed(held_), heldTag_);
    held_.clear();
}

}  // namespace pellidor::cli
