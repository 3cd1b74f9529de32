// The two file entries of the main window: where their choosers start, and a file dropped on them.
#include "download_window.h"
#include "drop_files.h"
#include "txt_image/image_contents.h"
#include "txt_image/image_conversion.h"

#include <QDir>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using test::DownloadWindow;

// The image chooser's filters: the specified one first, then one for every image format.
const QString kImageFilters =
    "|textfile|.txt|All images|*.txt *.hex *.ihex *.ihx *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf *.out";

TEST(FileChoice, EachChooserStartsInTheFolderOfItsEntrysLastFileAlsoInTheNextRun)
{
    QTemporaryDir settings, images, passwords;
    const QString settingsFile = settings.filePath("Pellidor.ini");
    test::writeFile(images.filePath("app2.txt"), "@12000\n" + test::kLine + "q\n");
    test::writeFile(passwords.filePath("password.txt"), "@password\n" + test::kPasswordLine + test::kPasswordLine + "q\n");
    {
        DownloadWindow w({}, settingsFile);
        w.checkStatus();
        w.chooseImage("");  // a cancel chooses no folder
        w.checkStatus();
        w.chooseImage(images.filePath("app2.txt"));
        w.choosePassword(passwords.filePath("password.txt"));
        w.choosePassword("");
        EXPECT_EQ(w.f.chooser.filters, (QStringList{"c:" + kImageFilters, "c:" + kImageFilters, "c:|textfile|.txt",
                                                     passwords.path() + "|textfile|.txt"}));
    }
    DownloadWindow next({}, settingsFile);
    next.checkStatus();
    next.chooseImage("");
    next.choosePassword("");
    EXPECT_EQ(next.f.chooser.filters,
              (QStringList{images.path() + kImageFilters, passwords.path() + "|textfile|.txt"}));
}

TEST(FileChoice, ADroppedTextFileIsChosenAsTheEntrysButtonChoosesIt)
{
    DownloadWindow w;
    QLineEdit* image = w.f.app->entry;
    QLineEdit* password = w.f.app->entry1;
    const QString log0 = w.f.app->textlog->toPlainText();
    const auto added = [&](const QString& before) { return w.f.app->textlog->toPlainText().mid(before.size()); };

    // Like the button: no status, no image.
    EXPECT_TRUE(test::dropFiles(image, {w.path("app2.txt")}));
    EXPECT_EQ(added(log0), "Error: Please check the app status first.\n");
    EXPECT_FALSE(w.state().image);

    w.checkStatus();
    const QString log1 = w.f.app->textlog->toPlainText();
    EXPECT_TRUE(test::dropFiles(image, {w.path("app1.txt")}));
    EXPECT_EQ(added(log1), "Choose a firmware file at:" + w.path("app1.txt") + "\nError: Start address not from 0x12000.\n"
                           "App1 runs on this board, so the image must be built for App2, which starts at 0x12000.\n");
    EXPECT_TRUE(image->text().isEmpty()) << "a refused drop empties the entry, as a refused choice does";
    const QString log2 = w.f.app->textlog->toPlainText();
    EXPECT_TRUE(test::dropFiles(image, {w.path("app2.txt")}));
    EXPECT_EQ(added(log2), "Choose a firmware file at:" + w.path("app2.txt") + "\n");
    EXPECT_TRUE(w.state().image);
    EXPECT_EQ(image->text(), w.path("app2.txt"));

    const QString log3 = w.f.app->textlog->toPlainText();
    EXPECT_TRUE(test::dropFiles(password, {w.path("short.txt")}));
    EXPECT_TRUE(test::dropFiles(password, {w.path("password.txt")}));
    EXPECT_EQ(added(log3), "Choose a password file at:" + w.path("short.txt") + "\nError: Password format is not correct!\n"
                           "The \"@password\" line of " + w.path("short.txt") + " is not followed by the 32 bytes of "
                           "a password; choose the password file made for this board's configuration "
                           "(BSL_Password_<version>.txt, as \"-----Generate-----\" writes it).\n"
                           "Choose a password file at:" + w.path("password.txt") + "\n");
    EXPECT_TRUE(w.state().password);
    EXPECT_EQ(password->text(), w.path("password.txt"));
    EXPECT_TRUE(w.f.chooser.titles.isEmpty()) << "no chooser was shown";

    // Only one file, and a text file, is taken: the drag of anything else is refused.
    test::writeFile(w.path("image.hex"), "@12000\nq\n");
    const QString log4 = w.f.app->textlog->toPlainText();
    EXPECT_FALSE(test::dropFiles(password, {w.path("image.hex")}));
    EXPECT_FALSE(test::dropFiles(password, {w.path("password.txt"), w.path("short.txt")}));
    EXPECT_EQ(added(log4), "");
    EXPECT_EQ(password->text(), w.path("password.txt"));

    // The dropped file's folder is where the next chooser starts.
    w.choosePassword("");
    EXPECT_EQ(w.f.chooser.filters.last(), w.dir.path() + "|textfile|.txt");
}

// An image in another format, of any name, dropped on the image entry is chosen as the button
// chooses it, and the log says what it holds.
TEST(FileChoice, ADroppedImageOfAnyFormatIsChosenAndTheLogNamesItsFormat)
{
    DownloadWindow w;
    const std::vector<ImageBlock> blocks = readImageContents(w.path("app2.txt")).blocks;
    test::writeFile(w.path("app2.ihx"), convertImage(blocks, OutputFormat::IntelHex, "app2", "app2").content);
    w.checkStatus();
    const QString before = w.f.app->textlog->toPlainText();
    EXPECT_TRUE(test::dropFiles(w.f.app->entry, {w.path("app2.ihx")}));
    EXPECT_EQ(w.f.app->textlog->toPlainText().mid(before.size()),
              "Choose a firmware file at:" + w.path("app2.ihx") + "\nIntel HEX image: 1 block, 0x12000–0x121e0, 480 bytes.\n");
    EXPECT_TRUE(w.state().image);
    EXPECT_EQ(w.f.app->entry->text(), w.path("app2.ihx"));
}

}  // namespace
}  // namespace pellidor
