// The recovery record: a board's layout and unfinished download kept in one JSON file that boards,
// threads and programs share; a file that does not read only costs its content.
#include "download/board_record_file.h"
#include "common/error.h"
#include "support/small_disk.h"
#include "support/test_support.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace pellidor {
namespace {

const BoardRecord kRecord{SlotLayout{0x4000, 0x12000},
                          UnfinishedDownload{RunningApp::App2, "/images/app2 ä.txt", 0x12000, 0x12c00,
                                             SlotLayout{0x4000, 0x12000},
                                             QDateTime(QDate(2026, 12, 14), QTime(15, 4, 5), Qt::UTC)}};

TEST(BoardRecordFile, KeepsEachBoardsRecordAcrossFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("state/boards.json");  // the folder is made on first write
    RecordingLogSink log;
    {
        BoardRecordFile file(path);
        file.write("usb:A1", kRecord, log);
        file.write("port:/dev/ttyACM1", {SlotLayout{0x8000, 0x20000}, {}}, log);
    }
    BoardRecordFile again(path);
    EXPECT_EQ(again.read("usb:A1", log), kRecord);
    EXPECT_EQ(again.read("port:/dev/ttyACM1", log), (BoardRecord{SlotLayout{0x8000, 0x20000}, {}}));
    EXPECT_EQ(again.read("usb:other", log), BoardRecord{});

    // A record with nothing left in it leaves the file.
    again.write("usb:A1", {}, log);
    const QJsonObject boards = QJsonDocument::fromJson(test::readFile(path)).object().value("boards").toObject();
    EXPECT_EQ(boards.keys(), QStringList{"port:/dev/ttyACM1"});
    EXPECT_TRUE(log.lines().empty());
}

// A file that does not read (cut short, of a newer program's schema) may hold other boards'
// unfinished downloads: it is ignored, and the first write sets it aside whole, renamed beside it,
// saying so with both names, before a new file takes its place.
TEST(BoardRecordFile, AFileThatDoesNotReadIsReportedOnceIgnoredAndSetAsideBeforeAWrite)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"cut short", "{\"schema\": 1, \"boards\": {\"usb:B2\": {\"unfinished\": {\"slot\": \"App2\""},
        {"another schema", "{\"schema\": 2, \"boards\": {\"usb:B2\": {\"unfinished\": {}}}}"},
        {"not an object", "[1, 2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("boards.json");
        test::writeFile(path, c.content);
        BoardRecordFile file(path);
        RecordingLogSink log;
        EXPECT_EQ(file.read("usb:A1", log), BoardRecord{});
        EXPECT_EQ(file.read("usb:A1", log), BoardRecord{});
        ASSERT_EQ(log.lines().size(), 1u) << log.text().toStdString();
        EXPECT_TRUE(log.lines()[0].text.startsWith("Warning: the recovery record ")) << log.text().toStdString();
        EXPECT_EQ(test::readFile(path), c.content) << "reading changes nothing";

        file.write("usb:A1", kRecord, log);
        EXPECT_EQ(file.read("usb:A1", log), kRecord);
        const QStringList aside = QDir(dir.path()).entryList({"boards.json.unreadable-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString();
        EXPECT_EQ(test::readFile(dir.filePath(aside[0])), c.content) << "set aside whole";
        ASSERT_EQ(log.lines().size(), 2u) << log.text().toStdString();
        EXPECT_TRUE(log.lines()[1].text.startsWith("Warning: the recovery record " + path + " does not read ("))
            << log.text().toStdString();
        EXPECT_TRUE(log.lines()[1].text.endsWith("; it is set aside as " + dir.filePath(aside[0]) +
                                                 ", and a new one is written.\n"))
            << log.text().toStdString();
    }
}

TEST(BoardRecordFile, FieldsThatDoNotReadAreLeftOut)
{
    const QJsonObject json = QJsonDocument::fromJson(R"({
        "layout": {"app1": "0x12000", "app2": "0x4000"},
        "unfinished": {"slot": "App7", "image": "x.txt", "start": "0x12000", "started": "yesterday"}})")
                                 .object();
    const BoardRecord record = recordFromJson(json);
    EXPECT_FALSE(record.layout) << "a layout no board has is not remembered";
    ASSERT_TRUE(record.unfinished);
    EXPECT_EQ(record.unfinished->slot, RunningApp::None);
    EXPECT_EQ(record.unfinished->start, 0x12000u);
    EXPECT_EQ(recordFromJson(recordToJson(kRecord)), kRecord);
}

