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

const SlotLayout kOtherLayout{0x4000, 0x14000};

BoardRecord unfinished(RunningApp slot, std::optional<SlotLayout> layout = kLayout)
{
    return {kLayout, UnfinishedDownload{slot, "app.txt", kLayout.start(slot), kLayout.start(slot) + 0x280, layout, {}}};
}

// Only a layout remembered, and the slot that ran when it was reported.
BoardRecord ranOn(RunningApp slot)
{
    return {kLayout, {}, slot};
}

// What the user answers when asked, or a refusal; not asked at all when the case gives no answer.
struct Answer {
    std::optional<UserWord> word;  // none: the user refuses
};

TEST(TargetFor, DecidesTheSlotOrRefusesWithTheReason)
{
    struct Case {
        const char* name;
        const char* reply;  // hex; "" for no status reply at all
        BoardRecord record;
        ImageSpan image;
        RunningApp slot;    // the target; with an error, not looked at
        QString error;      // a text the refusal contains; empty when accepted
        bool resumed = false;
        UserWord given = {};                 // said before any question (the command line's options)
        std::optional<Answer> answer = {};   // what the user answers when asked (the window's question)
        bool warns = false;                  // a remembered download is ignored, with a warning
    };
    const RunningApp app1 = RunningApp::App1;
    const RunningApp app2 = RunningApp::App2;
    const RunningApp none = RunningApp::None;
    const UserWord resume{std::nullopt, true};
    const std::vector<Case> cases = {
        {"App1 runs, image for App2", "5101004000012000", {}, kApp2Image, app2, ""},
        {"App1 runs, image for App1", "5101004000012000", {}, kApp1Image, none, "Start address not from 0x12000."},
        {"App2 runs, image for App1", "5102004000012000", {}, kApp1Image, app1, ""},
        {"App2 runs, App1 image into App2", "5102004000012000", {}, kApp1IntoApp2, none,
         "The firmware ends at 0x12010, past the start of the running App2 at 0x12000."},
        // Layouts the slots cannot have: an image for "App2" would erase the running App1.
        {"App2 at App1's start", "5101004000004000", {}, kApp1Image, none,
         "The device reports App1 at 0x4000 and App2 at 0x4000, which is not a slot layout; nothing will be written."},
        {"App2 at 0", "5101004000000000", {}, kAtZero, none, "App1 at 0x4000 and App2 at 0x0, which is not"},
        {"App2 below App1", "5102012000004000", {}, kApp1Image, none, "App1 at 0x12000 and App2 at 0x4000"},
        // No application runs, both starts known: only a slot start.
        {"none runs, image at 0", "5100004000012000", {}, kAtZero, none,
         "No application runs, and the image starts at 0x0, which is neither App1's start 0x04000 nor App2's start "
         "0x12000; nothing will be written."},
        {"none runs, image at no slot", "5100004000012000", {}, kNotASlot, none, "starts at 0x8000, which is neither"},
        {"none runs, image for App2", "5100004000012000", {}, kApp2Image, app2, ""},
        {"none runs, App1 image into App2", "5100004000012000", {}, kApp1IntoApp2, none,
         "The firmware ends at 0x12010, past the start of App2 at 0x12000."},
        // An unfinished download decides the slot on a board of its layout; the other slot holds the
        // last good application.
        {"none runs, App2 unfinished, image for App2", "5100004000012000", unfinished(app2), kApp2Image, app2, "", true},
        {"none runs, App2 unfinished, image for App1", "5100004000012000", unfinished(app2), kApp1Image, none,
         "The last download to App2 on this board did not finish, and the image starts at 0x4000, not at App2's start "
         "0x12000; writing it would erase App1, the application that is kept. Nothing will be written."},
        {"none runs, App2 unfinished on a board of another layout: ignored", "5100004000012000",
         unfinished(app2, kOtherLayout), kApp1Image, app1, "", false, {}, {}, true},
        {"App1 runs, App2 unfinished: the running slot decides", "5101004000012000", unfinished(app2), kApp2Image, app2,
         ""},
        {"the reported layout wins over the remembered", "5101004000012000", {SlotLayout{0x4000, 0x20000}, {}},
         kApp2Image, app2, ""},
        // A layout the user gives must be the one the board reports.
        {"the layout given agrees", "5101004000012000", {}, kApp2Image, app2, "", false, {kLayout}},
        {"the layout given disagrees", "5101004000012000", {}, kApp2Image, none,
         "The board reports App1 at 0x4000 and App2 at 0x12000, not the layout given (App1 at 0x4000 and App2 at "
         "0x14000); nothing will be written.",
         false, {kOtherLayout}},
        // A device in its bootloader reports no slots: what is remembered for the port is never
        // applied by itself; only the user's word decides.
        {"no slots, nothing remembered, no word", "51", {}, kApp2Image, none,
         "The device reports no slots (it waits in its bootloader), and nothing is remembered for this port; nothing "
         "will be written."},
        {"no slots, App2 unfinished, no word", "51", unfinished(app2), kApp2Image, none,
         "The device reports no slots (it waits in its bootloader). Remembered for this port: App2's download of "
         "app.txt (0x12000–0x12280) did not finish at"},
        {"no slots, layout remembered, no word", "51", {kLayout, {}}, kApp1Image, none,
         "Remembered for this port: A board with App1 at 0x4000 and App2 at 0x12000 was met here. Nothing will be "
         "written."},
        {"no slots, App1 ran, no word", "51", ranOn(app1), kApp1Image, none,
         "Remembered for this port: A board with App1 at 0x4000 and App2 at 0x12000 was met here; App1 ran on it. "
         "Nothing will be written."},
        {"no reply, layout remembered, no word", "", {kLayout, {}}, kApp1Image, none, "Remembered for this port: "},
        {"no slots, layout given, image inside its App1", "51", unfinished(app2), kApp2Image, none,
         "No application runs, and the image starts at 0x12000, which is neither App1's start 0x4000 nor App2's "
         "start 0x14000; nothing will be written.",
         false, {kOtherLayout}},
        {"no slots, layout given, image for App1: the record is set aside, with a warning", "51", unfinished(app2),
         kApp1Image, app1, "", false, {kLayout}, {}, true},
        {"no slots, layout given, only a layout remembered: nothing to set aside", "51", ranOn(app1), kApp1Image, app1,
         "", false, {kLayout}},
        {"no slots, layout given, App1 image into App2", "51", {}, kApp1IntoApp2, none,
         "The firmware ends at 0x12010, past the start of App2 at 0x12000.", false, {kLayout}},
        {"no slots, resumed: App2 written again", "51", unfinished(app2), kApp2Image, app2, "", true, resume},
        {"no slots, resumed, image for App1", "51", unfinished(app2), kApp1Image, none,
         "The last download to App2 on this board did not finish", false, resume},
        // Without an unfinished download, only the slot that did not run when the layout was reported.
        {"no slots, resumed, App1 ran: image for App2", "51", ranOn(app1), kApp2Image, app2, "", false, resume},
        {"no slots, resumed, App1 ran: image for App1", "51", ranOn(app1), kApp1Image, none,
         "App1 ran last on the board remembered for this port, so only App2 at 0x12000 may be written; the image "
         "starts at 0x4000, App1's start: writing it would erase the application that is kept. Nothing will be "
         "written.",
         false, resume},
        {"no slots, resumed, App2 ran: image at no slot", "51", ranOn(app2), kNotASlot, none,
         "App2 ran last on the board remembered for this port, so only App1 at 0x4000 may be written; the image "
         "starts at 0x8000. Nothing will be written.",
         false, resume},
        {"no slots, resumed, App2 ran: App1 image into App2", "51", ranOn(app2), kApp1IntoApp2, none,
         "The firmware ends at 0x12010, past the start of App2 at 0x12000.", false, resume},
        {"no slots, resumed, none ran: either slot", "51", ranOn(none), kApp1Image, app1, "", false, resume},
        {"no slots, resumed, not known which ran", "51", {kLayout, {}}, kApp1Image, none,
         "What is remembered for this port does not say which application ran on that board, so it cannot be "
         "resumed; nothing will be written.",
         false, resume},
        {"no slots, asked: that board, App1 ran, image for App1", "51", ranOn(app1), kApp1Image, none,
         "App1 ran last on the board remembered for this port", false, {}, Answer{resume}},
        {"no slots, resumed, nothing remembered", "51", {}, kApp1Image, none,
         "Nothing is remembered for this port to go on with; nothing will be written.", false, resume},
        // The window asks instead.
        {"no slots, asked: that board", "51", unfinished(app2), kApp2Image, app2, "", true, {}, Answer{resume}},
        {"no slots, asked: this layout", "51", {}, kApp2Image, app2, "", false, {}, Answer{UserWord{kLayout}}},
        {"no slots, asked: refused", "51", {}, kApp2Image, none, "refused by the user", false, {}, Answer{}},
        // Never the non-main flash, and nothing is asked about such an image.
        {"non-main image", "51", {}, kNonMain, none,
         "The image reaches from 0x41c00000 to 0x41c00100, into the non-main flash at 0x41c00000 and up", false,
         {kLayout}},
        {"non-main image, nothing asked", "51", {}, kNonMain, none, "into the non-main flash", false, {}, Answer{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardKnowledge known{test::statusOf(c.reply), c.record, c.given};
        int asked = 0;
        AskForWord ask;
        if (c.answer)
            ask = [&](const BoardRecord& remembered) {
                ++asked;
                EXPECT_EQ(remembered, c.record) << "the question shows what is remembered";
                if (!c.answer->word)
                    throw Error("refused by the user");
                return *c.answer->word;
            };
        try {
            const SlotTarget target = targetFor(c.image, known, ask);
            EXPECT_TRUE(c.error.isEmpty()) << "accepted";
            EXPECT_EQ(target.slot, c.slot);
            EXPECT_EQ(target.start, c.image.start);
            EXPECT_EQ(target.resumed, c.resumed);
            EXPECT_EQ(!target.ignored.isEmpty(), c.warns) << target.ignored.toStdString();
        } catch (const Error& refusal) {
            EXPECT_FALSE(c.error.isEmpty()) << refusal.message().toStdString();
            EXPECT_TRUE(refusal.message().contains(c.error)) << refusal.message().toStdString();
        }
        // Only a board that reports no layout, with no word given, makes the user decide; an image
        // that cannot go anywhere asks nothing.
        const bool reportsLayout = known.status && known.status->layout();
        const bool nonMain = c.image.start >= kNonMainFlashStart;
        EXPECT_EQ(asked, c.answer && !reportsLayout && !c.given.given() && !nonMain ? 1 : 0);
    }
}

TEST(SlotLayoutNamed, ReadsTwoStartsWithApp1BelowApp2)
{
    EXPECT_EQ(slotLayoutNamed(u"0x4000,0x12000"), kLayout);
    EXPECT_EQ(slotLayoutNamed(u" 0x4000 , 0x12000 "), kLayout);
    for (const char16_t* bad : {u"0x12000,0x4000", u"0x4000,0x4000", u"0x4000", u"0x4000,0x12000,0x20000", u"4000,12000",
                                u"0x4000;0x12000", u""})
        EXPECT_FALSE(slotLayoutNamed(bad)) << QString::fromUtf16(bad).toStdString();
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
