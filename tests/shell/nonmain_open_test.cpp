// Opening a non-main image into the editor, the question before a configuration that locks the
// device for good, and word entries that show whole words; driven as a user would.
#include "main_app_fixture.h"

#include "nonmain/nonmain_writer.h"
#include "nonmain/word_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Every editor log checked from its start in these tests begins with this text. Lines logged
// without a tag right after it join the same tagged run, which is why the expected texts append to
// it instead of looking for a second run.
const QString kOpening = QStringLiteral(
    "Two files will be generated: non-main flash firmware txt file and BSL password file.\n"
    "The output files will be saved in the output folder.\n");

// Each test works through the menu and the editor's own widgets, and uses the application's state
// only to set up or to check. f_ and dir_ come from the base class: the window with its scripted
// chooser and questions, and the scratch folder that receives the Output files.
class OpenTest : public test::ScratchFolderTest {
protected:
    MainApp& app() { return *f_->app; }

    void triggerMenu(const QString& command)
    {
        // The match is on the exact text, the ellipsis character included. A command that matches
        // nothing triggers nothing and reports nothing here; the caller notices only by what
        // failed to happen, such as a null editor.
        for (QAction* action : app().moreOption->actions())
            if (action->text() == command)
                action->trigger();
    }
    // "Open non-main flash txt firmware…" with the chooser answering `path` (empty: a cancel).
    NonMainEditor* openFile(const QString& path)
    {
        // The answer has to be queued before the command is triggered, because the chooser asks
        // for it while trigger() is still running. The editor can therefore be fetched right
        // afterwards, and is null when nothing was opened.
        f_->chooser.files.push_back(path);
        triggerMenu(QString::fromUtf8("Open non-main flash txt firmware\u2026"));
        return app().nonMainEditor();
    }
    QString writeImage(const NonMainConfig& config, const QString& name)
    {
        const QString path = dir_.filePath("Output/" + name);
        // The content comes from the same two functions that the generation test compares its
        // output with, so both CRCs hold unless a test alters the bytes afterwards.
        test::writeFile(path, imageFileContent(buildStructures(config)));
        return path;
    }
    void closeEditor()
    {
        // An editor must be open, as the pointer is used unchecked. The deletion waits as a posted
        // event and no event loop runs between the steps of a test, so it is delivered by hand;
        // otherwise a later check for a null editor could still find the old one.
        app().nonMainEditor()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(OpenTest, AFileOpensIntoTheEditorWithItsWordsAndVerdicts)
{
    NonMainConfig file;
    RecordingLogSink ignored;
    for (const char* setting : {"SWDP_MODE=disabled", "APPCRCSTART=0x00004000", "BSLIVK_PAD_NUM=7", "BSLIVK_LVL=low",
                                "PLUGINTYPE=I2C", "ID=use"})
        applyWordSetting(file, setting, ignored);
    const QString path = writeImage(file, "Non_main_flash_firmware_v3.txt");

    NonMainEditor* editor = openFile(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f_->chooser.titles.last(), "Choose a non-main flash firmware file");
    EXPECT_EQ(f_->chooser.filters.last(), "Output|textfile|.txt");
    // BOOTCFG2 is named by none of the settings above, so it shows the default word. In
    // BSLCONFIG0, 0xFFFF1207, the bytes 0x12 and 0x07 are the 18 and the 7 that its dialog lists
    // further down.
    const std::vector<std::pair<const char*, const char*>> entries = {
        {"BOOTCFG0", "0x5566AABB"}, {"BOOTCFG2", "0xAABBFFFF"}, {"APPCRCSTART", "0x00004000"},
        {"BSLCONFIG0", "0xFFFF1207"}, {"BSLPLUGINCFG", "0xFFFF2000"}, {"PATCHHOOKID", "0xFFFFAABB"},
    };
    for (const auto& [name, word] : entries)
        EXPECT_EQ(editor->valueEntry(name)->text(), word) << name;
    const auto runs = editor->logPane()->taggedRuns();
    // A single run means that no line was logged with the errors tag.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].text.startsWith(kOpening + "Open non-main flash firmware file at: " + path + "\n"
                                        + "BCR structure at 0x41C00000: CRC stored 0x"));
    EXPECT_TRUE(runs[0].text.endsWith(": ok\nThe device family is not stored in the file; it stays NUVRAJxxxx.\n"));
    // One verdict for the BCR structure and one for the BSL structure.
    EXPECT_EQ(runs[0].text.count(": ok\n"), 2);

