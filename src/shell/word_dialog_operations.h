#pragma once
// The opening and apply operation of every word dialog, as MainApp names them, bound to the
// dialog's row of the table at compile time: entry n belongs to WordDialogId n. A missing or
// misspelt operation, or an entry out of order, fails the build.

#include "nonmain/word_dialogs.h"
#include "shell/mainapp.h"

#include <array>

namespace pellidor {

struct WordDialogOperations {
    WordDialogId dialog;
    void (MainApp::*open)();
    void (MainApp::*apply)();
};

inline constexpr std::array<WordDialogOperations, kWordDialogCount> kWordDialogOperations = {{
    {WordDialogId::BCRCONFIGID, &MainApp::BCRCONFIGID_call, &MainApp::BCRCONFIGID_OK},
    {WordDialogId::BOOTCFG0, &MainApp::BOOTCFG0_call, &MainApp::BOOTCFG0_OK},
    {WordDialogId::BOOTCFG1, &MainApp::BOOTCFG1_call, &MainApp::BOOTCFG1_OK},
    {WordDialogId::PWDDEBUGLOCK, &MainApp::input_SWDPW, &MainApp::SWDPW_OK},
    {WordDialogId::BOOTCFG2, &MainApp::BOOTCFG2_call, &MainApp::BOOTCFG2_OK},
    {WordDialogId::BOOTCFG3, &MainApp::BOOTCFG3_call, &MainApp::BOOTCFG3_OK},
    {WordDialogId::PWDMASSERASE, &MainApp::input_MEPW, &MainApp::MEPW_OK},
    {WordDialogId::PWDFACTORYRESET, &MainApp::input_FRPW, &MainApp::FRPW_OK},
    {WordDialogId::FLASHSWP0, &MainApp::FLASHSWP0_call, &MainApp::FLASHSWP0_OK},
    {WordDialogId::FLASHSWP1, &MainApp::FLASHSWP1_call, &MainApp::FLASHSWP1_OK},
    {WordDialogId::BOOTCFG4, &MainApp::BOOTCFG4_call, &MainApp::BOOTCFG4_OK},
    {WordDialogId::APPCRCSTART, &MainApp::APPCRCSTART_call, &MainApp::APPCRCSTART_OK},
    {WordDialogId::APPCRCLEN, &MainApp::APPCRCLEN_call, &MainApp::APPCRCLEN_OK},
    {WordDialogId::APPCRC, &MainApp::APPCRC_call, &MainApp::APPCRC_OK},
    {WordDialogId::BSLCONFIGID, &MainApp::BSLID_call, &MainApp::BSLID_OK},
    {WordDialogId::BSLPINCFG0, &MainApp::BSLPINCFG0_call, &MainApp::BSLPINCFG0_OK},
    {WordDialogId::BSLPINCFG1, &MainApp::BSLPINCFG1_call, &MainApp::BSLPINCFG1_OK},
    {WordDialogId::BSLCONFIG0, &MainApp::BSLCFG_call, &MainApp::BSLCFG_OK},
    {WordDialogId::BSLPW, &MainApp::input_BSLPW, &MainApp::BSLPW_OK},
    {WordDialogId::BSLPLUGINCFG, &MainApp::BSLPLUGINCFG_call, &MainApp::BSLPLUGINCFG_OK},
    {WordDialogId::BSLPLUGINHOOK, &MainApp::input_BSLPLUGINHOOK, &MainApp::BSLPLUGINHOOK_OK},
    {WordDialogId::PATCHHOOKID, &MainApp::BSLALTCFG_call, &MainApp::BSLALTCFG_OK},
    {WordDialogId::SBLADDRESS, &MainApp::BSLALTADDR_call, &MainApp::BSLALTADDR_OK},
    {WordDialogId::BSLAPPVER, &MainApp::BSLAPPVER_call, &MainApp::BSLAPPVER_OK},
    {WordDialogId::BSLCONFIG1, &MainApp::BSLSECCFG_call, &MainApp::BSLSECCFG_OK},
}};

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
