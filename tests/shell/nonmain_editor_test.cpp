// The configuration editor window, the family dialog and generation, driven as a user would.
#include "main_app_fixture.h"

#include "common/line_break.h"
#include "common/ui/char_width.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/ui/word_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <map>

namespace pellidor {
namespace {

// Each new editor's log starts with this text. Later untagged lines join it in the same run, so
// the tests below append to it instead of expecting a second run.
const QString kOpening = QStringLiteral(
    "Two files will be generated: non-main flash firmware txt file and BSL password file.\n"
    "The output files will be saved in the output folder.\n");

// Runs the program in a scratch folder, with or without an Output folder in it.
class EditorTest : public test::ScratchFolderTest {
protected:
    // Opens the editor through the menu command.
    NonMainEditor* openEditor()
    {
        // Goes through the menu by the command's exact text, so the wiring of the menu is tested
        // along with the editor.
        for (QAction* action : f_->app->moreOption->actions())
            if (action->text() == QLatin1String("Create non-main flash txt firmware"))
                action->trigger();
        // The check is EXPECT_NE because the ASSERT macros return void and cannot stand in a
        // function that returns a value. A failure is recorded, and the pointer still goes back to
        // the caller.
        NonMainEditor* editor = f_->app->nonMainEditor();
        EXPECT_NE(editor, nullptr);
        return editor;
    }

    // An absolute path into the scratch folder. The program itself writes to a relative Output,
    // which is the same place because SetUp made the scratch folder the working folder.
    QString outputFile(const QString& name) const { return dir_.filePath(QStringLiteral("Output/") + name); }
};

// The word buttons' texts row by row, each row left to right, as the window shows them.
std::vector<QStringList> buttonRows(QWidget* editor)
{
    // Sorted by y and then by x, so the result is the reading order whatever order the buttons
    // were created in. Buttons at (40,10), (5,10) and (5,60) give two rows, the first with x 5
    // before x 40. Buttons of one row must share the exact y, as a pixel's difference would start
    // another row.
    std::map<int, std::map<int, QString>> byPosition;
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("button_"))) {
            // A button's own position is relative to its parent inside the scrolled grid, so it is
            // mapped to the editor to make positions comparable.
            const QPoint at = b->mapTo(editor, QPoint(0, 0));
            byPosition[at.y()][at.x()] = b->text();
        }
    std::vector<QStringList> rows;
    for (const auto& [y, row] : byPosition) {
        rows.emplace_back();
        for (const auto& [x, text] : row)
            rows.back() << text;
    }
    return rows;
}