    // A dialog opens with what the file holds, and says what no choice composes.
    editor->wordButton("BOOTCFG0")->click();
    EXPECT_EQ(app().word_dialogs.value("BOOTCFG0")->texts(), QStringList({"disabled", "enabled"}));
    app().word_dialogs.value("BOOTCFG0")->close();
    editor->wordButton("BSLCONFIG0")->click();
    EXPECT_EQ(app().word_dialogs.value("BSLCONFIG0")->texts(), QStringList({"disabled", "PA", "18", "low", "7"}));
    app().word_dialogs.value("BSLCONFIG0")->close();
    editor->wordButton("BOOTCFG2")->click();
    // The low half of the default 0xAABBFFFF is the 0xFFFF named here. The dialog has to show some
    // choice, so the log tells the user that the shown one is not literally what the file holds.
    EXPECT_TRUE(editor->logPane()->toPlainText().endsWith(
        "BOOTCFG2: FASTBOOTMODE shows \"disabled\": 0xFFFF matches no choice; any other value disables.\n"));
    // Closed without OK on purpose: OK would rewrite the word as 0xAABB5566, as the test of
    // ungenerated changes shows, and the comparison of the generated file below would fail.
    app().word_dialogs.value("BOOTCFG2")->close();

    // Generating the file's record again gives the file.
    editor->versionEntry()->setText("again");
    editor->generateButton()->click();
    EXPECT_EQ(test::readFile(dir_.filePath("Output/Non_main_flash_firmware_again.txt")), test::readFile(path));
}

