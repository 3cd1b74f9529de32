// Where an image may be written on a board: the slot decided from the status reply and the board's
// record, and every way an image could reach the application that runs or ran last, refused.
#include "download/slot_target.h"
#include "support/app_status_support.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

const SlotLayout kLayout{0x4000, 0x12000};
const ImageSpan kApp1Image{0x4000, 0x4280};
const ImageSpan kApp2Image{0x12000, 0x12280};
const ImageSpan kAtZero{0, 0x280};
const ImageSpan kNotASlot{0x8000, 0x8280};
const ImageSpan kApp1IntoApp2{0x4000, 0x12010};
const ImageSpan kNonMain{0x41C00000, 0x41C00100};

BoardRecord unfinished(RunningApp slot, std::optional<SlotLayout> layout = std::nullopt)
{
    return {layout, UnfinishedDownload{slot, "app.txt", kLayout.start(slot), {}}};
}

TEST(TargetFor, DecidesTheSlotOrRefusesWithTheReason)
{
    struct Case {
        const char* name;
        const char* reply;  // hex; "" for no status reply at all
        BoardRecord record;
        ImageSpan image;
        bool confirms;      // the user's answer when asked
        RunningApp slot;    // the target; with an error, not looked at
        QString error;      // a text the refusal contains; empty when accepted
        bool resumed = false;
    };
    const RunningApp app1 = RunningApp::App1;
    const RunningApp app2 = RunningApp::App2;
    const RunningApp none = RunningApp::None;
    const std::vector<Case> cases = {
        {"App1 runs, image for App2", "5101004000012000", {}, kApp2Image, false, app2, ""},
        {"App1 runs, image for App1", "5101004000012000", {}, kApp1Image, false, none, "Start address not from 0x12000."},
        {"App2 runs, image for App1", "5102004000012000", {}, kApp1Image, false, app1, ""},
        {"App2 runs, App1 image into App2", "5102004000012000", {}, kApp1IntoApp2, false, none,
         "The firmware ends at 0x12010, past the start of the running App2 at 0x12000."},
        // Layouts the slots cannot have: an image for "App2" would erase the running App1.
        {"App2 at App1's start", "5101004000004000", {}, kApp1Image, false, none,
         "The device reports App1 at 0x4000 and App2 at 0x4000, which is not a slot layout; nothing will be written."},
        {"App2 at 0", "5101004000000000", {}, kAtZero, false, none, "App1 at 0x4000 and App2 at 0x0, which is not"},
        {"App2 below App1", "5102012000004000", {}, kApp1Image, false, none, "App1 at 0x12000 and App2 at 0x4000"},
        // No application runs, both starts known: only a slot start.
        {"none runs, image at 0", "5100004000012000", {}, kAtZero, false, none,
         "No application runs, and the image starts at 0x0, which is neither App1's start 0x04000 nor App2's start "
         "0x12000; nothing will be written."},
        {"none runs, image at no slot", "5100004000012000", {}, kNotASlot, false, none, "starts at 0x8000, which is neither"},
        {"none runs, image for App2", "5100004000012000", {}, kApp2Image, false, app2, ""},
        {"none runs, App1 image into App2", "5100004000012000", {}, kApp1IntoApp2, false, none,
         "The firmware ends at 0x12010, past the start of App2 at 0x12000."},
        // An unfinished download decides the slot; the other slot holds the last good application.
        {"none runs, App2 unfinished, image for App2", "5100004000012000", unfinished(app2), kApp2Image, false, app2, "",
         true},
        {"none runs, App2 unfinished, image for App1", "5100004000012000", unfinished(app2), kApp1Image, false, none,
         "The last download to App2 on this board did not finish, and the image starts at 0x4000, not at App2's start "
         "0x12000; writing it would erase App1, the application that is kept. Nothing will be written."},
        {"App1 runs, App2 unfinished: the running slot decides", "5101004000012000", unfinished(app2), kApp2Image, false,
         app2, ""},
        // A device in its bootloader reports no slots: the record decides, else the user.
        {"no slots, nothing remembered, not confirmed", "51", {}, kApp2Image, false, none,
         "The device reports no slots and none are remembered for this board, so the image at 0x12000 is not known to "
         "go into an idle slot; nothing will be written."},
        {"no slots, nothing remembered, confirmed", "51", {}, kApp2Image, true, none, ""},
        {"no slots, App2 unfinished", "51", unfinished(app2, kLayout), kApp2Image, false, app2, "", true},
        {"no slots, App2 unfinished, image for App1", "51", unfinished(app2, kLayout), kApp1Image, true, none,
         "The last download to App2 on this board did not finish"},
        {"no slots, layout remembered, image at 0", "51", {kLayout, {}}, kAtZero, true, none,
         "starts at 0x0, which is neither App1's start 0x4000 nor App2's start 0x12000"},
        {"no reply, layout remembered, image for App1", "", {kLayout, {}}, kApp1Image, false, app1, ""},
        {"the reported layout wins over the remembered", "5101004000012000", {SlotLayout{0x4000, 0x20000}, {}},
         kApp2Image, false, app2, ""},
        // Never the non-main flash, and never below a start the reply gave, confirmed or not.
        {"non-main image, confirmed", "51", {}, kNonMain, true, none,
         "The image reaches from 0x41c00000 to 0x41c00100, into the non-main flash at 0x41c00000 and up"},
        {"below App1's start from a short reply, confirmed", "5101004000", {}, kAtZero, true, none,
         "The image starts at 0x0, below App1's start 0x4000; nothing will be written."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardKnowledge known{test::statusOf(c.reply), c.record};
        QList<quint32> asked;
        const ConfirmSlotStart confirm = [&](quint32 start) {
            asked.append(start);
            return c.confirms;
        };
        try {
            const SlotTarget target = targetFor(c.image, known, confirm);
            EXPECT_TRUE(c.error.isEmpty()) << "accepted";
            EXPECT_EQ(target.slot, c.slot);
            EXPECT_EQ(target.start, c.image.start);
            EXPECT_EQ(target.resumed, c.resumed);
            EXPECT_EQ(target.confirmed, c.slot == none);
            // Only a board whose slots are not known at all makes the user decide.
            EXPECT_EQ(asked, c.slot == none ? QList<quint32>{c.image.start} : QList<quint32>{});
        } catch (const Error& refusal) {
            EXPECT_FALSE(c.error.isEmpty()) << refusal.message().toStdString();
            EXPECT_TRUE(refusal.message().contains(c.error)) << refusal.message().toStdString();
        }
    }
}

TEST(ResumeLine, NamesTheSlotWrittenAgainAndTheOneKept)
{
    EXPECT_EQ(resumeLine(RunningApp::App2),
              "The last download to App2 on this board did not finish; writing App2 again, App1 is kept.");
    EXPECT_EQ(resumeLine(RunningApp::App1),
              "The last download to App1 on this board did not finish; writing App1 again, App2 is kept.");
}

}  // namespace
}  // namespace pellidor
