// The recovery record: a board's layout and unfinished download kept in one JSON file that boards,
// threads and programs share; a file that does not read only costs its content.
#include "download/board_record_file.h"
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

TEST(BoardRecordFile, AFileThatDoesNotReadIsReportedOnceAndIgnored)
{
    struct Case {
        const char* name;
        QByteArray content;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"schema\": 1, \"boards\": {"},
        {"another schema", "{\"schema\": 7, \"boards\": {}}"},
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
        // Writing starts the file afresh.
        file.write("usb:A1", kRecord, log);
        EXPECT_EQ(file.read("usb:A1", log), kRecord);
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

}  // namespace
}  // namespace pellidor
