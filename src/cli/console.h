#pragma once
// Where pellidor-cli writes. Lines tagged as errors go to stderr, the others to stdout; each text
// is written whole and flushed at once, so ">log 2>&1" keeps the order and the lines of boards
// that run at once never mix within a line. Colours only on a terminal, and never when NO_COLOR is
// set. On a terminal, stderr also carries one progress line (packets done, the total, the
// percentage and the time left), cleared before each text is written and drawn again after it.
// With a log file, every text also goes there, without colours and without the progress line.
// A write or flush that fails is remembered, never ignored (a stream's error mark too, the one sign
// of a line-buffered write that failed): the program ends with an error for it.
// Safe to use from several threads.

#include "common/log_sink.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace pellidor::cli {

// The tag of a hint: the line after an error that says what to do (error_hints.h). It goes to
// stderr beside its error, without colour, and quiet mode keeps it.
inline const QString kHintTag = QStringLiteral("hint");

class Console {
public:
    // Writes to out and err; whether each is a terminal, and NO_COLOR, decide colours and progress.
    Console(std::FILE* out, std::FILE* err);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // The program's console on stdout and stderr.
    static Console& standard();

    // Writes text (whole lines; a few messages end without a line break) on tag's stream.
    void write(const QString& text, const QString& tag = tag::none);
    // The same, but not into the log file: for what is shown beside the logs that go there (the
    // station's changes of state and records, a line the log has had already).
    void show(const QString& text, const QString& tag = tag::none);
    // A board has sent done of its total program packets.
    void progress(const QString& board, int done, int total);
    // The board's progress ends; the line goes with the last board's.
    void endProgress(const QString& board);

    // The stream a block is drawn in place on.
    enum class Screen { out, err };
    // Whether the stream is a terminal that takes the sequences that draw in place.
    bool drawsInPlace(Screen screen) const { return screen == Screen::out ? outDrawsInPlace_ : showProgress_; }
    // Whether standard output and standard error are one terminal: a block drawn in place on one
    // would go back over the lines written on the other.
    bool oneTerminal() const { return oneTerminal_; }
    // The width of the terminal the stream is, in characters, as it is now; 0 when not known.
    int columns(Screen screen) const;
    // On such a terminal: block (whole lines) replaces the block drawn last on that stream; not in
    // the log file. Each line is cut to the terminal's width, so that none wraps onto a line the
    // next drawing would not go back over.
    void drawInPlace(Screen screen, const QString& block);
    // text goes to the log file alone, if there is one.
    void writeToLog(const QString& text);

    // From now on every text also goes to the file at path, which is replaced. Returns an empty text,
    // or the system's reason when the file cannot be opened.
    QString logTo(const QString& path);
    // The first write or flush that failed, on the output, the error output or the log file, as the
    // text of an error line ("cannot write to standard output: No space left on device"); empty
    // when none did.
    QString writeFailure() const;
    // A terminal among the output and the error output that has gone away (hung up, without a
    // signal perhaps) counts as a write to it that failed, before anything is written: for a program
    // that may have nothing to write for a long while.
    void noticeHangUp();

private:
    struct Stream {
        std::FILE* file;
        bool colour;
        const char* name;  // for the failure line
        bool terminal = false;
    };
    struct Progress {
        int done = 0;
        int total = 0;
        std::chrono::steady_clock::time_point firstDone;  // when the first packet was done
    };
    void write(const QString& text, const QString& tag, bool logged);
    void clearProgress();
    void drawProgress();
    // Writes and flushes bytes; a failure is remembered with the system's reason.
    void put(const Stream& stream, const QByteArray& bytes);
    // Remembers that writing to stream failed with the system's error, unless a failure was before.
    void failed(const Stream& stream, int error);
    QString progressLine() const;

    Stream out_;
    Stream err_;
    bool showProgress_;
    bool outDrawsInPlace_;
    bool oneTerminal_;
    int drawnLines_ = 0;  // the lines of the block drawn in place last
    mutable std::mutex mutex_;
    QHash<QString, Progress> progress_;
    bool progressShown_ = false;
    bool midLine_ = false;  // the last text ended without a line break
    std::FILE* log_ = nullptr;
    QString logName_;
    QString writeFailure_;
};

// text cut to at most columns characters, its end replaced by "…" when cut; columns 0: as it is.
QString cutToColumns(const QString& text, int columns);

// A log sink on the console for one run: each line gets a prefix (the board's port, when several
// boards run at once), and the mode decides which lines are written.
class ConsoleSink : public LogSink {
public:
    enum class Mode {
        Normal,
        Quiet,       // errors as they come, and when the run ends its last line unless that was an error
        ErrorsOnly,  // errors only: the caller writes the result (a summary, or JSON)
    };
    explicit ConsoleSink(Console& console = Console::standard(), QString prefix = {}, Mode mode = Mode::Normal);

    void log(const QString& text, const QString& tag = tag::none) override;
    // The run has ended: in quiet mode its last line, unless that was an error, is written now.
    void finish();

private:
    QString prefixed(const QString& text);

    Console& console_;
    QString prefix_;
    Mode mode_;
    bool atLineStart_ = true;
    QString held_;  // quiet mode: the last line that was no error, with its tag
    QString heldTag_;
};

}  // namespace pellidor::cli
