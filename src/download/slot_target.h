#pragma once
// Where an image may be written on a board: the one place that decides it. The board's own reply is
// the only authority for its layout; we know the port, not the board, so what is remembered for the
// port is never applied by itself to a board that reports no layout. An image goes only to a slot
// start of a layout the board reported, or that the user stated or accepted for this board, and
// never over the application that runs or that ran last:
// - with both slot starts in the status reply, the layout must be possible (App1 below App2) and
//   agree with a layout the user gave; with App1 or App2 running the image must start at the other
//   slot; with none running it must start at the slot of an unfinished download remembered for
//   the port, when that download was on a board of the same layout (an entry of another layout is
//   ignored, with a warning), or else at either slot;
// - without them (a device that waits in its bootloader answers the query with 0x51 alone), only
//   the user's word decides: a layout stated for the board (then as a reported layout with no
//   application running, the record set aside, with a warning when it holds an unfinished
//   download), or what is remembered for the port, accepted: its unfinished download's slot and
//   layout, else its layout and only the slot that did not run when that layout was reported (not
//   knowing which ran, nothing);
// - in every layout an App1 image ends by App2's start, and nothing lies at the non-main flash
//   (0x41C00000) and up.

#include "bootloader/status_reply.h"
#include "common/error.h"
#include "download/board_record.h"

#include <functional>
#include <optional>

namespace pellidor {

// Where the non-main flash begins: no application image reaches it.
inline constexpr quint64 kNonMainFlashStart = 0x41C00000;

// The addresses an image writes: [start, end).
struct ImageSpan {
    quint32 start = 0;
    quint64 end = 0;
};

// What the user says of a board that reports no layout: the layout stated for it (the command
// line's --layout, the window's two starts), or what is remembered for its port, accepted
// (--resume, the window's yes).
struct UserWord {
    std::optional<SlotLayout> layout;
    bool resume = false;
    bool given() const { return layout || resume; }
    bool operator==(const UserWord&) const = default;
};

// A layout as the user writes it, "0x4000,0x12000" (App1's start, then App2's; blanks allowed
// around each); none when the text is not two addresses with App1 below App2.
std::optional<SlotLayout> slotLayoutNamed(QStringView text);

// What is known of a board when an image is to be written to it.
struct BoardKnowledge {
    std::optional<AppStatus> status;  // the status reply of this query; none when no status reply came
    BoardRecord record;               // what is remembered for the board's port
    UserWord word;                    // what the user said before any question (the command line's options)
};

// Asked for the user's word when the board reports no layout and none was given, with what is
// remembered for the port. Throws Error to refuse (the front end's own words).
using AskForWord = std::function<UserWord(const BoardRecord& remembered)>;

struct SlotTarget {
    RunningApp slot = RunningApp::None;  // App1 or App2
    quint32 start = 0;
    SlotLayout layout;                   // the layout the slot was decided in
    bool resumed = false;                // the slot of an unfinished download, written again
    UserWord word;                       // the user's word it was decided with; none when the board reported its layout
    QString ignored;                     // a warning to log: a remembered download that does not fit this board
};

// What decides the slot on a board, before any image is looked at: the layout (reported, or by the
// user's word), what runs, and the remembered download that decides the slot when none runs.
struct BoardSituation {
    SlotLayout layout;
    RunningApp running = RunningApp::None;
    std::optional<UnfinishedDownload> unfinished;  // the download to finish in its slot, if one decides it
    std::optional<AppStatus> reported;             // the status that reported the layout; none by the user's word
    UserWord word;                                 // the user's word it rests on; none when the board reported it
    QString ignored;                               // a warning to log: a remembered download that does not fit,
                                                   // or that the layout given sets aside
    // The slot that ran last on the board remembered, accepted for a board that reports no layout:
    // the other one is the one to write. None when it does not decide.
    RunningApp ranLast = RunningApp::None;
    // The slot an image must go into, when the board decides it (the idle slot, or the unfinished
    // download's); none when either slot may be written.
    std::optional<RunningApp> slot() const;
};

// The board's situation, or Error saying why nothing may be written to it (an impossible layout, a
// layout given that the board contradicts, no word for a board that reports no layout).
BoardSituation situationOf(const BoardKnowledge& known, const AskForWord& ask);

// The slot the image goes into, or Error saying why it may not be written (the texts of the
// refusals the download's choice logs). ask may be empty: then a board without a reported layout
// and without the user's word is refused with refusalWithoutWord.
SlotTarget targetFor(const ImageSpan& image, const BoardKnowledge& known, const AskForWord& ask);

// The refusal of a board that reports no layout when nobody can be asked and no word was given:
// what is remembered for the port; each front end's hint names what decides there (error_hints.h).
// Its text begins with kNoSlotsNothingRemembered or kNoSlotsRemembered.
Error refusalWithoutWord(const BoardRecord& remembered);
inline const QString kNoSlotsNothingRemembered = QStringLiteral(
    "The device reports no slots (it waits in its bootloader), and nothing is remembered for this port");
inline const QString kNoSlotsRemembered =
    QStringLiteral("The device reports no slots (it waits in its bootloader). Remembered for this port: ");

// The line logged when an unfinished download decides the target: "The last download to App2 on
// this board did not finish; writing App2 again, App1 is kept."
QString resumeLine(RunningApp slot);

// The refusal of a layout the slots cannot have.
Error impossibleLayout(const SlotLayout& layout);

}  // namespace pellidor
