#include "download/slot_target.h"

#include "txt_image/hex_text.h"

namespace pellidor {

namespace {

// Every value but App1 gives App1, None too, so None has to be ruled out before the call.
RunningApp otherSlot(RunningApp slot)
{
    return slot == RunningApp::App1 ? RunningApp::App2 : RunningApp::App1;
}

using hex::addressText;

// A slot's start as the refusal names it: the status reply's text when the reply gave the layout,
// else the remembered number.
QString slotText(RunningApp slot, const SlotLayout& layout, const AppStatus* reported)
{
    if (reported)
        return slot == RunningApp::App2 ? reported->app_add_flag2() : reported->app_add_flag();
    return addressText(layout.start(slot));
}

void checkOutsideNonMainFlash(const ImageSpan& image)
{
    // The end is exclusive, so an image ending exactly at 0x41C00000 passes. The test on start
    // also catches an empty image that begins there, which the test on end would let through.
    if (image.start >= kNonMainFlashStart || image.end > kNonMainFlashStart)
        throw Error(QStringLiteral("The image reaches from %1 to %2, into the non-main flash at %3 and up, where no "
                                   "application goes; nothing will be written.")
                        .arg(addressText(image.start), addressText(image.end), addressText(kNonMainFlashStart)));
}

// The slot of an image on a board in `situation`.
SlotTarget targetInSituation(const ImageSpan& image, const BoardSituation& situation)
{
    const SlotLayout& layout = situation.layout;
    const AppStatus* reported = situation.reported ? &*situation.reported : nullptr;
    const RunningApp running = situation.running;
    SlotTarget target{RunningApp::None, image.start, layout, false, situation.word, situation.ignored};
    if (running != RunningApp::None) {
        target.slot = otherSlot(running);
        if (image.start != layout.start(target.slot))
            throw Error(QStringLiteral("Start address not from ") + slotText(target.slot, layout, reported) +
                        QLatin1Char('.'));
    } else if (situation.unfinished) {
        target.slot = situation.unfinished->slot;
        target.resumed = true;
        if (image.start != layout.start(target.slot))
            throw Error(QStringLiteral("The last download to %1 on this board did not finish, and the image starts at "
                                       "%2, not at %1's start %3; writing it would erase %4, the application that is "
                                       "kept. Nothing will be written.")
                            .arg(appName(target.slot), addressText(image.start),
                                 slotText(target.slot, layout, reported), appName(otherSlot(target.slot))));
    } else if (situation.ranLast != RunningApp::None) {
        target.slot = otherSlot(situation.ranLast);
        if (image.start != layout.start(target.slot))
            throw Error(QStringLiteral("%1 ran last on the board remembered for this port, so only %2 at %3 may be "
                                       "written; the image starts at %4%5. Nothing will be written.")
                            .arg(appName(situation.ranLast), appName(target.slot),
                                 addressText(layout.start(target.slot)), addressText(image.start),
                                 image.start == layout.start(situation.ranLast)
                                     ? QStringLiteral(", %1's start: writing it would erase the application that "
                                                      "is kept")
                                           .arg(appName(situation.ranLast))
                                     : QString()));
    } else if (image.start == layout.app1) {
        target.slot = RunningApp::App1;
    } else if (image.start == layout.app2) {
        target.slot = RunningApp::App2;
    } else {
        throw Error(QStringLiteral("No application runs, and the image starts at %1, which is neither App1's start %2 "
                                   "nor App2's start %3; nothing will be written.")
                        .arg(addressText(image.start), slotText(RunningApp::App1, layout, reported),
                             slotText(RunningApp::App2, layout, reported)));
    }
    // App1 ends where App2 begins, or its erase would reach into App2.
    if (target.slot == RunningApp::App1 && image.end > layout.app2)
        throw Error(QStringLiteral("The firmware ends at %1, past the start of %2 at %3.")
                        .arg(addressText(image.end),
                             running == RunningApp::App2 ? QStringLiteral("the running App2") : QStringLiteral("App2"),
                             slotText(RunningApp::App2, layout, reported)));
    return target;
}

// The layout an unfinished download was written in: its own, or in records of older versions the
// layout remembered beside it.
std::optional<SlotLayout> layoutOf(const UnfinishedDownload& download, const BoardRecord& record)
{
    return download.layout ? download.layout : record.layout;
}

// A board that reports its layout.
BoardSituation reportedSituation(const SlotLayout& reported, const AppStatus& status, const BoardKnowledge& known)
{
    // A layout given by the user can only confirm the reported one, not replace it, and a bare
    // resume has no effect on this path.
    if (known.word.layout && *known.word.layout != reported)
        throw Error(QStringLiteral("The board reports %1, not the layout given (%2); nothing will be written.")
                        .arg(layoutText(reported), layoutText(*known.word.layout)));
    BoardSituation situation{reported, status.running, std::nullopt, status, {}, {}};
    // An unfinished download decides the slot only on a board of its own layout.
    if (const auto& entry = known.record.unfinished;
        entry && entry->slot != RunningApp::None && status.running == RunningApp::None) {
        const std::optional<SlotLayout> layout = layoutOf(*entry, known.record);
        // An empty optional equals no layout, so a download whose layout is unknown gets the
        // warning and doesn't decide the slot.
        if (layout == reported)
            situation.unfinished = entry;
        else
            situation.ignored =
                QStringLiteral("Warning: The unfinished download to %1 remembered for this port was on a board with %2; "
                               "this board reports %3, so it is ignored.")
                    .arg(appName(entry->slot), layout ? layoutText(*layout) : QStringLiteral("no known layout"),
                         layoutText(reported));
    }
    // With an application running, the remembered download is left out without a warning, as the
    // idle slot is the target anyway.
    return situation;
}

// The warning of a remembered unfinished download that a layout given sets aside. The record is
// that of the board last met on the port, and what it remembers is applied (--resume, the window's
// yes) to the board last met there: once this board's download begins, this board is that board,
// and the entry gives way to this download's own. Until then it stays.
QString setAsideWarning(const BoardRecord& record)
{
    return QStringLiteral("Warning: The layout given says this is another board, so the unfinished download "
                          "remembered for this port is set aside: %1 Once this download begins, the record is this "
                          "board's.")
        .arg(rememberedText(record));
}

// A board that reports no layout, by the user's word.
BoardSituation situationByWord(const UserWord& word, const BoardRecord& record)
{
    const auto& entry = record.unfinished;
    const bool entryDecides = entry && entry->slot != RunningApp::None;
    if (word.layout) {
        if (!word.layout->possible())
            throw Error(QStringLiteral("App1 at %1 and App2 at %2 is not a slot layout: App1 must lie below App2.")
                            .arg(addressText(word.layout->app1), addressText(word.layout->app2)));
        return {*word.layout, RunningApp::None, std::nullopt, std::nullopt, word,
                entryDecides ? setAsideWarning(record) : QString()};
    }
    if (entryDecides) {
        const std::optional<SlotLayout> layout = layoutOf(*entry, record);
        if (!layout)
            throw Error(QStringLiteral("The download remembered for this port names no slot layout, so it cannot be "
                                       "resumed; nothing will be written."));
        return {*layout, RunningApp::None, entry, std::nullopt, word, {}};
    }
    if (!record.layout)
        throw Error(QStringLiteral("Nothing is remembered for this port to go on with; nothing will be written."));
    // Only the slot that did not run may be written: the other holds the application that ran last.
    if (!record.ran)
        throw Error(QStringLiteral("What is remembered for this port does not say which application ran on that "
                                   "board, so it cannot be resumed; nothing will be written."));
    return {*record.layout, RunningApp::None, std::nullopt, std::nullopt, word, {}, *record.ran};
}

}  // namespace

std::optional<SlotLayout> slotLayoutNamed(QStringView text)
{
    const QList<QStringView> parts = text.split(QLatin1Char(','));
    // "0x4000, 0x12000" gives a layout once the blanks are trimmed; a single address, three of
    // them, or the two in reverse order give none.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<quint32> app1 = hex::prefixedAddress(parts[0].trimmed());
    const std::optional<quint32> app2 = hex::prefixedAddress(parts[1].trimmed());
    if (!app1 || !app2 || !SlotLayout{*app1, *app2}.possible())
        return std::nullopt;
    return SlotLayout{*app1, *app2};
}

Error impossibleLayout(const SlotLayout& layout)
{
    return Error(QStringLiteral("The device reports App1 at %1 and App2 at %2, which is not a slot layout; nothing "
                                "will be written.")
                     .arg(addressText(layout.app1), addressText(layout.app2)));
}

QString resumeLine(RunningApp slot)
{
    return QStringLiteral("The last download to %1 on this board did not finish; writing %1 again, %2 is kept.")
        .arg(appName(slot), appName(otherSlot(slot)));
}

Error refusalWithoutWord(const BoardRecord& remembered)
{
    const QString text = rememberedText(remembered);
    if (text.isEmpty())
        return Error(kNoSlotsNothingRemembered + QStringLiteral("; nothing will be written."));
    return Error(kNoSlotsRemembered + text + QStringLiteral(" Nothing will be written."));
}

std::optional<RunningApp> BoardSituation::slot() const
{
    if (running != RunningApp::None)
        return otherSlot(running);
    if (unfinished)
        return unfinished->slot;
    if (ranLast != RunningApp::None)
        return otherSlot(ranLast);
    return std::nullopt;
}

BoardSituation situationOf(const BoardKnowledge& known, const AskForWord& ask)
{
    const std::optional<SlotLayout> reported = known.status ? known.status->layout() : std::nullopt;
    // Tested before the user's word is looked at, so no word can get past an impossible reported
    // layout.
    if (reported && !reported->possible())
        throw impossibleLayout(*reported);
    if (reported)
        return reportedSituation(*reported, *known.status, known);
    UserWord word = known.word;
    // ask is called only when neither the board nor the options gave an answer, and an Error it
    // throws goes on to the caller.
    if (!word.given()) {
        if (!ask)
            throw refusalWithoutWord(known.record);
        word = ask(known.record);
    }
    return situationByWord(word, known.record);
}

SlotTarget targetFor(const ImageSpan& image, const BoardKnowledge& known, const AskForWord& ask)
{
    // The image's own bounds first: no question is asked for an image that cannot go anywhere.
    checkOutsideNonMainFlash(image);
    return targetInSituation(image, situationOf(known, ask));
}

}  // namespace pellidor
