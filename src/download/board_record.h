#pragma once
// What is remembered of a board between runs, so that an interrupted download is finished in the
// slot it was writing and the slot that holds the last good application is never the one erased:
// the last slot layout the board reported, and a download that started and did not finish.
//
// A download writes its entry before the erase packet goes out and clears it after the start
// packet; a failed or interrupted one leaves it. The window and the command line share the record
// (board_record_file.h), so an interruption in one is recovered in the other.

#include "bootloader/status_reply.h"
#include "common/log_sink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace pellidor {

struct UnfinishedDownload {
    RunningApp slot = RunningApp::None;  // App1 or App2; None for a start the user confirmed on a
                                         // board that reported no slots
    QString image;                       // the image's path
    quint32 start = 0;                   // the image's start address
    QDateTime started;                   // in UTC
    bool operator==(const UnfinishedDownload&) const = default;
};

struct BoardRecord {
    std::optional<SlotLayout> layout;              // the last possible layout the board reported
    std::optional<UnfinishedDownload> unfinished;  // a download that started and did not finish
    bool operator==(const BoardRecord&) const = default;
};

// One board's record, as a download and a status query use it.
class BoardMemory {
public:
    virtual ~BoardMemory() = default;
    // What is remembered; an empty record when nothing is (or it cannot be read).
    virtual BoardRecord recall() = 0;
    virtual void remember(const BoardRecord& record) = 0;
};

// What is remembered of the boards behind the ports: the board behind a port is known by the port
// (and its probe), not by anything of its own.
class BoardMemories {
public:
    virtual ~BoardMemories() = default;
    // The record of the board behind port; problems reading or writing it go to problems.
    virtual std::unique_ptr<BoardMemory> forPort(const QString& port, LogSink& problems) = 0;
};

// One record kept in memory only, whatever the port: for a run that keeps nothing, and for tests.
class BoardMemoryInMemory : public BoardMemory, public BoardMemories {
public:
    BoardRecord record;
    BoardRecord recall() override { return record; }
    void remember(const BoardRecord& changed) override { record = changed; }
    std::unique_ptr<BoardMemory> forPort(const QString& port, LogSink& problems) override;
};

// Remembers the layout of a status that names a possible one; other statuses change nothing.
void rememberLayout(BoardMemory& memory, const AppStatus& status);

// The record as JSON, and back. A field that does not read is left out of the record.
QJsonObject recordToJson(const BoardRecord& record);
BoardRecord recordFromJson(const QJsonObject& json);

}  // namespace pellidor
