#include "shell/mainapp.h"

#include "common/ui/char_width.h"
#include "common/workspace.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMovie>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellidor {

namespace {

const QString kBannerPicture = QStringLiteral("imag/oi.GIF");

QPushButton* button(const QString& text, QWidget* parent, QObject* context, std::function<void()> handler)
{
    auto* b = new QPushButton(text, parent);
    QObject::connect(b, &QPushButton::clicked, context, [handler] { handler(); });
    return b;
}

// A row whose own area keeps the toolkit's default colours instead of the window's.
QWidget* defaultColoured(QWidget* row)
{
    row->setAutoFillBackground(true);
    row->setPalette(QApplication::palette());
    return row;
}

}  // namespace

MainApp::MainApp(QMainWindow* window, Services& services, Seams seams, const QStringList& startupProblems)
    : QObject(window), window_(window), services_(services), seams_(seams)
{
    buildMenu();
    buildControls();
    QStringList problems = startupProblems;
    showPicture(problems);
    textlog->log(QStringLiteral("This GUI is developed with Qt %1.\n").arg(QString::fromLatin1(qVersion())));
    textlog->log(QStringLiteral("Default hardware is KELTOR on Tallyboard.\n"));
    for (const QString& problem : problems)
        textlog->log(QStringLiteral("Error: %1\n").arg(problem), tag::error);
    buildStartAppPack();
}

void MainApp::buildMenu()
{
    moreOption = window_->menuBar()->addMenu(QStringLiteral("MoreOption"));
    moreOption->setTearOffEnabled(false);
    moreOption->addAction(QStringLiteral("Create Linker Files"), this, [this] { create_linker(); });
    moreOption->addAction(QStringLiteral("Create non-main flash txt firmware"), this, [this] { create_non_main_txt(); });
    moreOption->addAction(QStringLiteral("Open non-main flash txt firmware\u2026"), this, [this] { open_non_main_txt(); });
}

void MainApp::buildControls()
{
    auto* central = new QWidget(window_);
    central->setObjectName(QStringLiteral("central"));
    window_->setCentralWidget(central);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    // Row 1: status query, against the right edge.
    auto* row1 = new QHBoxLayout;
    row1->setContentsMargins(0, 0, 45, 0);
    row1->setSpacing(10);
    row1->addStretch();
    row1->addWidget(new QLabel(QStringLiteral("Do it before choose Application firmware:"), central));
    checkButton_ = button(QStringLiteral("Check Application satus"), central, this, [this] { Check_app(); });
    row1->addWidget(checkButton_);
    rows->addLayout(row1);

    // Rows 2 and 3: the two file choices, against the right edge.
    auto fileRow = [&](int verticalMargin, const QString& text, QLineEdit*& pathEntry, QPushButton*& chooseButton,
                       std::function<void()> handler) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, verticalMargin, 50, verticalMargin);
        row->addStretch();
        row->addWidget(new QLabel(text, central));
        pathEntry = new QLineEdit(central);
        setWidthInChars(pathEntry, 50);
        row->addWidget(pathEntry);
        chooseButton = button(QStringLiteral("Choose .txt file"), central, this, std::move(handler));
        row->addWidget(chooseButton);
        rows->addLayout(row);
    };
    fileRow(20, QStringLiteral("Application firmware file:"), entry, chooseImageButton_, [this] { choosefile(); });
    fileRow(0, QStringLiteral("Password file:"), entry1, choosePasswordButton_, [this] { choosefile1(); });

    // Row 4: the download button and its note, centred one above the other.
    auto* row4 = new QVBoxLayout;
    row4->setContentsMargins(0, 10, 0, 10);
    downloadButton_ = button(QStringLiteral("Download"), central, this, [this] { download(); });
    row4->addWidget(downloadButton_, 0, Qt::AlignHCenter);
    row4->addWidget(new QLabel(QStringLiteral("(Download: Just support UART with KELTOR)"), central), 0, Qt::AlignHCenter);
    progress_ = new QProgressBar(central);
    progress_->setFixedWidth(widthOfChars(progress_, 40));
    progress_->setVisible(false);
    row4->addWidget(progress_, 0, Qt::AlignHCenter);
    rows->addLayout(row4);

    // Row 5: the log pane.
    textlog = new LogPane({{tag::error, Qt::red}, {tag::pass, Qt::darkGreen}, {tag::normal, Qt::black}}, central);
    textlog->setObjectName(QStringLiteral("textlog"));
    textlog->setSizeInChars(70, 15);
    rows->addWidget(textlog, 0, Qt::AlignHCenter);

    // Row 6: Clear.
    clearButton_ = button(QStringLiteral("Clear"), central, this, [this] { clear_text(); });
    rows->addWidget(clearButton_, 0, Qt::AlignHCenter);

    // Last row: the picture, at the bottom edge.
    rows->addStretch();
    picture_ = new QLabel(central);
    picture_->setObjectName(QStringLiteral("picture"));
    rows->addWidget(defaultColoured(picture_), 0, Qt::AlignHCenter | Qt::AlignBottom);
}

void MainApp::showPicture(QStringList& problems)
{
    const QString path = picturePath(kBannerPicture);
    auto* movie = new QMovie(path, QByteArray(), picture_);
    if (!movie->isValid()) {
        problems << QStringLiteral("cannot read the picture %1").arg(path);
        delete movie;
        return;
    }
    picture_->setMovie(movie);
    movie->start();
}

void MainApp::clear_text()
{
    textlog->keepFirstLine();
}

void MainApp::guarded(const std::function<void()>& body)
{
    reportFailures(*textlog, tag::error, body);
}

}  // namespace pellidor
