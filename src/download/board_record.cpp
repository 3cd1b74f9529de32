#include "download/board_record.h"

#include "common/quoted_text.h"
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
const QString kEnd = QStringLiteral("end");
const QString kStarted = QStringLiteral("started");
const QString kRan = QStringLiteral("ran");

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
    // Unknown or empty text counts as None rather than as an error.
    return RunningApp::None;
}

std::optional<SlotLayout> possibleLayout(const QJsonObject& json)
{
    const auto app1 = addressIn(json, kApp1);
    const auto app2 = addressIn(json, kApp2);
    // Both addresses are needed: a lone app1, or a pair that possible() refuses, counts as no
    // layout at all.
    if (app1 && app2 && SlotLayout{*app1, *app2}.possible())
        return SlotLayout{*app1, *app2};
    return std::nullopt;
}

QJsonObject layoutJson(const SlotLayout& layout)
{
    return {{kApp1, hex::addressText(layout.app1)}, {kApp2, hex::addressText(layout.app2)}};
}

// When a download started, as people read it: the time today, else the date too.
QString whenText(const QDateTime& started)
{
    // Converted first, so that the comparison with today and the printed time both use the user's
    // time zone.
    const QDateTime local = started.toLocalTime();
    return local.date() == QDate::currentDate() ? local.toString(QStringLiteral("HH:mm"))
                                                : local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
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
    // The caller owns the view but not the record behind it, so this object must outlive the views
    // it gives out.
    return std::make_unique<View>(*this);
}

QString layoutText(const SlotLayout& layout)
{
    return QStringLiteral("App1 at %1 and App2 at %2").arg(hex::addressText(layout.app1), hex::addressText(layout.app2));
}

QString rememberedText(const BoardRecord& record)
{
    if (const auto& download = record.unfinished) {
        const QString range = download->end > download->start
                                  ? QStringLiteral("%1–%2").arg(hex::addressText(download->start),
                                                                hex::addressText(download->end))
                                  : hex::addressText(download->start);
        const std::optional<SlotLayout>& layout = download->layout ? download->layout : record.layout;
        const QString slot = download->slot == RunningApp::None ? QStringLiteral("A") : appName(download->slot) + "'s";
        return QStringLiteral("%1 download of %2 (%3) did not finish at %4%5.")
            .arg(slot, shownLine(download->image), range, whenText(download->started),
                 layout ? QStringLiteral(" on a board with ") + layoutText(*layout) : QString());
    }
    if (!record.layout)
        return {};
    QString ran;
    if (record.ran)
        ran = *record.ran == RunningApp::None ? QStringLiteral("; no application ran on it")
                                              : QStringLiteral("; %1 ran on it").arg(appName(*record.ran));
    return QStringLiteral("A board with %1 was met here%2.").arg(layoutText(*record.layout), ran);
}

BoardRecord rememberStatus(BoardMemory& memory, const AppStatus& status)
{
    BoardRecord record = memory.recall();
    const BoardRecord before = record;
    if (const std::optional<SlotLayout> layout = status.layout(); layout && layout->possible()) {
        record.layout = layout;
        record.ran = status.running;
    }
    if (record.unfinished && status.running != RunningApp::None && record.unfinished->slot == status.running)
        record.unfinished.reset();
    if (record == before)
        return record;
    memory.remember(record);
    return memory.recall();  // what the memory kept: a record file that could not be written has the old one
}

BoardRecord rememberStarted(BoardMemory& memory, const SlotLayout& layout, std::optional<RunningApp> ran)
{
    BoardRecord record = memory.recall();
    record.unfinished.reset();
    record.layout = layout;
    record.ran = ran;
    memory.remember(record);
    return memory.recall();
}

QJsonObject recordToJson(const BoardRecord& record)
{
    QJsonObject json;
    if (record.layout)
        json.insert(kLayout, layoutJson(*record.layout));
    if (record.unfinished) {
        const UnfinishedDownload& download = *record.unfinished;
        QJsonObject entry{{kSlot, download.slot == RunningApp::None ? QJsonValue() : appName(download.slot)},
                          {kImage, download.image},
                          {kStart, hex::addressText(download.start)},
                          {kStarted, download.started.toUTC().toString(Qt::ISODate)}};
        if (download.end > download.start)
            entry.insert(kEnd, hex::addressText(download.end));
        if (download.layout)
            entry.insert(kLayout, layoutJson(*download.layout));
        json.insert(kUnfinished, entry);
    }
    if (record.ran)
        json.insert(kRan, *record.ran == RunningApp::None ? QJsonValue() : QJsonValue(appName(*record.ran)));
    return json;
}

BoardRecord recordFromJson(const QJsonObject& json)
{
    BoardRecord record;
    record.layout = possibleLayout(json.value(kLayout).toObject());
    const QJsonObject unfinished = json.value(kUnfinished).toObject();
    if (const auto start = addressIn(unfinished, kStart))
        record.unfinished = UnfinishedDownload{slotNamed(unfinished.value(kSlot).toString()),
                                               unfinished.value(kImage).toString(),
                                               *start,
                                               addressIn(unfinished, kEnd).value_or(0),
                                               possibleLayout(unfinished.value(kLayout).toObject()),
                                               QDateTime::fromString(unfinished.value(kStarted).toString(), Qt::ISODate)};
    // Older records have no "ran"; null says that no application ran, a name that is no slot reads
    // as not known.
    if (const QJsonValue ran = json.value(kRan); ran.isNull())
        record.ran = RunningApp::None;
    else if (const RunningApp slot = slotNamed(ran.toString()); slot != RunningApp::None)
        record.ran = slot;
    return record;
}

}  // namespace pellidor