TEST_F(OpenTest, AFileWhoseCrcDoesNotHoldIsNotLoaded)
{
    NonMainConfig file;
    // A value other than the default in the BCR structure, whose CRC stays valid. If the sound
    // structure were taken while the other is refused, BOOTCFG0 would no longer read 0xAABBAABB
    // below.
    file.BOOTCFG0 = QStringLiteral("0x5566AABB");
    QByteArray content = imageFileContent(buildStructures(file));
    // Only the data changes and the stored CRC stays as it was, so the computed one differs. Were
    // the pattern not found, replace() would leave the content valid and the count of two runs
    // below would fail.
    content.replace("@41c00100\n01 00", "@41c00100\n02 00");  // BSLCONFIGID 1 becomes 2
    const QString path = dir_.filePath("Output/bad.txt");
    test::writeFile(path, content);

    NonMainEditor* editor = openFile(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(app().config().BOOTCFG0, "0xAABBAABB");
    EXPECT_EQ(editor->valueEntry("BOOTCFG0")->text(), "0xAABBAABB");
    EXPECT_EQ(editor->valueEntry("BSLCONFIGID")->text(), "0x00000001");
    const auto runs = editor->logPane()->taggedRuns();
    // The BCR verdict stays untagged and the BSL verdict starts a run of its own, tagged as an
    // error, which also holds the refusal.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[0].text.endsWith(": ok\n"));
    EXPECT_EQ(runs[1].tag, tag::errors);
    EXPECT_TRUE(runs[1].text.startsWith("BSL structure at 0x41C00100: CRC stored 0x9568EB8C, computed 0x"))
        << runs[1].text.toStdString();
    EXPECT_TRUE(runs[1].text.endsWith(": MISMATCH\nError: " + path
                                      + " was not loaded: the CRC of the BSL structure does not hold\n"));
    closeEditor();

    // A file that is no non-main image is refused the same way; a cancelled chooser opens nothing.
    const QString application = dir_.filePath("Output/app.txt");
    test::writeFile(application, "@4000\n00 01\nq\n");
    editor = openFile(application);
    EXPECT_TRUE(editor->logPane()->toPlainText().endsWith(
        "Error: " + application + ": line 1: the address @4000 stands where @41c00000 for the BCR structure at "
        "0x41C00000 belongs\n"));
    closeEditor();
    // Null here depends on the closeEditor() just before, since openFile() returns whichever
    // editor is open.
    EXPECT_EQ(openFile(QString()), nullptr);
}

// Opening a file over changes applied in the dialogs and not generated since asks first: Cancel
// keeps them, Replace takes the file's. The version is the file's, whatever the entry held, so
// that the next Generate writes the file's version.
TEST_F(OpenTest, OpeningOverChangesNotGeneratedAsksFirstAndTheVersionIsTheFiles)
{
    NonMainConfig file;
    file.BOOTCFG0 = QStringLiteral("0x5566AABB");
    const QString path = writeImage(file, "Non_main_flash_firmware_v3.txt");
    const QString question = "The configuration holds changes applied since it was last generated or opened. "
                             "Replace them with those of Non_main_flash_firmware_v3.txt?";

    // OK in BOOTCFG2's dialog without a change rewrites its start-up word: a change.
    app().create_non_main_txt();
    NonMainEditor* editor = app().nonMainEditor();
    editor->wordButton("BOOTCFG2")->click();
    app().word_dialogs.value("BOOTCFG2")->okButton()->click();
    // The low half goes from 0xFFFF to 0x5566, the value that the shown choice "disabled"
    // composes, so OK alone is enough to change the configuration.
    ASSERT_EQ(app().config().BOOTCFG2, "0xAABB5566");
    app().word_dialogs.value("BOOTCFG2")->close();
    // A version that generation refuses is stored all the same, as the entry held it.
    editor->versionEntry()->setText("../../x/evil");
    // The refused generation writes nothing, so the BOOTCFG2 change still counts as not generated
    // and the next opening has to ask.
    editor->generateButton()->click();
    ASSERT_TRUE(editor->logPane()->toPlainText().contains("path separator"));
    closeEditor();

    // One scripted answer for one question: false stands for Cancel, true for Replace.
    f_->questions.answers = {false};
    EXPECT_EQ(openFile(path), nullptr) << "cancelled: nothing opens";
    EXPECT_EQ(f_->questions.asked, QStringList{question});
    EXPECT_EQ(app().config().BOOTCFG2, "0xAABB5566");
    EXPECT_EQ(app().config().BOOTCFG0, "0xAABBAABB");

    f_->questions.answers = {true};
    editor = openFile(path);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(f_->questions.asked, (QStringList{question, question}));
    EXPECT_EQ(editor->valueEntry("BOOTCFG0")->text(), "0x5566AABB");
    EXPECT_EQ(editor->valueEntry("BOOTCFG2")->text(), "0xAABBFFFF");
    // The version is what remains of Non_main_flash_firmware_v3.txt without its fixed beginning
    // and its extension; the refused version typed earlier is gone.
    EXPECT_EQ(editor->versionEntry()->text(), "v3");
    closeEditor();

    // What was opened is no change: opening again asks nothing; nor after a generation.
    editor = openFile(path);
    ASSERT_NE(editor, nullptr);
    editor->wordButton("BOOTCFG2")->click();
    // Makes a real change again, so that the silent opening below is owed to the generation of v4
    // and not to an unchanged configuration.
    app().word_dialogs.value("BOOTCFG2")->okButton()->click();
    app().word_dialogs.value("BOOTCFG2")->close();
    editor->versionEntry()->setText("v4");
    editor->generateButton()->click();
    EXPECT_TRUE(editor->logPane()->toPlainText().endsWith("-----Generate BSL_Password_v4.txt -----\n"))
        << editor->logPane()->toPlainText().toStdString();
    closeEditor();
    editor = openFile(writeImage(file, "copy.txt"));
    ASSERT_NE(editor, nullptr);
    // Still the two questions from before: neither of the last two openings asked.
    EXPECT_EQ(f_->questions.asked.size(), 2);
    EXPECT_EQ(editor->versionEntry()->text(), "copy") << "a file of another name: its name";
}

// Answers the question that Generate asks, once it shows, with `answer`.
void answerTheQuestion(std::function<void(QMessageBox*)> answer)
{
    // Must be called before the click that raises the question, because that click does not return
    // while the box is open. The timer fires inside the box's own event loop. The answer has to
    // close the box, or the click never returns; since it runs during the click, it may capture
    // the test's locals by reference.
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        answer(box);
    });
}

QPushButton* buttonNamed(QMessageBox* box, const QString& text)
{
    // The ampersand that marks a keyboard shortcut is removed before comparing, so callers give
    // the label as the user reads it. Null when no button has that label.
    for (QAbstractButton* button : box->buttons())
        if (button->text().remove('&') == text)
            return qobject_cast<QPushButton*>(button);
    return nullptr;
}

