#include "download/slot_target.h"

#include "txt_image/hex_text.h"

namespace pellidor {

namespace {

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
    if (image.start >= kNonMainFlashStart || image.end > kNonMainFlashStart)
        throw Error(QStringLiteral("The image reaches from %1 to %2, into the non-main flash at %3 and up, where no "
                                   "application goes; nothing will be written.")
                        .arg(addressText(image.start), addressText(image.end), addressText(kNonMainFlashStart)));
}

// The slot of a board whose layout is known, with `running` running.
SlotTarget targetInLayout(const ImageSpan& image, const SlotLayout& layout, RunningApp running,
                          const BoardRecord& record, const AppStatus* reported)
{
    SlotTarget target{RunningApp::None, image.start, false, false};
    const std::optional<UnfinishedDownload>& unfinished = record.unfinished;
    if (running != RunningApp::None) {
        target.slot = otherSlot(running);
        if (image.start != layout.start(target.slot))
            throw Error(QStringLiteral("Start address not from ") + slotText(target.slot, layout, reported) +
                        QLatin1Char('.'));
    } else if (unfinished && unfinished->slot != RunningApp::None) {
        target.slot = unfinished->slot;
        target.resumed = true;
        if (image.start != layout.start(target.slot))
            throw Error(QStringLiteral("The last download to %1 on this board did not finish, and the image starts at "
                                       "%2, not at %1's start %3; writing it would erase %4, the application that is "
                                       "kept. Nothing will be written.")
                            .arg(appName(target.slot), addressText(image.start),
                                 slotText(target.slot, layout, reported), appName(otherSlot(target.slot))));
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

}  // namespace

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

SlotTarget targetFor(const ImageSpan& image, const BoardKnowledge& known, const ConfirmSlotStart& confirm)
{
    const AppStatus* status = known.status ? &*known.status : nullptr;
    const RunningApp running = status ? status->running : RunningApp::None;
    const std::optional<SlotLayout> reported = status ? status->layout() : std::nullopt;
    if (reported && !reported->possible())
        throw impossibleLayout(*reported);
    checkOutsideNonMainFlash(image);
    if (reported)
        return targetInLayout(image, *reported, running, known.record, status);
    if (known.record.layout)
        return targetInLayout(image, *known.record.layout, running, known.record, nullptr);

    // No layout known: a short reply may still give App1's start, and nothing goes below it.
    if (status && status->app1 && image.start < *status->app1)
        throw Error(QStringLiteral("The image starts at %1, below App1's start %2; nothing will be written.")
                        .arg(addressText(image.start), addressText(*status->app1)));
    if (!confirm || !confirm(image.start))
        throw Error(QStringLiteral("The device reports no slots and none are remembered for this board, so the image "
                                   "at %1 is not known to go into an idle slot; nothing will be written.")
                        .arg(addressText(image.start)));
    return {RunningApp::None, image.start, false, true};
}

}  // namespace pellidor