TEST_F(EditorTest, OpensWithTheStartUpRecordItsBandsAndAFreshLog)
{
    NonMainEditor* editor = openEditor();
    EXPECT_EQ(editor->windowTitle(), "Generate non-main flash txt firmware");
    EXPECT_EQ(editor->size(), QSize(1230, 280));
    EXPECT_EQ(editor->pos(), QPoint(300, 200));
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(editor->parentWidget(), &f_->window);
    EXPECT_TRUE(editor->isVisible());

    // These 20 words have a value entry each. With the five groups checked further down they
    // account for the 25 buttons of the two rows, 14 and 11.
    const std::vector<std::pair<const char*, const char*>> words = {
        {"BCRCONFIGID", "0x00000001"}, {"BOOTCFG0", "0xAABBAABB"},   {"BOOTCFG1", "0xAABBAABB"},
        {"BOOTCFG2", "0xAABBFFFF"},    {"BOOTCFG3", "0xAABBAABB"},   {"FLASHSWP0", "0xFFFFFFFF"},
        {"FLASHSWP1", "0xFFFFFFFF"},   {"BOOTCFG4", "0xFFFFFFFF"},   {"APPCRCSTART", "0xFFFFFFFF"},
        {"APPCRCLEN", "0xFFFFFFFF"},   {"APPCRC", "0xFFFFFFFF"},     {"BSLCONFIGID", "0x00000001"},
        {"BSLPINCFG0", "0x02180217"},  {"BSLPINCFG1", "0x03020301"}, {"BSLCONFIG0", "0xFFFF1293"},
        {"BSLPLUGINCFG", "0xFFFFFFFF"}, {"PATCHHOOKID", "0xFFFFFFFF"}, {"SBLADDRESS", "0xFFFFFFFF"},
        {"BSLAPPVER", "0xFFFFFFFF"},   {"BSLCONFIG1", "0x0048FFFF"},
    };
    for (const auto& [name, word] : words) {
        SCOPED_TRACE(name);
        QLineEdit* entry = editor->valueEntry(QLatin1String(name));
        // Fatal on purpose, as the lines after it use the entry; the trace above tells which word
        // was missing.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), QLatin1String(word));
        EXPECT_TRUE(entry->isReadOnly());
        // Twelve characters at least (PATCHHOOKID's thirteen); whole words are checked on their own.
        EXPECT_GE(entry->width(), widthOfChars(entry, QLatin1String(name) == QLatin1String("PATCHHOOKID") ? 13 : 12));
        // The entry stands under its button.
        QPushButton* button = editor->wordButton(QLatin1String(name));
        EXPECT_EQ(entry->mapTo(editor, QPoint(0, 0)).x(), button->mapTo(editor, QPoint(0, 0)).x());
        EXPECT_GT(entry->mapTo(editor, QPoint(0, 0)).y(), button->mapTo(editor, QPoint(0, 0)).y());
    }
    // Groups have a button but no value entry, and valueEntry answers null for them. BSLPW and
    // PWDDEBUGLOCK, for example, are lists of words in the record, not one word.
    for (const char* group : {"PWDDEBUGLOCK", "PWDMASSERASE", "PWDFACTORYRESET", "BSLPW", "BSLPLUGINHOOK"}) {
        EXPECT_NE(editor->wordButton(QLatin1String(group)), nullptr) << group;
        EXPECT_EQ(editor->valueEntry(QLatin1String(group)), nullptr) << group;
    }

    const std::vector<QStringList> rows = buttonRows(editor);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].join(' '), "BCRCONFIGID BOOTCFG0 BOOTCFG1 PWDDEBUGLOCK BOOTCFG2 BOOTCFG3 PWDMASSERASE "
                                 "PWDFACTORYRESET FLASHSWP0 FLASHSWP1 BOOTCFG4 APPCRCSTART APPCRCLEN APPCRC");
    EXPECT_EQ(rows[1].join(' '), "BSLCONFIGID BSLPINCFG0 BSLPINCFG1 BSLCONFIG0 BSLPW BSLPLUGINCFG BSLPLUGINHOOK "
                                 "PATCHHOOKID SBLADDRESS BSLAPPVER BSLCONFIG1");
    // The word buttons and value entries keep the window's font, however wide that makes the grid.
    for (QWidget* control : editor->findChildren<QWidget*>()) {
        // The object name's prefix picks out the word buttons; the cast picks out the line edits,
        // which also takes in the family and version entries.
        if (control->objectName().startsWith(QLatin1String("button_")) || qobject_cast<QLineEdit*>(control)) {
            EXPECT_EQ(control->font(), editor->font()) << control->objectName().toStdString();
        }
    }

    // The family can only be changed through the dialog, so its entry is read-only, while the
    // version is typed here and goes into the file names.
    EXPECT_EQ(editor->familyEntry()->text(), "NUVRAJxxxx");
    EXPECT_TRUE(editor->familyEntry()->isReadOnly());
    EXPECT_EQ(editor->versionEntry()->text(), "v1");
    EXPECT_FALSE(editor->versionEntry()->isReadOnly());
    EXPECT_EQ(editor->changeButton()->text(), "Change");
    EXPECT_EQ(editor->generateButton()->text(), "-----Generate-----");
    EXPECT_TRUE(editor->logPane()->isReadOnly());
    EXPECT_EQ(editor->logPane()->taggedRuns(), (std::vector<LogLine>{{kOpening, tag::none}}));
}

