// The word dialogs, opened from the configuration editor's buttons and driven as a user would.
#include "main_app_fixture.h"

#include "bootloader/crc32.h"
#include "common/ui/log_pane.h"
#include "nonmain/device_family.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/ui/word_dialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

namespace pellidor {
namespace {

// Drives the word dialogs as a user would: open() presses a word's button in the configuration
// editor and picks up the dialog from the application's word_dialogs, type() fills its inputs by
// index, and the dialog's OK button applies them. The effects are then read in three places that
// can disagree: the record in app().config(), the editor's value entry and the editor's log. SetUp
// creates the editor first, since the buttons, entries and log that the helpers use belong to it.
class WordDialogTest : public test::ScratchFolderTest {
protected:
    void SetUp() override
    {
        // Runs before app() is used, since f_ comes from the base class.
        ScratchFolderTest::SetUp();
        app().create_non_main_txt();
    }

    MainApp& app() { return *f_->app; }
    NonMainEditor* editor() { return app().nonMainEditor(); }

    // Presses the editor's button of a word and returns the dialog it opened.
    WordDialog* open(const QString& registerName)
    {
        editor()->wordButton(registerName)->click();
        // word_dialogs is keyed by register name and gives null for a name it does not hold, so a
        // button that opened nothing is reported here by name. The check does not end the test,
        // and the caller still gets the null.
        WordDialog* dialog = app().word_dialogs.value(registerName);
        EXPECT_NE(dialog, nullptr) << registerName.toStdString();
        return dialog;
    }

    static void type(WordDialog* dialog, int input, const QString& text)
    {
        // An input has to be a line edit or a combo box, or the static_cast below is wrong. On a
        // combo box that is not editable, setCurrentText changes the choice only when the text is
        // one of its items, so a misspelt option leaves the old choice standing.
        if (auto* entry = qobject_cast<QLineEdit*>(dialog->input(input)))
            entry->setText(text);
        else
            static_cast<QComboBox*>(dialog->input(input))->setCurrentText(text);
    }

    QString logText() { return editor()->logPane()->toPlainText(); }
    QString entryText(const QString& registerName) { return editor()->valueEntry(registerName)->text(); }
};

TEST_F(WordDialogTest, OpensFilledFromTheRecordAsAModalChildWindow)
{
    // Set before open(), because the dialog takes its texts from the record as it opens: 7 and low
    // come back below as inputs 4 and 3.
    app().config().BSLIVK_PAD_NUM = "7";
    app().config().BSLIVK_LVL = "low";
    WordDialog* dialog = open("BSLCONFIG0");
    EXPECT_EQ(dialog->windowTitle(), "BSLCONFIG0");
    EXPECT_EQ(test::sizeBelowOkNote(dialog), QSize(800, 300));
    EXPECT_EQ(dialog->pos(), QPoint(400, 500));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(dialog->parentWidget(), &f_->window);
    EXPECT_EQ(dialog->texts(), QStringList({"disabled", "PA", "18", "low", "7"}));
    auto* level = qobject_cast<QComboBox*>(dialog->input(3));
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->isEditable());
    EXPECT_EQ(level->count(), 2);
    // The list keeps its own order, with high first, although low is the current choice.
    EXPECT_EQ(level->itemText(0), "high");

