#pragma once
// The opening and apply operation of every word dialog, as MainApp names them, bound to the
// dialog's row of the table at compile time: entry n belongs to WordDialogId n. A missing or
// misspelt operation, or an entry out of order, fails the build.

#include "nonmain/word_dialogs.h"
#include "shell/mainapp.h"

#include <array>

namespace pellidor {

// Every word dialog with its opening and apply operation, in the order of WordDialogId. MainApp's
// definitions of the operations and the table below are both made from this one list.
#define PELLIDOR_WORD_DIALOG_OPERATIONS(X)                  \
    X(BCRCONFIGID, BCRCONFIGID_call, BCRCONFIGID_OK)        \
    X(BOOTCFG0, BOOTCFG0_call, BOOTCFG0_OK)                 \
    X(BOOTCFG1, BOOTCFG1_call, BOOTCFG1_OK)                 \
    X(PWDDEBUGLOCK, input_SWDPW, SWDPW_OK)                  \
    X(BOOTCFG2, BOOTCFG2_call, BOOTCFG2_OK)                 \
    X(BOOTCFG3, BOOTCFG3_call, BOOTCFG3_OK)                 \
    X(PWDMASSERASE, input_MEPW, MEPW_OK)                    \
    X(PWDFACTORYRESET, input_FRPW, FRPW_OK)                 \
    X(FLASHSWP0, FLASHSWP0_call, FLASHSWP0_OK)              \
    X(FLASHSWP1, FLASHSWP1_call, FLASHSWP1_OK)              \
    X(BOOTCFG4, BOOTCFG4_call, BOOTCFG4_OK)                 \
    X(APPCRCSTART, APPCRCSTART_call, APPCRCSTART_OK)        \
    X(APPCRCLEN, APPCRCLEN_call, APPCRCLEN_OK)              \
    X(APPCRC, APPCRC_call, APPCRC_OK)                       \
    X(BSLCONFIGID, BSLID_call, BSLID_OK)                    \
    X(BSLPINCFG0, BSLPINCFG0_call, BSLPINCFG0_OK)           \
    X(BSLPINCFG1, BSLPINCFG1_call, BSLPINCFG1_OK)           \
    X(BSLCONFIG0, BSLCFG_call, BSLCFG_OK)                   \
    X(BSLPW, input_BSLPW, BSLPW_OK)                         \
    X(BSLPLUGINCFG, BSLPLUGINCFG_call, BSLPLUGINCFG_OK)     \
    X(BSLPLUGINHOOK, input_BSLPLUGINHOOK, BSLPLUGINHOOK_OK) \
    X(PATCHHOOKID, BSLALTCFG_call, BSLALTCFG_OK)            \
    X(SBLADDRESS, BSLALTADDR_call, BSLALTADDR_OK)           \
    X(BSLAPPVER, BSLAPPVER_call, BSLAPPVER_OK)              \
    X(BSLCONFIG1, BSLSECCFG_call, BSLSECCFG_OK)

struct WordDialogOperations {
    WordDialogId dialog;
    void (MainApp::*open)();
    void (MainApp::*apply)();
};

#define PELLIDOR_BIND_OPERATIONS(dialog, open, apply) {WordDialogId::dialog, &MainApp::open, &MainApp::apply},
inline constexpr std::array<WordDialogOperations, kWordDialogCount> kWordDialogOperations = {
    {PELLIDOR_WORD_DIALOG_OPERATIONS(PELLIDOR_BIND_OPERATIONS)}};
#undef PELLIDOR_BIND_OPERATIONS

// Every dialog has its entry, in the order of WordDialogId (an entry left out leaves a default one
// behind, which is out of order).
constexpr bool everyDialogBound()
{
    for (std::size_t i = 0; i < kWordDialogOperations.size(); ++i)
        if (kWordDialogOperations[i].dialog != WordDialogId(i))
            return false;
    return true;
}
static_assert(everyDialogBound(), "every word dialog needs its opening and apply operation, in table order");

inline const WordDialogOperations& operationsOf(WordDialogId dialog)
{
    return kWordDialogOperations[std::size_t(dialog)];
}

}  // namespace pellidor
