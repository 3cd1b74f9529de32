#include "shell/mainapp.h"

#include "bootloader/crc32.h"
#include "common/ui/char_width.h"
#include "common/workspace.h"
#include "shell/port_menu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pellidor {

namespace {

const QString kBannerPicture = QStringLiteral("imag/oi.GIF");

QPushButton* button(const QString& text, QWidget* parent, QObject* context, std::function<void()> handler)
{
    auto* b = new QPushButton(text, parent);
    // With context given, the connection ends when that object is destroyed. In main() MainApp
    // goes before the window, so the buttons left behind no longer call into it.
    QObject::connect(b, &QPushButton::clicked, context, [handler] { handler(); });
    return b;
}

// A row whose own area keeps the toolkit's default colours instead of the window's.
QWidget* defaultColoured(QWidget* row)
{
    // Without the fill the row would leave its background unpainted, and the window's colour would
    // show through in spite of the palette set next.
    row->setAutoFillBackground(true);
    row->setPalette(QApplication::palette());
    return row;
}

}  // namespace

// Looks up the row by its id at each call. BOOTCFG0_call and BOOTCFG0_OK reach the same row and
// differ only in kind_.
void WordDialogOperation::operator()() const
{
    const WordDialogRow& row = wordDialog(dialog_);
    if (kind_ == Kind::open)
        handlers_->openWordDialog(row);
    else
        handlers_->applyWordDialog(row);
}

// family_dialog, word_dialogs and linker_window are references into nonMain_ and linker_, so the
// class must go on declaring those two first: members are built in order of declaration, whatever
// order this list has.
MainApp::MainApp(QMainWindow* window, Services& services, Seams seams, const QStringList& startupProblems)
    : QObject(window), window_(window), services_(services), seams_(seams), nonMain_(window, seams),
      linker_(window, services, seams), family_dialog(nonMain_.family_dialog), word_dialogs(nonMain_.word_dialogs),
      linker_window(linker_.linker_window)
{
    buildMenu();
    // Needs buildMenu() to have run, since buildControls() copies moreOption into the controls it
    // returns.
    downloads_ = std::make_unique<DownloadHandlers>(window_, buildControls(), services_, seams_);
    // The station gets the same heldPorts_ below. It is declared ahead of both owners, so it
    // outlives them on destruction.
    downloads_->holdOffFor(heldPorts_);
    station_ = std::make_unique<StationHandlers>(window_, services_, seams_, heldPorts_);
    serialPortMenu = moreOption->addMenu(QStringLiteral("Serial port"));
    portMenu_ = new PortMenu(serialPortMenu, services_.systemPorts, services_.settings, seams_.questions,
                             [this](const PortChoice& choice) { downloads_->usePort(choice); });
    confirmStartOption = moreOption->addAction(QStringLiteral("Confirm that the new application starts"));
    confirmStartOption->setCheckable(true);
    // This option and the next take their stored value before toggled is connected, so restoring
    // it does not run the handler.
    confirmStartOption->setChecked(services_.settings.confirmsStart());
    connect(confirmStartOption, &QAction::toggled, this, [this](bool on) { services_.settings.setConfirmsStart(on); });
    skipBlankOption = moreOption->addAction(QStringLiteral("Skip blank flash (erased flash reads 0xFF)"));
    skipBlankOption->setCheckable(true);
    skipBlankOption->setChecked(services_.settings.skipsBlank());
    connect(skipBlankOption, &QAction::toggled, this, [this](bool on) { downloads_->skipBlank(on); });

    QStringList problems = startupProblems;
    // Adds its own failure to the copied list. With the icon and the banner both missing, the log
    // starts with the two lines below and then two "Error: " lines.
    showPicture(problems);
    textlog->log(QStringLiteral("This GUI is developed with Qt %1.\n").arg(QString::fromLatin1(qVersion())));
    textlog->log(QStringLiteral("Default hardware is KELTOR on Tallyboard.\n"));
    for (const QString& problem : problems)
        textlog->log(QStringLiteral("Error: %1\n").arg(problem), tag::error);
}

MainApp::~MainApp() = default;

void MainApp::buildMenu()
{
    moreOption = window_->menuBar()->addMenu(QStringLiteral("MoreOption"));
    moreOption->setTearOffEnabled(false);
    moreOption->addAction(QStringLiteral("Create Linker Files"), this, [this] { create_linker(); });
    moreOption->addAction(QStringLiteral("Create non-main flash txt firmware"), this, [this] { create_non_main_txt(); });
    moreOption->addAction(QStringLiteral("Open non-main flash txt firmware\u2026"), this, [this] { open_non_main_txt(); });
    moreOption->addAction(QStringLiteral("Production station\u2026"), this, [this] { station_->open(); });
    moreOption->addSeparator();
}

