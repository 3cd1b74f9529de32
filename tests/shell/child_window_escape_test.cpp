// Esc closes every child window as its title bar's close button does: what its OK applied stays,
// what was only typed or chosen is dropped, and nothing is logged or written.
#include "main_app_fixture.h"

#include "nonmain/ui/word_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace pellidor {
namespace {

class EscapeTest : public test::ScratchFolderTest {
protected:
    MainApp& app() { return *f_->app; }

    // Presses Esc where the user typed last, and lets the closed window go.
    static void pressEscape(QWidget* window, QWidget* focus)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(EscapeTest, EscClosesEachChildWindowAndDropsWhatOkDidNotApply)
{
    app().create_non_main_txt();
    NonMainEditor* editor = app().nonMainEditor();
    ASSERT_NE(editor, nullptr);
    const QString editorLog = editor->logPane()->toPlainText();

    struct Case {
        const char* name;
        std::function<QWidget*()> open;          // opens the window, returns it
        std::function<QWidget*(QWidget*)> edit;  // changes an input without applying it; returns the input
        std::function<void()> unchanged;         // checks that nothing was applied
    };
    const std::vector<Case> cases{
        {"word dialog with a typed word",
         [&] {
             editor->wordButton("BCRCONFIGID")->click();
             return app().word_dialogs.value("BCRCONFIGID").data();
         },
         [](QWidget* window) {
             auto* entry = qobject_cast<QLineEdit*>(static_cast<WordDialog*>(window)->input(0));
             entry->setText("0x0000ABCD");
             return entry;
         },
         [&] {
             EXPECT_EQ(app().config().BCRCONFIGID, "0x00000001");
             EXPECT_EQ(editor->valueEntry("BCRCONFIGID")->text(), "0x00000001");
         }},
        {"word dialog with a choice",
         [&] {
             editor->wordButton("BOOTCFG0")->click();
             return app().word_dialogs.value("BOOTCFG0").data();
         },
         [](QWidget* window) {
             auto* list = qobject_cast<QComboBox*>(static_cast<WordDialog*>(window)->input(0));
             list->setCurrentText("disabled");
             return list;
         },
         [&] {
             EXPECT_EQ(app().config().BOOTCFG0, "0xAABBAABB");
             EXPECT_EQ(app().config().SWDP_MODE, "enabled");
         }},
        {"family dialog",
         [&] {
             editor->changeButton()->click();
             return app().family_dialog.data();
         },
         [](QWidget* window) {
             auto* list = static_cast<FamilyDialog*>(window)->familyList();
             list->setCurrentText("NUVRAPxxxx");
             return list;
         },
         [&] {
             EXPECT_EQ(app().config().device_family, "NUVRAJxxxx");
             EXPECT_EQ(editor->familyEntry()->text(), "NUVRAJxxxx");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = c.open();
        ASSERT_NE(window, nullptr);
        pressEscape(window, c.edit(window));
        EXPECT_EQ(window, nullptr);
        c.unchanged();
        EXPECT_EQ(editor->logPane()->toPlainText(), editorLog);
    }

    // What OK applied stays after Esc; the editor closes by Esc too and the record keeps it.
    editor->wordButton("BCRCONFIGID")->click();
    QPointer<WordDialog> dialog = app().word_dialogs.value("BCRCONFIGID");
    ASSERT_NE(dialog, nullptr);
    auto* entry = qobject_cast<QLineEdit*>(dialog->input(0));
    entry->setText("0x0000ABCD");
    dialog->okButton()->click();
    entry->setText("0x00001234");
    pressEscape(dialog, entry);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(app().config().BCRCONFIGID, "0x0000ABCD");
    QPointer<NonMainEditor> closing = editor;
    pressEscape(editor, editor->versionEntry());
    EXPECT_EQ(closing, nullptr);
    EXPECT_EQ(app().config().BCRCONFIGID, "0x0000ABCD");
}

TEST_F(EscapeTest, EscClosesTheLinkerWindowWithoutGenerating)
{
    f_->window.show();
    app().create_linker();
    QPointer<LinkerWindow> window = app().linker_window.data();
    ASSERT_NE(window, nullptr);
    window->deviceEntry->setText("nuvrap4821");
    window->folderEntry->setText(dir_.filePath("linker"));
    pressEscape(window, window->folderEntry);
    EXPECT_EQ(window, nullptr);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath("linker")));
    EXPECT_TRUE(app().window()->isVisible());  // the main window stays
}

}  // namespace
}  // namespace pellidor
