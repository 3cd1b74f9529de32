#pragma once
// The recovery record on disk: one JSON file, shared by the window, the command line and every
// board they drive, that holds each board's record under the board's key:
//   {"schema": 1, "boards": {"usb:0123ABCD": {"layout": {"app1": "0x4000", "app2": "0x12000"}, "ran": "App1",
//                                             "unfinished": {"slot": "App2", "image": "/x/app2.txt",
//                                                            "start": "0x12000", "started": "2026-..Z"}}}}
// A board is keyed by its probe's USB serial number where the system reports one, else by its
// port name as given (boardKey, serial_link.h). Every change is read, changed and written whole under a lock
// file beside the record, so boards and programs at once do not lose each other's entries.
//
// A record that cannot be read is reported once (a "Warning: " line) and taken as empty; the first
// change written after it sets the file aside, renamed beside it ("boards.json.unreadable-<UTC
// time>"), with a warning that names both, so that nothing it held is lost. A change
// that cannot be written is reported and the work goes on, but for the entry a download writes
// before it changes the device's state: that one is stored, or nothing more is sent
// (BoardMemory::store).

#include "common/error.h"
#include "common/log_sink.h"
#include "download/board_record.h"

#include <QString>

#include <atomic>
#include <mutex>

namespace pellidor {

// <the user's state folder>/boards.json (common/workspace.h).
QString defaultBoardRecordPath();

class BoardRecordFile : public BoardMemories {
public:
    explicit BoardRecordFile(QString path = defaultBoardRecordPath());
    const QString& path() const { return path_; }

    BoardRecord read(const QString& board, LogSink& problems);
    // Writes the board's record and syncs it, or throws Error "cannot write the recovery record
    // <path> (<reason>)".
    void store(const QString& board, const BoardRecord& record, LogSink& problems);
    // The same, a failure reported as a "Warning: " line.
    void write(const QString& board, const BoardRecord& record, LogSink& problems);
    // The record of the board behind port, under its key (boardKey).
    std::unique_ptr<BoardMemory> forPort(const QString& port, LogSink& problems) override;

private:
    struct Content {
        QJsonObject boards;  // empty when there is no file or it does not read
        QString problem;     // why a file that is there does not read; empty when it reads
    };
    Content load() const;
    // Renames the file beside itself and gives the new name, or throws Error.
    QString setAside() const;
    void reportOnce(const QString& text, LogSink& problems);
    Error cannotWrite(const QString& reason) const;

    QString path_;
    std::mutex mutex_;  // the boards of one program take turns; the lock file serves other programs
    std::atomic<bool> reported_{false};
};

// One board's record in a record file; problems go to that board's log.
class RememberedBoard : public BoardMemory {
public:
    RememberedBoard(BoardRecordFile& file, QString board, LogSink& problems)
        : file_(file), board_(std::move(board)), problems_(problems)
    {
    }
    BoardRecord recall() override { return file_.read(board_, problems_); }
    void remember(const BoardRecord& record) override { file_.write(board_, record, problems_); }
    void store(const BoardRecord& record) override { file_.store(board_, record, problems_); }

private:
    BoardRecordFile& file_;
    QString board_;
    LogSink& problems_;
};

}  // namespace pellidor
