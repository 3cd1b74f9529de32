// The file choosers and the input box lie inside the screen as every window does, however large
// their contents would make them (on a laptop at the scale factor 2, with a long question), with
// every control in view.
#include "common/ui/qt_file_chooser.h"
#include "common/ui/qt_questions.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace pellidor {
namespace {

// The tests' second screen, "zoomed": a laptop's 1366 x 768 pixels at the scale factor 2, beside
// the large one, on which the test's window stands.
QScreen* zoomedScreen()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QLatin1String("zoomed"))
            return screen;
    return nullptr;
}

struct WindowOnTheZoomedScreen {
    WindowOnTheZoomedScreen()
    {
        screen = zoomedScreen();
        EXPECT_NE(screen, nullptr) << "tests/support/offscreen.json names it";
        if (!screen)
            return;
        window.resize(300, 200);
        window.move(screen->geometry().topLeft() + QPoint(40, 40));
        window.show();
    }
    QMainWindow window;
    QScreen* screen = nullptr;
};

// Looks at the dialog that `open` shows once it is shown, then cancels it.
void lookAtTheDialogShown(const std::function<void()>& open, const std::function<void(QDialog&)>& look)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = true;
        look(*dialog);
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no dialog was shown";
}

// The dialog lies inside the screen, and every button and list it has inside the dialog.
void expectInside(const QScreen& screen, QDialog& dialog)
{
    const QRect available = screen.availableGeometry();
    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height() << " at "
        << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y();
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!control->isVisible() || !(qobject_cast<QPushButton*>(control) || qobject_cast<QComboBox*>(control)))
            continue;
        const QRect at(control->mapTo(&dialog, QPoint()), control->size());
        EXPECT_TRUE(dialog.rect().contains(at)) << control->metaObject()->className() << " "
                                                << control->objectName().toStdString();
    }
}

TEST(DialogPlacement, AnInputBoxWrapsALongQuestionAndLiesInsideTheScreen)
{
    WindowOnTheZoomedScreen w;
    ASSERT_NE(w.screen, nullptr);
    QtQuestions questions(&w.window);
    const QString question = QStringLiteral("The device waits in its bootloader and reports no slots. Where do its "
                                            "App1 and App2 start? (for example 0x4000,0x12000)");
    lookAtTheDialogShown([&] { questions.askText(QStringLiteral("Slot starts of this board"), question); },
                         [&](QDialog& dialog) {
                             expectInside(*w.screen, dialog);
                             QLabel* label = nullptr;
                             for (QLabel* candidate : dialog.findChildren<QLabel*>())
                                 if (candidate->text() == question)
                                     label = candidate;
                             ASSERT_NE(label, nullptr);
                             // The whole question shows, its lines wrapped at the label's width.
                             EXPECT_TRUE(label->wordWrap());
                             EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                             EXPECT_LE(label->mapTo(&dialog, QPoint(label->width(), 0)).x(), dialog.width());
                         });
}

// A chooser at its own size is larger than the zoomed screen: it is shrunk into it.
TEST(DialogPlacement, AFileOrFolderChooserLiesInsideTheScreenWithEveryControlInView)
{
    WindowOnTheZoomedScreen w;
    ASSERT_NE(w.screen, nullptr);
    QtFileChooser chooser(&w.window);
    const std::vector<std::pair<const char*, std::function<void()>>> choosers = {
        {"file", [&] { chooser.openFile(QStringLiteral("Choose a password file"), QDir::homePath(),
                                        {{QStringLiteral("textfile"), QStringLiteral(".txt")}}); }},
        {"folder", [&] { chooser.chooseFolder(QStringLiteral("Choose a folder")); }},
    };
    for (const auto& [name, open] : choosers) {
        SCOPED_TRACE(name);
        lookAtTheDialogShown(open, [&](QDialog& dialog) { expectInside(*w.screen, dialog); });
    }
}

}  // namespace
}  // namespace pellidor
