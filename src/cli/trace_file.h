#pragma once
// A board's trace file: each line written and flushed as it comes, by the board's thread; the first
// write that fails is kept, for the thread that waits for the boards to see and report.

#include <QFile>
#include <QString>

#include <mutex>

namespace pellidor::cli {

class TraceFile {
public:
    explicit TraceFile(const QString& path) : file_(path) {}
    // Opens the file, replacing it. Returns an empty text, or the system's reason.
    QString open();
    void writeLine(const QString& line);
    // "cannot write trace file <path>: <reason>" after a write that failed; empty text otherwise.
    QString failure() const;

private:
    QFile file_;
    mutable std::mutex mutex_;
    QString failure_;
};

}  // namespace pellidor::cli