DownloadControls MainApp::buildControls()
{
    // The rows lie on an area that the window scrolls over when the screen makes it smaller than
    // the rows need; at its own size the window shows them whole, without scroll bars.
    auto* scroller = new QScrollArea(window_);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    window_->setCentralWidget(scroller);
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("central"));
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    scroller->setWidget(central);

    DownloadControls c;
    c.moreOption = moreOption;
    // Row 1: status query, against the right edge.
    auto* row1 = new QHBoxLayout;
    row1->setContentsMargins(0, 0, 45, 0);
    row1->setSpacing(10);
    row1->addStretch();
    row1->addWidget(new QLabel(QStringLiteral("Do it before choose Application firmware:"), central));
    c.check = button(QStringLiteral("Check Application satus"), central, this, [this] { Check_app(); });
    row1->addWidget(c.check);
    rows->addLayout(row1);

    // Rows 2 and 3: the two file choices, against the right edge.
    auto fileRow = [&](int verticalMargin, const QString& text, QLineEdit*& pathEntry, QPushButton*& chooseButton,
                       std::function<void()> handler) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, verticalMargin, 50, verticalMargin);
        row->addStretch();
        row->addWidget(new QLabel(text, central));
        // It shows the file chosen and takes no typing (its path can be selected and copied); a
        // file is chosen by the button or dropped on the entry.
        pathEntry = new QLineEdit(central);
        pathEntry->setReadOnly(true);
        setWidthInChars(pathEntry, 50);
        row->addWidget(pathEntry);
        chooseButton = button(QStringLiteral("Choose .txt file"), central, this, std::move(handler));
        row->addWidget(chooseButton);
        rows->addLayout(row);
    };
    fileRow(20, QStringLiteral("Application firmware file:"), c.entry, c.chooseImage, [this] { choosefile(); });
    fileRow(0, QStringLiteral("Password file:"), c.entry1, c.choosePassword, [this] { choosefile1(); });
    entry = c.entry;
    entry1 = c.entry1;

    // Row 4: the download button and its note, centred one above the other.
    auto* row4 = new QVBoxLayout;
    row4->setContentsMargins(0, 10, 0, 10);
    c.download = button(QStringLiteral("Download"), central, this, [this] { download(); });
    row4->addWidget(c.download, 0, Qt::AlignHCenter);
    row4->addWidget(new QLabel(QStringLiteral("(Download: Just support UART with KELTOR)"), central), 0, Qt::AlignHCenter);
    c.progress = new QProgressBar(central);
    c.progress->setFixedWidth(widthOfChars(c.progress, 40));
    c.progress->setVisible(false);
    row4->addWidget(c.progress, 0, Qt::AlignHCenter);
    rows->addLayout(row4);

    // Row 5: the log pane.
    textlog = new LogPane({{tag::error, Qt::red}, {tag::pass, Qt::darkGreen}, {tag::normal, Qt::black}}, central);
    textlog->setObjectName(QStringLiteral("textlog"));
    textlog->setSizeInChars(70, 15);
    rows->addWidget(textlog, 0, Qt::AlignHCenter);
    c.textlog = textlog;

    // Row 6: Clear.
    c.clear = button(QStringLiteral("Clear"), central, this, [this] { clear_text(); });
    rows->addWidget(c.clear, 0, Qt::AlignHCenter);

    // Last row: the picture, at the bottom edge.
    rows->addStretch();
    picture_ = new QLabel(central);
    picture_->setObjectName(QStringLiteral("picture"));
    rows->addWidget(defaultColoured(picture_), 0, Qt::AlignHCenter | Qt::AlignBottom);
    return c;
}

void MainApp::showPicture(QStringList& problems)
{
    const QString path = picturePath(kBannerPicture);
    // setMovie() does not take ownership, so the label is made the parent and deletes the movie
    // with itself.
    auto* movie = new QMovie(path, QByteArray(), picture_);
    if (!movie->isValid()) {
        problems << QStringLiteral("cannot read the picture %1").arg(path);
        // The label would otherwise keep the useless movie for as long as it lives.
        delete movie;
        return;
    }
    picture_->setMovie(movie);
    movie->start();
}

void MainApp::clear_text()
{
    // The line kept is the Qt version line, as the constructor logs it before anything else.
    textlog->keepFirstLine();
}

quint32 MainApp::crc32(const QByteArray& bytes) const
{
    // The qualified name reaches the free function; a plain crc32 would find this member and call
    // itself without end.
    return pellidor::crc32(bytes);
}

}  // namespace pellidor