// Which slot ran when the layout was reported: a name, null when none ran, and not known in records
// of older versions that have no such field (or a name that is no slot).
TEST(BoardRecordFile, TheSlotThatRanIsKeptAndOlderRecordsStillRead)
{
    const struct {
        const char* json;
        std::optional<RunningApp> ran;
    } cases[] = {
        {R"({"layout": {"app1": "0x4000", "app2": "0x12000"}, "ran": "App1"})", RunningApp::App1},
        {R"({"layout": {"app1": "0x4000", "app2": "0x12000"}, "ran": "App2"})", RunningApp::App2},
        {R"({"layout": {"app1": "0x4000", "app2": "0x12000"}, "ran": null})", RunningApp::None},
        {R"({"layout": {"app1": "0x4000", "app2": "0x12000"}})", std::nullopt},
        {R"({"layout": {"app1": "0x4000", "app2": "0x12000"}, "ran": "App7"})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const BoardRecord record = recordFromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(record.layout, (SlotLayout{0x4000, 0x12000}));
        EXPECT_EQ(record.ran, c.ran);
        EXPECT_EQ(recordFromJson(recordToJson(record)), record);
    }
}

// Boards written at once, by threads of one program and by two programs' objects on one file, keep
// every entry.
TEST(BoardRecordFile, BoardsWrittenAtOnceKeepEachOthersEntries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("boards.json");
    BoardRecordFile first(path);
    BoardRecordFile second(path);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            RecordingLogSink log;
            BoardRecordFile& file = t % 2 ? first : second;
            for (int i = 0; i < 5; ++i)
                file.write(QStringLiteral("port:b%1-%2").arg(t).arg(i), kRecord, log);
        });
    for (std::thread& thread : threads)
        thread.join();
    const QJsonObject boards = QJsonDocument::fromJson(test::readFile(path)).object().value("boards").toObject();
    EXPECT_EQ(boards.size(), 40);
}

// What a status tells is kept: a possible layout and the slot that runs in it, and a download that
// finished and runs is forgotten. A status never invents an entry, and one for the other slot stays
// (that slot is still unfinished).
TEST(RememberStatus, KeepsTheLayoutAndForgetsADownloadWhoseSlotRuns)
{
    const SlotLayout layout{0x4000, 0x12000};
    const UnfinishedDownload app2{RunningApp::App2, "app2.txt", 0x12000, 0x12280, layout, {}};
    const RunningApp app1Ran = RunningApp::App1;
    struct Case {
        const char* name;
        const char* reply;
        BoardRecord before;
        BoardRecord after;
    };
    const std::vector<Case> cases = {
        {"App2 runs: its download finished", "5102004000012000", {layout, app2}, {layout, {}, RunningApp::App2}},
        {"App1 runs: App2 is still unfinished", "5101004000012000", {layout, app2}, {layout, app2, app1Ran}},
        {"none runs", "5100004000012000", {layout, app2, app1Ran}, {layout, app2, RunningApp::None}},
        {"a new layout", "5101004000014000", {layout, {}, RunningApp::App2}, {SlotLayout{0x4000, 0x14000}, {}, app1Ran}},
        {"an impossible layout is not kept", "5101004000004000", {layout, {}, RunningApp::App2},
         {layout, {}, RunningApp::App2}},
        {"a board in its bootloader says nothing", "51", {layout, app2, app1Ran}, {layout, app2, app1Ran}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardMemoryInMemory memory;
        memory.record = c.before;
        rememberStatus(memory, *readStatusReply(QByteArray::fromHex(c.reply)).status);
        EXPECT_EQ(memory.record, c.after);
    }
}

// The download's entry is written and synced before the wake-up, or the download stops: a full disk is
// an error that names the record and the reason, where anything else that cannot be written is a
// warning.
TEST(BoardRecordFile, StoringOnAFullDiskIsAnErrorThatNamesTheReason)
{
    test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << disk.problem().toStdString();
    const QString path = disk.filePath("boards.json");
    BoardRecordFile file(path);
    RecordingLogSink log;
    file.store("port:b1", {SlotLayout{0x4000, 0x12000}, {}}, log);
    ASSERT_TRUE(disk.leaveRoomFor(0));
    try {
        file.store("port:b1", kRecord, log);
        ADD_FAILURE() << "stored on a full disk";
    } catch (const Error& failure) {
        EXPECT_EQ(failure.message(),
                  QStringLiteral("cannot write the recovery record %1 (No space left on device)").arg(path));
    }
    file.write("port:b1", kRecord, log);
    EXPECT_EQ(log.text(), QStringLiteral("Warning: cannot write the recovery record %1 (No space left on device).\n")
                              .arg(path));
    EXPECT_EQ(file.read("port:b1", log), (BoardRecord{SlotLayout{0x4000, 0x12000}, {}})) << "the old record stays";
}

// A record that cannot be stored says why in the system's words: on a read-only file system, the
// record's folder and its lock file cannot be made for that reason.
TEST(BoardRecordFile, StoringOnAReadOnlyDiskGivesTheSystemsReason)
{
    for (const char* name : {"boards.json", "state/boards.json"}) {
        SCOPED_TRACE(name);
        test::SmallDisk disk;
        if (!disk.mounted())
            GTEST_SKIP() << disk.problem().toStdString();
        ASSERT_TRUE(disk.makeReadOnly());
        const QString path = disk.filePath(name);
        BoardRecordFile file(path);
        RecordingLogSink log;
        try {
            file.store("port:b1", kRecord, log);
            ADD_FAILURE() << "stored on a read-only disk";
        } catch (const Error& failure) {
            EXPECT_EQ(failure.message(),
                      QStringLiteral("cannot write the recovery record %1 (Read-only file system)").arg(path));
        }
    }
}

}  // namespace
}  // namespace pellidor