// In a font large enough (a quarter larger than the tests' own), the word grid is wider than the window: it scrolls sideways in its band,
// at the window's font, and the other bands stay centred in the window, which keeps its size.
TEST_F(EditorTest, AGridWiderThanTheWindowScrollsInItsBand)
{
    const QFont font = QApplication::font();
    QFont large = font;
    large.setPointSizeF(font.pointSizeF() * 1.25);
    // The font is set for the whole application and must be in place before the editor is built.
    // At 10 points, for example, it becomes 12.5.
    QApplication::setFont(large);
    // Puts the font back however the test ends, also when an ASSERT leaves it early; later tests
    // in this process check sizes that depend on it.
    const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
    NonMainEditor* editor = openEditor();
    editor->show();
    // The layout and the scroll range are worked out while events are processed; before that the
    // maximum below need not be up to date.
    QCoreApplication::processEvents();

    EXPECT_EQ(editor->size(), QSize(1230, 280));
    auto* band = editor->findChild<QScrollArea*>("wordGrid");
    ASSERT_NE(band, nullptr);
    EXPECT_GT(band->horizontalScrollBar()->maximum(), 0) << "the grid scrolls";
    // Shows that the grid did not gain its room by shrinking the font of its buttons.
    EXPECT_EQ(editor->wordButton("APPCRC")->font(), editor->font());
    EXPECT_EQ(editor->font().pointSizeF(), large.pointSizeF());
    auto* window = editor->findChild<QScrollArea*>();  // the window's own area, the outermost
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->horizontalScrollBar()->isVisible()) << "the window does not scroll sideways";
    // The x of the button's right edge in window coordinates: its own width mapped to the editor.
    const int change = editor->changeButton()->mapTo(editor, QPoint(editor->changeButton()->width(), 0)).x();
    EXPECT_LE(change, 1230) << "the family row stays in the window";
}

TEST_F(EditorTest, WordButtonsNeverCrashEvenWithoutTheirDialogs)
{
    NonMainEditor* editor = openEditor();
    // click() acts on the button directly, so a modal dialog opened by an earlier button does not
    // block the next one as it would block a mouse click.
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("button_")))
            b->click();
    // Opening a dialog must not write to the record; only its OK does.
    EXPECT_EQ(f_->app->config().BOOTCFG0, "0xAABBAABB");
}

TEST_F(EditorTest, FamilyChangeAppliesPresetsRefreshesTheEntriesAndLogs)
{
    struct Case {
        QString family, bslconfig0, bslpincfg0;
        int iomuxMax;
    };
    // The shown family comes last twice: the change back and the repeated choice must both apply
    // the presets and both log a line.
    const std::vector<Case> cases = {
        {"NUVRAPxxxx", "0xFFFF12A8", "0x02150216", 61},
        {"NUVRAJxxxx", "0xFFFF1293", "0x02180217", 29},
        {"NUVRAJxxxx", "0xFFFF1293", "0x02180217", 29},  // the shown family again applies it again
    };
    NonMainEditor* editor = openEditor();
    editor->changeButton()->click();
    FamilyDialog* dialog = f_->app->family_dialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Choose other device");
    EXPECT_EQ(test::sizeBelowOkNote(dialog), QSize(250, 130));
    EXPECT_EQ(dialog->pos(), QPoint(400, 500));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog->familyList()->isEditable());
    QStringList offered;
    for (int i = 0; i < dialog->familyList()->count(); ++i)
        offered << dialog->familyList()->itemText(i);
    EXPECT_EQ(offered, (QStringList{"NUVRAPxxxx", "NUVRAJxxxx"}));
    // The dialog opens with the record's present family selected, though it is second in the list.
    EXPECT_EQ(dialog->choice(), "NUVRAJxxxx");

    // Grows by one line per case. The lines carry the opening's tag, so after the third case the
    // log is still one run: the opening and three changes.
    QString expectedLog = kOpening;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        // Both families preset BSLPINCFG1 to the same 0x03020301, so a value left alone would look
        // right. Another value is put in first to prove that the preset is really written.
        f_->app->config().BSLPINCFG1 = QStringLiteral("0x01010101");
        // Writing to config() changes only the record; the entry shows the new word once it is
        // refreshed.
        editor->refreshEntry(QStringLiteral("BSLPINCFG1"));
        dialog->familyList()->setCurrentText(c.family);
        dialog->okButton()->click();
        // OK leaves the dialog open, which is why one dialog can serve all the cases.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(editor->familyEntry()->text(), c.family);
        EXPECT_EQ(editor->valueEntry("BSLCONFIG0")->text(), c.bslconfig0);
        EXPECT_EQ(editor->valueEntry("BSLPINCFG0")->text(), c.bslpincfg0);
        EXPECT_EQ(editor->valueEntry("BSLPINCFG1")->text(), "0x03020301");
        EXPECT_EQ(f_->app->config().D_iomux_max, c.iomuxMax);
        expectedLog += "Device family changed to " + c.family + ".\n";
        EXPECT_EQ(editor->logPane()->taggedRuns(), (std::vector<LogLine>{{expectedLog, tag::none}}));
        EXPECT_TRUE(editor->logPane()->isReadOnly());
    }
}