    // The pin configuration dialog opens with the family's presets, whatever was typed before.
    RecordingLogSink sink;
    applyFamily(app().config(), "NUVRAPxxxx", sink);
    WordDialog* pins = open("BSLPINCFG0");
    type(pins, 1, "30");
    // The 30 goes through OK before the dialog closes, so finding 21 below shows that opening puts
    // the preset back, not merely that unapplied typing was lost.
    pins->okButton()->click();
    pins->close();
    EXPECT_EQ(open("BSLPINCFG0")->texts(), QStringList({"02", "21", "02", "22"}));
    EXPECT_EQ(open("BSLPW")->windowTitle(), "BSLPW Configure");
}

TEST_F(WordDialogTest, OkRefreshesTheValueEntryOrNotPerItsRule)
{
    // What is typed into one dialog and what OK leaves behind. The record and the entry have
    // separate columns because some dialogs change the record without refreshing the entry.
    struct Case {
        QString dialog;
        std::vector<std::pair<int, QString>> typed;  // input index and text
        QString record;  // the word in the record after OK
        QString entry;   // the value entry after OK
        QString line;    // the last line of the editor's log
    };
    // A refused number falls back while the other inputs still apply. In BSLPINCFG0, 3 becomes the
    // top byte 03 and 256 falls back to 23, which is 0x17, so the record is 0x03180217 while the
    // entry keeps 0x02180217. In BSLCONFIG0, pin 40 falls back to 18, which is 0x12, and the last
    // input's 5 gives the byte 05. In BSLCONFIG1, 65536 falls back to 72, which is 0x48, yet the
    // last log line is still the finished one.
    const std::vector<Case> cases = {
        {"BOOTCFG0", {{0, "disabled"}}, "0x5566AABB", "0x5566AABB", "BOOTCFG0 configuration finished."},
        {"FLASHSWP1", {{0, "0x1234"}}, "0xFFFFFFFF", "0xFFFFFFFF", "Input length of FLASHSWP1 is invalid."},
        {"BSLPINCFG0", {{0, "3"}, {3, "256"}}, "0x03180217", "0x02180217", "UARTRX_PAD_NUM input value invalid in BSLPINCFG0."},
        {"BSLCONFIG0", {{2, "40"}, {3, "low"}, {4, "5"}}, "0xFFFF1205", "0xFFFF1293", "BSLIVK_GPIOPIN input value invalid in BSLCONFIG0."},
        {"BSLCONFIG1", {{0, "65536"}, {1, "disable the BSL"}}, "0x0048CCDD", "0x0048CCDD", "BSLCONFIG1 configuration finished."},
        {"BSLPLUGINCFG", {{0, "none"}, {1, "exist"}}, "0xFFFFFFFF", "0xFFFFFFFF", "SRAMEXISTS input value invalid in BSLPLUGINCFG."},
    };
    app().config().FLASHSWP1 = "0x0000FFFF";  // so that the fallback shows
    // Puts the seeded word into the entry as well, so that the 0xFFFFFFFF expected there later has
    // to come from OK refreshing it.
    editor()->refreshEntry("FLASHSWP1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog.toStdString());
        WordDialog* dialog = open(c.dialog);
        for (const auto& [input, text] : c.typed)
            type(dialog, input, text);
        dialog->okButton()->click();
        // The record is checked apart from the entry, since BSLPINCFG0 and BSLCONFIG0 expect the
        // two to differ.
        EXPECT_EQ(*wordsNamed(app().config(), c.dialog).front(), c.record);
        EXPECT_EQ(entryText(c.dialog), c.entry);
        EXPECT_TRUE(editor()->valueEntry(c.dialog)->isReadOnly());
        // The log grows from case to case, so only its end belongs to this one.
        EXPECT_TRUE(logText().endsWith(c.line + "\n")) << logText().toStdString();
        dialog->close();
    }
}

TEST_F(WordDialogTest, StaysOpenAfterOkAndKeepsTheRejectedTextWhileTheRecordFallsBack)
{
    WordDialog* dialog = open("PWDMASSERASE");
    // Nine characters, one short of the ten in 0x00000003, so the word is refused for its length.
    type(dialog, 2, "0x0000003");
    dialog->okButton()->click();
    // The second press finds the same text still in the input and is refused again, which makes
    // the count of two below.
    dialog->okButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(logText().count("Input length of PWDMASSERASE is invalid.\n"), 2);
    EXPECT_EQ(qobject_cast<QLineEdit*>(dialog->input(2))->text(), "0x0000003");
    EXPECT_EQ(app().config().PWDMASSERASE[2], kShippedDefaultPassword);
    dialog->close();

    WordDialog* config1 = open("BSLCONFIG1");
    type(config1, 0, "abc");
    config1->okButton()->click();
    EXPECT_EQ(config1->texts()[0], "abc");
    EXPECT_EQ(app().config().TARGETADDR, "72");
    config1->close();
    // A fresh opening reads the record, so the refused abc gives way to the 72 it fell back to.
    EXPECT_EQ(open("BSLCONFIG1")->texts()[0], "72");
}

TEST_F(WordDialogTest, EveryNamedOperationOpensAndAppliesItsDialog)
{
    // Each dialog's opening and apply operation, by the names the editor's buttons carry.
    struct Named {
        WordDialogId dialog;
        // Pointers to members of MainApp, so that one loop can call both halves of every pair on
        // the running application.
        WordDialogOperation MainApp::*open;
        WordDialogOperation MainApp::*apply;
    };
    using Id = WordDialogId;
    const std::vector<Named> operations = {
        {Id::BCRCONFIGID, &MainApp::BCRCONFIGID_call, &MainApp::BCRCONFIGID_OK},
        {Id::BOOTCFG0, &MainApp::BOOTCFG0_call, &MainApp::BOOTCFG0_OK},
        {Id::BOOTCFG1, &MainApp::BOOTCFG1_call, &MainApp::BOOTCFG1_OK},
        {Id::PWDDEBUGLOCK, &MainApp::input_SWDPW, &MainApp::SWDPW_OK},
        {Id::BOOTCFG2, &MainApp::BOOTCFG2_call, &MainApp::BOOTCFG2_OK},
        {Id::BOOTCFG3, &MainApp::BOOTCFG3_call, &MainApp::BOOTCFG3_OK},
        {Id::PWDMASSERASE, &MainApp::input_MEPW, &MainApp::MEPW_OK},
        {Id::PWDFACTORYRESET, &MainApp::input_FRPW, &MainApp::FRPW_OK},
        {Id::FLASHSWP0, &MainApp::FLASHSWP0_call, &MainApp::FLASHSWP0_OK},
        {Id::FLASHSWP1, &MainApp::FLASHSWP1_call, &MainApp::FLASHSWP1_OK},
        {Id::BOOTCFG4, &MainApp::BOOTCFG4_call, &MainApp::BOOTCFG4_OK},
        {Id::APPCRCSTART, &MainApp::APPCRCSTART_call, &MainApp::APPCRCSTART_OK},
        {Id::APPCRCLEN, &MainApp::APPCRCLEN_call, &MainApp::APPCRCLEN_OK},
        {Id::APPCRC, &MainApp::APPCRC_call, &MainApp::APPCRC_OK},
        {Id::BSLCONFIGID, &MainApp::BSLID_call, &MainApp::BSLID_OK},
        {Id::BSLPINCFG0, &MainApp::BSLPINCFG0_call, &MainApp::BSLPINCFG0_OK},
        {Id::BSLPINCFG1, &MainApp::BSLPINCFG1_call, &MainApp::BSLPINCFG1_OK},
        {Id::BSLCONFIG0, &MainApp::BSLCFG_call, &MainApp::BSLCFG_OK},
        {Id::BSLPW, &MainApp::input_BSLPW, &MainApp::BSLPW_OK},
        {Id::BSLPLUGINCFG, &MainApp::BSLPLUGINCFG_call, &MainApp::BSLPLUGINCFG_OK},
        {Id::BSLPLUGINHOOK, &MainApp::input_BSLPLUGINHOOK, &MainApp::BSLPLUGINHOOK_OK},
        {Id::PATCHHOOKID, &MainApp::BSLALTCFG_call, &MainApp::BSLALTCFG_OK},
        {Id::SBLADDRESS, &MainApp::BSLALTADDR_call, &MainApp::BSLALTADDR_OK},
        {Id::BSLAPPVER, &MainApp::BSLAPPVER_call, &MainApp::BSLAPPVER_OK},
        {Id::BSLCONFIG1, &MainApp::BSLSECCFG_call, &MainApp::BSLSECCFG_OK},
    };
    // A dialog added without a row here changes the count and stops the test, instead of going
    // untested.
    ASSERT_EQ(operations.size(), kWordDialogCount);
    for (const Named& operation : operations) {
        // The row supplies what is expected: the key in word_dialogs, the window title and the
        // name used in log messages.
        const WordDialogRow& row = wordDialog(operation.dialog);
        SCOPED_TRACE(row.registerName.toStdString());
        (app().*operation.open)();
        WordDialog* dialog = app().word_dialogs.value(row.registerName);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.title);
        // Taken after opening and before applying, so that a message from an earlier dialog cannot
        // satisfy the check on this one.
        const qsizetype before = logText().size();
        (app().*operation.apply)();
        EXPECT_TRUE(logText().mid(before).contains(row.messageName)) << logText().mid(before).toStdString();
        dialog->close();
    }
    // The editor's buttons and the dialogs' OK reach the same operations: one pair by name.
    app().BSLSECCFG_call();
    ASSERT_NE(app().word_dialogs.value("BSLCONFIG1"), nullptr);
    app().word_dialogs.value("BSLCONFIG1")->okButton()->click();
    EXPECT_TRUE(logText().endsWith("BSLCONFIG1 configuration finished.\n"));
}

