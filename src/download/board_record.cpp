#include "download/board_record.h"

#include "txt_image/hex_text.h"

namespace pellidor {

namespace {

const QString kLayout = QStringLiteral("layout");
const QString kApp1 = QStringLiteral("app1");
const QString kApp2 = QStringLiteral("app2");
const QString kUnfinished = QStringLiteral("unfinished");
const QString kSlot = QStringLiteral("slot");
const QString kImage = QStringLiteral("image");
const QString kStart = QStringLiteral("start");
const QString kStarted = QStringLiteral("started");

std::optional<quint32> addressIn(const QJsonObject& json, const QString& key)
{
    return hex::prefixedAddress(json.value(key).toString());
}

RunningApp slotNamed(const QString& name)
{
    if (name == appName(RunningApp::App1))
        return RunningApp::App1;
    if (name == appName(RunningApp::App2))
        return RunningApp::App2;
    return RunningApp::None;
}

}  // namespace

std::unique_ptr<BoardMemory> BoardMemoryInMemory::forPort(const QString&, LogSink&)
{
    // The one record, reached through a view that leaves it where it is.
    class View : public BoardMemory {
    public:
        explicit View(BoardMemory& memory) : memory_(memory) {}
        BoardRecord recall() override { return memory_.recall(); }
        void remember(const BoardRecord& record) override { memory_.remember(record); }

    private:
        BoardMemory& memory_;
    };
    return std::make_unique<View>(*this);
}

void rememberLayout(BoardMemory& memory, const AppStatus& status)
{
    const std::optional<SlotLayout> layout = status.layout();
    if (!layout || !layout->possible())
        return;
    BoardRecord record = memory.recall();
    if (record.layout == layout)
        return;
    record.layout = layout;
    memory.remember(record);
}

QJsonObject recordToJson(const BoardRecord& record)
{
    QJsonObject json;
    if (record.layout)
        json.insert(kLayout, QJsonObject{{kApp1, hex::addressText(record.layout->app1)},
                                         {kApp2, hex::addressText(record.layout->app2)}});
    if (record.unfinished) {
        const UnfinishedDownload& download = *record.unfinished;
        json.insert(kUnfinished,
                    QJsonObject{{kSlot, download.slot == RunningApp::None ? QJsonValue() : appName(download.slot)},
                                {kImage, download.image},
                                {kStart, hex::addressText(download.start)},
                                {kStarted, download.started.toUTC().toString(Qt::ISODate)}});
    }
    return json;
}

BoardRecord recordFromJson(const QJsonObject& json)
{
    BoardRecord record;
    const QJsonObject layout = json.value(kLayout).toObject();
    const auto app1 = addressIn(layout, kApp1);
    const auto app2 = addressIn(layout, kApp2);
    if (app1 && app2 && SlotLayout{*app1, *app2}.possible())
        record.layout = SlotLayout{*app1, *app2};
    const QJsonObject unfinished = json.value(kUnfinished).toObject();
    if (const auto start = addressIn(unfinished, kStart))
        record.unfinished = UnfinishedDownload{slotNamed(unfinished.value(kSlot).toString()),
                                               unfinished.value(kImage).toString(), *start,
                                               QDateTime::fromString(unfinished.value(kStarted).toString(), Qt::ISODate)};
    return record;
}

}  // namespace pellidor