TEST_F(EditorTest, FamilyDialogStillAppliesToTheRecordAfterTheEditorIsClosed)
{
    NonMainEditor* editor = openEditor();
    editor->changeButton()->click();
    // A QPointer becomes null if its object is deleted, so it would show a dialog that had gone
    // with the editor instead of dangling.
    QPointer<FamilyDialog> dialog = f_->app->family_dialog;
    editor->close();
    // Delivers the editor's posted deletion, so that the dialog really works with no editor to
    // refresh.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(f_->app->nonMainEditor(), nullptr);
    dialog->familyList()->setCurrentText(QStringLiteral("NUVRAPxxxx"));
    dialog->okButton()->click();
    EXPECT_EQ(f_->app->config().BSLPINCFG0, "0x02150216");
    // A new editor fills its entries from the record, so it shows what was applied while no editor
    // was open.
    EXPECT_EQ(openEditor()->valueEntry("BSLPINCFG0")->text(), "0x02150216");
}

TEST_F(EditorTest, GenerateWritesTheFilesNamedAfterTheVersionEntryAndReopeningShowsTheRecord)
{
    NonMainEditor* editor = openEditor();
    // Both command policies of 0x12345678 read as disabled: each gets its warning.
    f_->app->config().BOOTCFG3 = QStringLiteral("0x12345678");
    // The entry's text alone is changed here; generation takes it from the entry and stores it in
    // the record, as the reopened window shows.
    editor->versionEntry()->setText(QStringLiteral("v7"));
    editor->generateButton()->click();
    // The log names the whole output folder before the files go there.
    const QString outputLine = "Output folder: " + QDir::toNativeSeparators(dir_.filePath("Output")) + "\n";
    // The warnings come before the lines that report the files, and do not stop the generation.
    // The differing tags split the log into three runs.
    EXPECT_EQ(editor->logPane()->taggedRuns(),
              (std::vector<LogLine>{{kOpening + outputLine, tag::none},
                                    {"Warning: FACTORYRESETCMDACCESS disabled: the factory reset command will be "
                                     "refused; the configuration can no longer be reset.\n"
                                     "Warning: MASSERASECMDACCESS disabled: the mass erase command will be refused; "
                                     "the flash can no longer be erased as a whole.\n",
                                     tag::errors},
                                    {"-----Generate Non_main_flash_firmware_v7.txt -----\n"
                                     "-----Generate BSL_Password_v7.txt -----\n",
                                     tag::pass_s}}));
    // The expected contents come from the program's own writer and the same record. This proves
    // that the right bytes reach the right files, not that the format itself is correct.
    const NonMainStructures structures = buildStructures(f_->app->config());
    EXPECT_EQ(test::readFile(outputFile("Non_main_flash_firmware_v7.txt")), imageFileContent(structures));
    EXPECT_EQ(test::readFile(outputFile("BSL_Password_v7.txt")), passwordFileContent(structures));

    editor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f_->app->nonMainEditor(), nullptr);
    // A new window: only the opening lines in its log, and the record as it stands.
    NonMainEditor* reopened = openEditor();
    EXPECT_EQ(reopened->versionEntry()->text(), "v7");
    EXPECT_EQ(reopened->valueEntry("BOOTCFG3")->text(), "0x12345678");
    EXPECT_EQ(reopened->logPane()->taggedRuns(), (std::vector<LogLine>{{kOpening, tag::none}}));

    // An unsaved version edit is lost with its window.
    reopened->versionEntry()->setText(QStringLiteral("v8"));
    // Closed without generating, so v8 never reaches the record and the next editor shows v7
    // again.
    reopened->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(openEditor()->versionEntry()->text(), "v7");
}

