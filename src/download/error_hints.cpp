#include "download/error_hints.h"

#include "download/download_session.h"
#include "download/slot_target.h"
#include "txt_image/hex_text.h"
#include "link/port_lister.h"

#include <functional>
#include <iterator>

namespace pellidor {

namespace {

struct Hint {
    QString error;  // the error line, or the text it begins with
    std::function<QString(const HintContext&)> hint;
};

QString idleSlotHint(const HintContext& context)
{
    // Without both slot starts and a running application, the idle slot cannot be named.
    if (!context.status || !context.status->layout() || context.status->running == RunningApp::None)
        return {};
    const RunningApp idle = context.status->running == RunningApp::App1 ? RunningApp::App2 : RunningApp::App1;
    return QStringLiteral("%1 runs on this board, so the image must be built for %2, which starts at %3.")
        .arg(appName(context.status->running), appName(idle),
             hex::addressText(context.status->layout()->start(idle)));
}

QString passwordHint(const HintContext& context)
{
    if (context.passwordFile.isEmpty())
        return {};
    return QStringLiteral("The password sent was the one in %1; give the password file made for this board's "
                          "configuration.")
        .arg(context.passwordFile);
}

// What each front end says, in the order of FrontEnd: how it finishes an interrupted download on the
// same board; what it takes for a board that reports no slots when nothing is remembered for its
// port, and when something is. Empty where it asks instead; %1 is the board's port.
struct FrontEndWords {
    const char* finish;
    const char* layout;
    const char* word;
};
const FrontEndWords kFrontEndWords[] = {
    // The command line's download.
    {"Run the same download again to finish it; if the board then reports no slots (it waits in its bootloader), "
     "add --resume.",
     "Give its slot starts with --layout APP1,APP2.",
     "If this is that board, run again with --resume; another board needs --layout APP1,APP2."},
    // The window, which asks.
    {"Press Download again to finish it; if the board then reports no slots, answer that it is the board "
     "remembered.",
     "", ""},
    // The production station.
    {"The station writes each board once: finish this one with pellidor-cli download --resume --port %1 and the "
     "station's images and password.",
     "Give the station the product's slot starts with --layout APP1,APP2.",
     "The station writes such a board as a new one, with --layout APP1,APP2; if this is the board remembered, finish "
     "it with pellidor-cli download --resume --port %1."},
    // The station's window.
    {"The station writes each board once: finish this one in the main window once the station has stopped, with %1 "
     "as its port: check its status, choose the image and the password, press Download and answer that it is the "
     "board remembered.",
     "Give the station the product's slot starts under \"Slot starts of a board in its bootloader\".",
     "The station writes such a board as a new one, with the slot starts of a board in its bootloader; if this is "
     "the board remembered, finish it in the main window once the station has stopped, with %1 as its port: check "
     "its status, choose the image and the password, press Download and answer that it is the board remembered."},
};

static_assert(std::size(kFrontEndWords) == static_cast<std::size_t>(FrontEnd::stationWindow) + 1,
              "a row of words for each front end");

// One of the front end's words, with the board's port where they name it.
QString frontEndHint(const char* FrontEndWords::*which, const HintContext& context)
{
    const QString words = QString::fromUtf8(kFrontEndWords[static_cast<int>(context.frontEnd)].*which);
    return words.contains(QLatin1String("%1")) ? words.arg(shownName(context.port)) : words;
}

const Hint kHints[] = {
    {QStringLiteral("Error: ") + kNoProbePortMessage,
     [](const HintContext& context) {
         return context.portChoice.isEmpty() ? QStringLiteral("Connect the probe.")
                                             : QStringLiteral("Connect the probe, or %1.").arg(context.portChoice);
     }},
    {QStringLiteral("Error: No UART data received, please check the UART connection!"),
     [](const HintContext&) {
         return QStringLiteral(
             "Check that the board is powered and its application runs, or that it waits in its bootloader.");
     }},
    {QStringLiteral("Error: Please check the app status first."),
     [](const HintContext&) {
         return QStringLiteral(
             "Check that the board is powered and its application runs, or that it waits in its bootloader.");
     }},
    {QStringLiteral("Error: No response！04"),
     [](const HintContext&) {
         return QStringLiteral(
             "Check that the board is powered and its application runs, or that it waits in its bootloader.");
     }},
    {QStringLiteral("Error: Start address not from "), idleSlotHint},
    {QStringLiteral("Error: ") + kInterruptedLine,
     [](const HintContext& context) { return frontEndHint(&FrontEndWords::finish, context); }},
    {QStringLiteral("Error: ") + kNoSlotsNothingRemembered,
     [](const HintContext& context) { return frontEndHint(&FrontEndWords::layout, context); }},
    {QStringLiteral("Error: ") + kNoSlotsRemembered,
     [](const HintContext& context) { return frontEndHint(&FrontEndWords::word, context); }},
    {QStringLiteral("Error: BSL password error!"), passwordHint},
    {QStringLiteral("Error: Multiple BSL password error!"), passwordHint},
};

}  // namespace

QString hintFor(const QString& errorLine, const HintContext& context)
{
    // A prefix is enough because logged lines go on after it: "Error: Start address not from
    // 0x8000." matches its row whatever the address.
    for (const Hint& row : kHints)
        if (errorLine.startsWith(row.error)) {
            const QString hint = row.hint(context);
            return hint.isEmpty() ? hint : hint + QLatin1Char('\n');
        }
    return {};
}

void HintingSink::log(const QString& text, const QString& tag)
{
    // The message goes first so that the advice follows it. The hint is sent straight to to_ and
    // is not examined itself.
    to_.log(text, tag);
    if (tag != errorTag_)
        return;
    if (const QString hint = hintFor(text, context_); !hint.isEmpty())
        to_.log(hint, hintTag_);
}

}  // namespace pellidor