TEST_F(WordDialogTest, OkAfterTheEditorClosedStillChangesTheRecord)
{
    WordDialog* dialog = open("APPCRCSTART");
    type(dialog, 0, "0x2000");
    editor()->close();
    // Lets events queued by the close be handled first, so that OK is pressed with the editor's
    // closing behind it.
    QCoreApplication::processEvents();
    dialog->okButton()->click();
    // The typed 0x2000 is stored padded to eight digits.
    EXPECT_EQ(app().config().APPCRCSTART, "0x00002000");
}

// The four bytes of a word as they lie in the structures, lowest first: 0x5566CCDD gives DD CC 66
// 55.
QByteArray littleEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

TEST_F(WordDialogTest, WordsEditedInTheDialogsAreGenerated)
{
    struct Edit {
        QString dialog;
        QStringList texts;
    };
    // The texts go to the inputs by position, so their order is that of the dialog's inputs.
    // BSLPINCFG1's 4, 10, 4, 11 become the bytes 04 0A 04 0B.
    const std::vector<Edit> edits = {
        {"BOOTCFG3", {"disabled", "enabled_password"}},
        {"APPCRC", {"0xabcd"}},
        {"PWDFACTORYRESET", {"0x01010101", "0x02020202", "0x03030303", "0x04040404"}},
        {"BSLPINCFG1", {"4", "10", "4", "11"}},
        {"PATCHHOOKID", {"use"}},
        {"BSLAPPVER", {"0x00C0FFEE"}},
    };
    for (const Edit& edit : edits) {
        WordDialog* dialog = open(edit.dialog);
        for (int i = 0; i < edit.texts.size(); ++i)
            type(dialog, i, edit.texts[i]);
        dialog->okButton()->click();
        dialog->close();
    }
    editor()->generateButton()->click();
    // Stops here if generating did not reach its last step, before the output file is read.
    ASSERT_TRUE(logText().endsWith("-----Generate BSL_Password_v1.txt -----\n")) << logText().toStdString();

    // Starts from the defaults and changes the edited words alone, so a dialog that disturbed some
    // other word would make the generated file differ.
    NonMainConfig expected;
    expected.BOOTCFG3 = "0x5566CCDD";
    expected.APPCRC = "0x0000abcd";
    expected.PWDFACTORYRESET = {"0x01010101", "0x02020202", "0x03030303", "0x04040404"};
    expected.BSLPINCFG1 = "0x040A040B";
    expected.PATCHHOOKID = "0xFFFFAABB";
    expected.BSLAPPVER = "0x00C0FFEE";
    const NonMainStructures structures = buildStructures(expected);
    EXPECT_EQ(test::readFile("Output/Non_main_flash_firmware_v1.txt"), imageFileContent(structures));
    // Offsets are word index times four: BOOTCFG3 is word 8, at byte 32. These checks pin the
    // layout of the expected structures, which the comparison above ties to the generated file.
    EXPECT_EQ(structures.bcr.mid(4 * 8, 4), littleEndian(0x5566CCDD));
    EXPECT_EQ(structures.bcr.mid(4 * 13, 4), littleEndian(0x01010101));
    EXPECT_EQ(structures.bsl.mid(4 * 2, 4), littleEndian(0x040A040B));
    EXPECT_EQ(structures.bsl.mid(4 * 17, 4), littleEndian(0xFFFFAABB));
    // The checksum covers the first 92 bytes, 23 words. mid(92) runs to the end, so the comparison
    // also requires the checksum to be the last four bytes.
    EXPECT_EQ(structures.bcr.mid(92), littleEndian(crc32(structures.bcr.left(92))));
    // The same rule with 21 words before the checksum.
    EXPECT_EQ(structures.bsl.mid(84), littleEndian(crc32(structures.bsl.left(84))));
}

}  // namespace
}  // namespace pellidor