TEST_F(EditorTest, GenerateFailuresLogOneErrorLineAndWriteNothing)
{
    // One failing generation: the version typed, whether the Output folder is taken away first,
    // and a piece of text the error must contain.
    struct Case {
        const char* version;
        bool removeOutput;
        const char* reason;
        // Has a default, so the cases without a link can leave it out.
        bool linkAtImage = false;  // a dangling symbolic link where the image goes
    };
    const std::vector<Case> cases = {
        {"v1", true, "does not exist"},
        {"../v1", false, "path separator"},
        {"a/b", false, "path separator"},
        {"v1\nv2", false, "control character"},
        {"v1", false, "Non_main_flash_firmware_v1.txt is a symbolic link, not a regular file; remove it or choose "
                      "another folder\n", true},
    };
    const QString link = dir_.path() + "/Output/Non_main_flash_firmware_v1.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // rmdir removes only an empty folder, which holds here because nothing has been written
        // yet. The next case makes the folder again; in later ones mkdir finds it there and does
        // nothing.
        if (c.removeOutput)
            QDir(dir_.path()).rmdir(QStringLiteral("Output"));
        else
            QDir(dir_.path()).mkdir(QStringLiteral("Output"));
        if (c.linkAtImage) {
            // The target elsewhere.txt is never created. A writer that followed the link would
            // create it in the scratch folder, where the list of files below would show it.
            ASSERT_TRUE(QFile::link(dir_.path() + "/elsewhere.txt", link));
        }
        NonMainEditor* editor = openEditor();
        editor->versionEntry()->setText(QLatin1String(c.version));
        editor->generateButton()->click();
        const auto runs = editor->logPane()->taggedRuns();
        // The first run is the opening with whatever untagged lines joined it; the second must
        // hold the error and nothing after it, so no file is reported as generated.
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].tag, tag::errors);
        EXPECT_TRUE(runs[1].text.startsWith("Error: Output/Non_main_flash_firmware_")) << runs[1].text.toStdString();
        EXPECT_TRUE(runs[1].text.contains(QLatin1String(c.reason))) << runs[1].text.toStdString();
        EXPECT_TRUE(runs[1].text.endsWith("\n"));
        EXPECT_TRUE(editor->logPane()->isReadOnly());
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
        // QDir::Files alone does not list a dangling link, so the last case passes with its link
        // still there. In the first case the folder is missing and the list is empty as well.
        EXPECT_TRUE(QDir(dir_.path() + "/Output").entryList(QDir::Files).isEmpty());
        // The link itself must survive: replacing it with a regular file would be a write too.
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.linkAtImage);
        // Removes the link, not its target. In the cases without a link there is nothing to
        // remove, and the result is ignored.
        QFile::remove(link);
        editor->close();
        // Without this the closed editor would still await deletion when the next case opens one
        // and expects a fresh log.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(EditorTest, GenerateAsksBeforeReplacingTheVersionsFilesAndCancelWritesNothing)
{
    NonMainEditor* editor = openEditor();
    editor->generateButton()->click();
    EXPECT_TRUE(f_->questions.asked.isEmpty()) << "nothing to replace the first time";
    const QByteArray firstImage = test::readFile(outputFile("Non_main_flash_firmware_v1.txt"));
    const QByteArray firstPassword = test::readFile(outputFile("BSL_Password_v1.txt"));

    // Cancel, the default: nothing is written.
    f_->app->config().BSLAPPVER = QStringLiteral("0x00000002");
    // BSLAPPVER was changed just before, so a new image would differ from firstImage. Equal bytes
    // below therefore mean that the image was not written, not that it was written again
    // unchanged.
    f_->questions.answers = {false};
    editor->generateButton()->click();
    // The whole list is compared: one question covers both files, and the first generation added
    // none.
    EXPECT_EQ(f_->questions.asked,
              QStringList{"Non_main_flash_firmware_v1.txt and BSL_Password_v1.txt exist in Output. Replace them?"});
    EXPECT_EQ(test::readFile(outputFile("Non_main_flash_firmware_v1.txt")), firstImage);
    EXPECT_EQ(test::readFile(outputFile("BSL_Password_v1.txt")), firstPassword);
    EXPECT_TRUE(editor->logPane()->toPlainText().endsWith("Generation cancelled: nothing was written.\n"));

    // Replace: both files are written again.
    f_->questions.answers = {true};
    editor->generateButton()->click();
    // Compared with the record as it is now, including the changed BSLAPPVER, so the old image
    // would fail here.
    EXPECT_EQ(test::readFile(outputFile("Non_main_flash_firmware_v1.txt")),
              imageFileContent(buildStructures(f_->app->config())));
    EXPECT_TRUE(editor->logPane()->toPlainText().endsWith("-----Generate BSL_Password_v1.txt -----\n"));

    // One file of the version there: the question names it alone.
    QFile::remove(outputFile("Non_main_flash_firmware_v1.txt"));
    // No new answer is set for this question, and the run must end without writing: the image
    // removed above does not come back.
    editor->generateButton()->click();
    EXPECT_EQ(f_->questions.asked.last(), "BSL_Password_v1.txt exists in Output. Replace it?");
    EXPECT_FALSE(QFile::exists(outputFile("Non_main_flash_firmware_v1.txt")));
}

