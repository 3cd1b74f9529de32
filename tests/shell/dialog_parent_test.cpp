// A chooser or a question opens over the window the user asked from: a second window (the
// production station's) must not be covered by the main window the dialog would otherwise raise.
#include "common/ui/dialog_parent.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

void activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    // isActiveWindow() already holds for a child window while its parent is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
}

TEST(DialogParent, IsTheModalWindowElseTheActiveWindowElseTheMainWindow)
{
    QMainWindow main;
    EXPECT_EQ(dialogParent(&main), &main) << "no window shown yet";

    activate(main);
    EXPECT_EQ(dialogParent(&main), &main);

    QWidget station(&main, Qt::Window);
    activate(station);
    EXPECT_EQ(dialogParent(&main), &station) << "the station's button asked";

    QDialog editor(&main);
    editor.setModal(true);
    activate(editor);
    EXPECT_EQ(dialogParent(&main), &editor) << "a modal window holds the input";
    editor.hide();

    activate(main);
    EXPECT_EQ(dialogParent(&main), &main) << "back in the main window";
}

}  // namespace
}  // namespace pellidor
