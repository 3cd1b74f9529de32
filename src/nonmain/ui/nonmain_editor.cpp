/*
 * Builds the editor window from top to bottom: the family row, a grid with a button for each word
 * dialog, the version row, the generate button and the log. The window shows values of the record
 * but leaves the actions to its owner: clicks go to three handlers, and the owner calls
 * refreshEntry() or refreshFamily() to bring the display up to date. Entries and word buttons are
 * found again by object name, so the names given in buildWordGrid() must match those valueEntry()
 * and wordButton() look for.
 */
#include "nonmain/ui/nonmain_editor.h"

#include "common/ui/char_width.h"
#include "common/ui/child_window.h"
#include "common/ui/log_pane.h"
#include "nonmain/lockout_guard.h"
#include "nonmain/nonmain_summary.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace pellidor {

namespace {

const QString kTitle = QStringLiteral("Generate non-main flash txt firmware");
const QSize kSize(1230, 280);

QLineEdit* entry(int chars, bool readOnly, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    setWidthInChars(e, chars);
    e->setReadOnly(readOnly);
    return e;
}

// Only the leading stretch is added here. The caller must add the closing one after its widgets,
// or the row ends up at the right edge.
QHBoxLayout* centred(QWidget* row)
{
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addStretch();
    return layout;
}

}  // namespace

NonMainEditor::NonMainEditor(NonMainConfig& config, QWidget* parent, const QString& openingProblem)
    : QWidget(parent, Qt::Window), config_(config)
{
    QVBoxLayout* bands = setUpChildWindow(this, kTitle, kSize, {300, 200});
    bands->addWidget(buildFamilyRow());
    bands->addWidget(buildWordGrid());
    bands->addWidget(buildVersionRow());

    generate_ = new QPushButton(QStringLiteral("-----Generate-----"), this);
    // The handler is tested at each click, so the button does nothing until one is set.
    connect(generate_, &QPushButton::clicked, this, [this] {
        if (onGenerate_)
            onGenerate_();
    });
    bands->addWidget(generate_, 0, Qt::AlignHCenter);

    log_ = new LogPane({{tag::errors, Qt::red}, {tag::pass_s, Qt::darkGreen}}, this);
    log_->setObjectName(QStringLiteral("log"));
    log_->setSizeInChars(120, 5);
    bands->addWidget(log_, 0, Qt::AlignHCenter);
    bands->addStretch();

    // The log pane exists only from here on, so a problem found before the window opened is passed
    // in as text and shown after the two standing lines.
    log_->log(QStringLiteral("Two files will be generated: non-main flash firmware txt file and BSL password file.\n"));
    log_->log(QStringLiteral("The output files will be saved in the output folder.\n"));
    if (!openingProblem.isEmpty())
        log_->log(openingProblem, tag::errors);

}

QWidget* NonMainEditor::buildFamilyRow()
{
    auto* row = new QWidget(this);
    auto* layout = centred(row);
    layout->addWidget(new QLabel(QStringLiteral("Please choose a device family:"), row));
    // The entry is read-only: the family changes through the "Change" button's handler, followed
    // by refreshFamily().
    family_ = entry(12, true, row);
    family_->setObjectName(QStringLiteral("device_family"));
    family_->setText(config_.device_family);
    layout->addWidget(family_);
    change_ = new QPushButton(QStringLiteral("Change"), row);
    connect(change_, &QPushButton::clicked, this, [this] {
        if (onChange_)
            onChange_();
    });
    layout->addWidget(change_);
    layout->addStretch();
    return row;
}

