#pragma once
// What is remembered of a board between runs, so that an interrupted download is finished in the
// slot it was writing and the slot that holds the last good application is never the one erased:
// the last slot layout the board reported and which slot ran then, and a download that started and
// did not finish.
//
// We know the port, not the board: on a fixture the probe stays and the boards change, so what is
// remembered for a port is shown and offered, and never applied by itself to a board that reports
// no layout (slot_target.h). A download writes its entry, and syncs it, before the first byte that
// changes the device's state (the wake-up, or the password to a bootloader that already runs): no
// entry, nothing sent. It clears the entry when the start packet is acknowledged with 0x00 (both
// slots then hold an application, and which one runs is known again once the board says so, such as
// by the start confirmation), and any status that shows the entry's slot running clears it too. The
// window and the command line share the record (board_record_file.h), so an interruption in one is
// recovered in the other.

#include "bootloader/status_reply.h"
#include "common/log_sink.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace pellidor {

struct UnfinishedDownload {
    RunningApp slot = RunningApp::None;  // App1 or App2 (None only in records of older versions)
    QString image;                       // the image's path
    quint32 start = 0;                   // the image's range: [start, end)
    quint64 end = 0;                     // 0 in records of older versions
    std::optional<SlotLayout> layout;    // the layout of the board it was written on
    QDateTime started;                   // in UTC
    bool operator==(const UnfinishedDownload&) const = default;
};

struct BoardRecord {
    std::optional<SlotLayout> layout;              // the last possible layout the board reported
    std::optional<UnfinishedDownload> unfinished;  // a download that started and did not finish
    // The slot that ran when that layout was reported, or that a start confirmation saw run (None:
    // no application ran); none when not known (records of older versions, or since a download's
    // start packet was acknowledged without a confirmation).
    std::optional<RunningApp> ran;
    bool operator==(const BoardRecord&) const = default;
};

// One board's record, as a download and a status query use it.
class BoardMemory {
public:
    virtual ~BoardMemory() = default;
    // What is remembered; an empty record when nothing is (or it cannot be read).
    virtual BoardRecord recall() = 0;
    // Keeps the record as far as it can; a record that cannot be written is reported, and the work
    // goes on.
    virtual void remember(const BoardRecord& record) = 0;
    // Keeps the record on the disk (written and synced) or throws Error saying why not.
    virtual void store(const BoardRecord& record) { remember(record); }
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

// What a status tells of the board, kept: the layout of a status that names a possible one and the
// slot that runs in it, and an unfinished download forgotten when the status shows its slot running
// (it finished and runs). The record as the memory now keeps it.
BoardRecord rememberStatus(BoardMemory& memory, const AppStatus& status);

// A download's start packet was acknowledged, or a start confirmation saw its slot run: the
// download is forgotten, and the board is one of `layout` on which `ran` runs (none: not known until
// the board says). The record as the memory now keeps it.
BoardRecord rememberStarted(BoardMemory& memory, const SlotLayout& layout, std::optional<RunningApp> ran);

// What is remembered for a port, for the user to decide whether this is that board: "App2's download
// of /x/app2.txt (0x12000–0x12c00) did not finish at 20:31 on a board with App1 at 0x4000 and App2
// at 0x12000." or "A board with App1 at 0x4000 and App2 at 0x12000 was met here; App1 ran on it.";
// empty text when nothing is.
QString rememberedText(const BoardRecord& record);

// "App1 at 0x4000 and App2 at 0x12000".
QString layoutText(const SlotLayout& layout);

// The record as JSON, and back. A field that does not read is left out of the record.
QJsonObject recordToJson(const BoardRecord& record);
BoardRecord recordFromJson(const QJsonObject& json);

}  // namespace pellidor