TEST_F(EditorTest, ValueEntriesShowTheirSubFieldsAndMarkWordsThatCloseAWayBack)
{
    NonMainEditor* editor = openEditor();
    QLineEdit* bootcfg0 = editor->valueEntry("BOOTCFG0");
    QLineEdit* bootcfg2 = editor->valueEntry("BOOTCFG2");
    // Taken before anything is changed, as the colour both entries are compared with later; it
    // depends on the palette in use.
    const QColor unmarked = bootcfg2->palette().color(QPalette::Base);
    EXPECT_EQ(bootcfg0->toolTip(), "SWDP_MODE=enabled\nDEBUGACCESS=enabled");
    // The word is 0x0048FFFF. Its upper half, 0x0048, is the address 4 * 16 + 8 = 72, and the
    // lower half, 0xFFFF, reads as ignore.
    EXPECT_EQ(editor->valueEntry("BSLCONFIG1")->toolTip(), "TARGETADDR=72\nALERTACTION=ignore");
    EXPECT_EQ(editor->valueEntry("BCRCONFIGID")->toolTip(), "") << "a word typed whole has no sub-fields";
    // A code that matches no choice reads as its dialog reads it, with why.
    EXPECT_EQ(bootcfg2->toolTip(), "BSLMODE=enabled\nFASTBOOTMODE=disabled (0xFFFF matches no choice; any other value "
                                   "disables)");
    EXPECT_NE(unmarked, NonMainEditor::kLockOutColour);

    // The bootloader turned off closes a way back: its entry is marked, with the warning.
    editor->wordButton("BOOTCFG2")->click();
    WordDialog* dialog = f_->app->word_dialogs.value("BOOTCFG2");
    ASSERT_NE(dialog, nullptr);
    // Input 0 is the choice for BSLMODE, the first sub-field. The cast is unchecked, so it holds
    // only while that input is a combo box.
    static_cast<QComboBox*>(dialog->input(0))->setCurrentText("disabled");
    dialog->okButton()->click();
    // FASTBOOTMODE has lost its note about 0xFFFF: OK writes the codes of all the dialog's
    // choices, so the unmatched half was replaced by the code for disabled.
    EXPECT_EQ(bootcfg2->toolTip(), "BSLMODE=disabled\nFASTBOOTMODE=disabled\nWarning: BSLMODE disabled: the bootloader "
                                   "will not answer; updates over the probe's serial port will no longer be possible.");
    EXPECT_EQ(bootcfg2->palette().color(QPalette::Base), NonMainEditor::kLockOutColour);
    // The mark belongs to the one entry whose word closes a way back; the others keep their
    // colour.
    EXPECT_EQ(bootcfg0->palette().color(QPalette::Base), unmarked);

    // Enabled again: the mark goes.
    static_cast<QComboBox*>(dialog->input(0))->setCurrentText("enabled");
    // The same dialog is used again, since OK left it open; the mark and the warning must follow
    // the word in both directions.
    dialog->okButton()->click();
    EXPECT_EQ(bootcfg2->palette().color(QPalette::Base), unmarked);
    EXPECT_FALSE(bootcfg2->toolTip().contains("Warning"));
}