TEST_F(OpenTest, GeneratingALockAsksFirstAndOnlyLockAndGenerateProceeds)
{
    RecordingLogSink ignored;
    // Set directly in the configuration before the editor opens. NONMAINLOCK raises the question;
    // the other two are the lock-out settings that its informative text lists.
    for (const char* setting : {"NONMAINLOCK=locked", "BSLMODE=disabled", "ALERTACTION=disable the BSL"})
        applyWordSetting(app().config(), setting, ignored);
    app().create_non_main_txt();
    NonMainEditor* editor = app().nonMainEditor();
    const QString image = dir_.filePath("Output/Non_main_flash_firmware_v1.txt");

    // The default button cancels: Return on the question writes nothing.
    QString shown;
    answerTheQuestion([&](QMessageBox* box) {
        shown = box->windowTitle() + "|" + box->text() + "|" + box->informativeText();
        EXPECT_EQ(box->defaultButton(), buttonNamed(box, "Cancel"));
        EXPECT_NE(buttonNamed(box, "Lock and generate"), nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    editor->generateButton()->click();
    EXPECT_EQ(shown, "Lock the configuration for good?|NONMAINLOCK locked makes the configuration permanent: neither "
                     "the application nor the bootloader may change the configuration once the device takes it.|"
                     "Lock-out settings that are set:\nBSLMODE disabled\nALERTACTION \"disable the BSL\"");
    EXPECT_FALSE(QFile::exists(image));
    // The whole log is one untagged run, so a cancelled generation logs none of the warnings
    // either.
    EXPECT_EQ(editor->logPane()->taggedRuns(),
              (std::vector<LogLine>{{kOpening + "Generation cancelled: nothing was written.\n", tag::none}}));

    answerTheQuestion([](QMessageBox* box) { buttonNamed(box, "Lock and generate")->click(); });
    editor->generateButton()->click();
    EXPECT_EQ(test::readFile(image), imageFileContent(buildStructures(app().config())));
    const auto runs = editor->logPane()->taggedRuns();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].tag, tag::errors);
    // One warning for each of the three settings applied at the start.
    EXPECT_EQ(runs[1].text.count("Warning: "), 3);
    EXPECT_TRUE(runs[1].text.contains("Warning: BSLMODE disabled: the bootloader will not answer; updates over the "
                                      "probe's serial port will no longer be possible.\n"));
    EXPECT_EQ(runs[2].text, "-----Generate Non_main_flash_firmware_v1.txt -----\n-----Generate BSL_Password_v1.txt -----\n");
}

// How far the entry's text is scrolled when it shows `word` with the cursor at its end.
int scrolledBy(QLineEdit* entry, const QString& word)
{
    // With the cursor at its end, a word wider than the entry scrolls the text to the left. Moving
    // the cursor to 0 does not scroll back until the next painting, so its rectangle first lies
    // left of the visible part, then at its start. The difference is the scrolled distance in
    // pixels, and 0 means that the word fits.
    entry->setText(word);
    entry->setCursorPosition(int(word.size()));
    entry->grab();  // lays the text out as the screen shows it
    entry->setCursorPosition(0);
    const int before = entry->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
    entry->grab();
    return entry->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() - before;
}

TEST_F(OpenTest, EveryEntryThatHoldsAWordShowsTheWidestWordWhole)
{
    QStringList words;
    // Which digit is widest depends on the font, so each of the 22 is tried eight times over, with
    // both prefixes: 44 words, from 0x00000000 to 0XFFFFFFFF.
    for (const QChar digit : QStringLiteral("0123456789abcdefABCDEF"))
        for (const char* prefix : {"0x", "0X"})
            words << prefix + QString(8, digit);
    app().create_non_main_txt();
    std::vector<QLineEdit*> entries;
    // Read-only picks out the entries that show words and leaves out those the user types into,
    // such as the version; the device family is read-only too but holds no word.
    for (QLineEdit* entry : app().nonMainEditor()->findChildren<QLineEdit*>())
        if (entry->isReadOnly() && entry->objectName() != "device_family")
            entries.push_back(entry);
    // Keeps the test from passing on an empty or shortened list if the filter above stops
    // matching.
    ASSERT_EQ(entries.size(), 20u);
    for (const WordDialogRow& row : wordDialogs()) {
        if (row.rule != WordRule::singleWord && row.rule != WordRule::wordGroup)
            continue;
        // The dialogs are left open, because the list keeps plain pointers to their entries for
        // the loop below.
        app().nonMainEditor()->wordButton(row.registerName)->click();
        for (QLineEdit* entry : app().word_dialogs.value(row.registerName)->findChildren<QLineEdit*>())
            entries.push_back(entry);
    }
    for (QLineEdit* entry : entries) {
        SCOPED_TRACE((entry->window()->windowTitle() + " " + entry->objectName()).toStdString());
        for (const QString& word : words)
            EXPECT_EQ(scrolledBy(entry, word), 0) << word.toStdString();
    }
}

}  // namespace
}  // namespace pellidor