QWidget* NonMainEditor::buildWordGrid()
{
    auto* grid = new QWidget(this);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setHorizontalSpacing(2);
    layout->setVerticalSpacing(2);
    // The boot configuration's dialogs fill the upper pair of rows, the bootloader's the lower.
    int column[2] = {0, 0};
    for (const WordDialogRow& row : wordDialogs()) {
        // This relies on the order of WordDialogId: ids before BSLCONFIGID belong to the boot
        // configuration.
        const int pair = row.id < WordDialogId::BSLCONFIGID ? 0 : 1;
        const QString& name = row.registerName;
        auto* button = new QPushButton(name, grid);
        // The prefix tells the button from its entry: BOOTCFG0 has the button "button_BOOTCFG0"
        // and the entry "BOOTCFG0".
        button->setObjectName(QStringLiteral("button_") + name);
        // The row is captured by reference, so the rows of wordDialogs() must live as long as the
        // buttons.
        connect(button, &QPushButton::clicked, this, [this, &row] {
            if (onWordButton_)
                onWordButton_(row);
        });
        // Pair 0 uses grid rows 0 and 1, pair 1 rows 2 and 3, with the button above its entry.
        layout->addWidget(button, 2 * pair, column[pair]);
        if (row.hasValueEntry()) {
            auto* value = new QLineEdit(grid);
            setWidthForWords(value, row.valueEntryChars);
            value->setReadOnly(true);
            value->setObjectName(name);
            layout->addWidget(value, 2 * pair + 1, column[pair], Qt::AlignLeft);
            // refreshEntry() finds the entry by its object name, so the name has to be set before
            // this call.
            refreshEntry(name);
        }
        // The column advances even without an entry, which keeps each entry under its own button.
        ++column[pair];
    }
    // This is the first column after the longer pair. Being empty, it takes up the spare width and
    // keeps the buttons packed to the left.
    layout->setColumnStretch(std::max(column[0], column[1]), 1);
    // At the window's font the grid is wider than the window: it scrolls sideways in its band,
    // and the other bands stay centred in the window.
    auto* band = new QScrollArea(this);
    band->setObjectName(QStringLiteral("wordGrid"));
    band->setFrameShape(QFrame::NoFrame);
    band->setWidgetResizable(true);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area becomes the grid's parent, yet the grid stays a descendant of the editor, so
    // lookups by name still reach it.
    band->setWidget(grid);
    // Room for the horizontal scroll bar is added to the grid's height; with the vertical bar
    // switched off, the bar would otherwise cover the lowest row with no way to scroll to it.
    band->setFixedHeight(grid->sizeHint().height() + band->horizontalScrollBar()->sizeHint().height());
    return band;
}

QWidget* NonMainEditor::buildVersionRow()
{
    auto* row = new QWidget(this);
    auto* layout = centred(row);
    layout->addWidget(new QLabel(QStringLiteral("Set a configuration version(Like v1):"), row));
    version_ = entry(12, false, row);
    version_->setObjectName(QStringLiteral("version"));
    version_->setText(config_.version);
    layout->addWidget(version_);
    layout->addStretch();
    return row;
}

void NonMainEditor::setWordButtonHandler(std::function<void(const WordDialogRow&)> handler)
{
    onWordButton_ = std::move(handler);
}

void NonMainEditor::setChangeHandler(std::function<void()> handler)
{
    onChange_ = std::move(handler);
}

void NonMainEditor::setGenerateHandler(std::function<void()> handler)
{
    onGenerate_ = std::move(handler);
}

// This already runs while the grid is being built, before version_ and log_ are set, so it must
// not use either.
void NonMainEditor::refreshEntry(const QString& registerName)
{
    QLineEdit* value = valueEntry(registerName);
    const auto words = wordsNamed(config_, registerName);
    const WordDialogRow* row = findWordDialog(registerName);
    // Groups are left alone: BSLPW yields eight words, which do not fit a single entry. A register
    // without an entry or a dialog row is skipped too.
    if (!value || words.size() != 1 || !row)
        return;
    value->setText(*words.front());
    QStringList tip = decodedSubFields(*row, *words.front());
    // The judgement takes in the whole record, and only the warnings for this word's dialog are
    // kept. They join the decoded sub-fields in the tooltip.
    const QStringList warnings = judgeLockOut(config_).warningsFor(row->id);
    for (const QString& warning : warnings)
        tip << warning.trimmed();
    value->setToolTip(tip.join(u'\n'));
    QPalette palette = value->palette();
    // Without warnings the application's own base colour is put back, or an entry would keep the
    // lock-out colour after its word was corrected.
    palette.setColor(QPalette::Base, warnings.isEmpty() ? QApplication::palette(value).color(QPalette::Base)
                                                        : kLockOutColour);
    value->setPalette(palette);
}

void NonMainEditor::refreshFamily()
{
    family_->setText(config_.device_family);
}

LogSink& NonMainEditor::log()
{
    return *log_;
}

// Returns the text as typed, neither trimmed nor checked; generateNonMainFiles() tests the version
// it is given.
QString NonMainEditor::version() const
{
    return version_->text();
}

// Returns nullptr when no entry has that name, which refreshEntry() relies on. The family and
// version entries are line edits with names too, so no register may be called "device_family" or
// "version".
QLineEdit* NonMainEditor::valueEntry(const QString& registerName) const
{
    return findChild<QLineEdit*>(registerName);
}

QPushButton* NonMainEditor::wordButton(const QString& registerName) const
{
    return findChild<QPushButton*>(QStringLiteral("button_") + registerName);
}

}  // namespace pellidor