TEST(EditorSetting, AStoredPasswordThatIsNoWordIsReportedAndTheShippedValueUsed)
{
    QTemporaryDir settingsDir;
    // Must come before the main window is built, because the password default is read from the
    // user-scope settings then. The fixture's own Pellidor.ini is a different file.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // User-scope INI settings lie in a folder named after the organization, and writing the file
    // needs that folder to exist.
    QDir(settingsDir.path()).mkdir("Pellidor");
    test::writeFile(settingsDir.filePath("Pellidor/Pellidor.ini"), "[NonMain]\nDefaultPassword=0xNOTAWORD\n");
    // A user-scope path is fixed for the process; point it at a folder that stays empty afterwards.
    struct Restore {
        QTemporaryDir empty;
        // The main window is declared later and so destroyed first; the path changes only once
        // nothing of this test reads settings any more.
        ~Restore() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, empty.path()); }
    } restore;

    test::MainAppFixture f;
    f.app->create_non_main_txt();
    const auto runs = f.app->nonMainEditor()->logPane()->taggedRuns();
    // The bad setting is reported in the editor's log as a second run, after the opening.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, kOpening);
    EXPECT_EQ(runs[1].tag, tag::errors);
    EXPECT_TRUE(runs[1].text.contains("Pellidor.ini")) << runs[1].text.toStdString();
    // The message names the file to look in but must not repeat the stored text, which is meant as
    // a password.
    EXPECT_FALSE(runs[1].text.contains("NOTAWORD")) << runs[1].text.toStdString();
    for (const QString& word : f.app->config().BSLPW)
        EXPECT_EQ(word, "0x7A3D9C15");
}

TEST(EditorSetting, AStoredPasswordWordFillsEveryPasswordWord)
{
    QTemporaryDir settingsDir;
    // Set before the fixture is built, as in the test above, so that the record starts with the
    // stored word.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    QDir(settingsDir.path()).mkdir("Pellidor");
    test::writeFile(settingsDir.filePath("Pellidor/Pellidor.ini"), "[NonMain]\nDefaultPassword=0x0BADC0DE\n");
    struct Restore {
        QTemporaryDir empty;
        ~Restore() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, empty.path()); }
    } restore;

    test::MainAppFixture f;
    // One stored word fills the password lists: the first word of one and the eighth of another
    // are checked, before any editor is opened.
    EXPECT_EQ(f.app->config().PWDDEBUGLOCK[0], "0x0BADC0DE");
    EXPECT_EQ(f.app->config().BSLPW[7], "0x0BADC0DE");
    f.app->create_non_main_txt();
    // A single run is the opening text alone: a valid word is accepted without any message.
    EXPECT_EQ(f.app->nonMainEditor()->logPane()->taggedRuns().size(), 1u);
}

}  // namespace
}  // namespace pellidor
