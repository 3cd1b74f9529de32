#include "nonmain/ui/nonmain_editor.h"

#include "common/ui/char_width.h"

#include "common/ui/log_pane.h"

#include "common/ui/child_window.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellidor {

namespace {

// One column of the word grid: the button of a word or word group, and the width of the value
// entry under it in characters (0: a group, which has no entry).
struct GridCell {
    const char* registerName;
    int entryChars;
};

const GridCell kBcrRow[] = {
    {"BCRCONFIGID", 12}, {"BOOTCFG0", 12},      {"BOOTCFG1", 12},       {"PWDDEBUGLOCK", 0},
    {"BOOTCFG2", 12},    {"BOOTCFG3", 12},      {"PWDMASSERASE", 0},    {"PWDFACTORYRESET", 0},
    {"FLASHSWP0", 12},   {"FLASHSWP1", 12},     {"BOOTCFG4", 12},       {"APPCRCSTART", 12},
    {"APPCRCLEN", 12},   {"APPCRC", 12},
};

const GridCell kBslRow[] = {
    {"BSLCONFIGID", 12}, {"BSLPINCFG0", 12},  {"BSLPINCFG1", 12},    {"BSLCONFIG0", 12},
    {"BSLPW", 0},        {"BSLPLUGINCFG", 12}, {"BSLPLUGINHOOK", 0}, {"PATCHHOOKID", 13},
    {"SBLADDRESS", 12},  {"BSLAPPVER", 12},    {"BSLCONFIG1", 12},
};

const QString kTitle = QStringLiteral("Generate non-main flash txt firmware");
const QSize kSize(1230, 280);

QLineEdit* entry(int chars, bool readOnly, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    setWidthInChars(e, chars);
    e->setReadOnly(readOnly);
    return e;
}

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
    auto addRow = [&](const auto& cells, int buttonRow) {
        int column = 0;
        for (const GridCell& cell : cells) {
            const QString name = QLatin1String(cell.registerName);
            auto* button = new QPushButton(name, grid);
            button->setObjectName(QStringLiteral("button_") + name);
            connect(button, &QPushButton::clicked, this, [this, name] {
                if (onWordButton_)
                    onWordButton_(name);
            });
            layout->addWidget(button, buttonRow, column);
            if (cell.entryChars > 0) {
                auto* value = new QLineEdit(grid);
                setWidthForWords(value, cell.entryChars);
                value->setReadOnly(true);
                value->setObjectName(name);
                layout->addWidget(value, buttonRow + 1, column, Qt::AlignLeft);
                refreshEntry(name);
            }
            ++column;
        }
    };
    addRow(kBcrRow, 0);
    addRow(kBslRow, 2);
    layout->setColumnStretch(std::size(kBcrRow), 1);
    fitFontToWidth(grid, kSize.width());
    return grid;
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

void NonMainEditor::setWordButtonHandler(std::function<void(const QString&)> handler)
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

void NonMainEditor::refreshEntry(const QString& registerName)
{
    QLineEdit* value = valueEntry(registerName);
    const auto words = wordsNamed(config_, registerName);
    if (value && words.size() == 1)
        value->setText(*words.front());
}

void NonMainEditor::refreshFamily()
{
    family_->setText(config_.device_family);
}

LogSink& NonMainEditor::log()
{
    return *log_;
}

QString NonMainEditor::version() const
{
    return version_->text();
}

QLineEdit* NonMainEditor::valueEntry(const QString& registerName) const
{
    return findChild<QLineEdit*>(registerName);
}

QPushButton* NonMainEditor::wordButton(const QString& registerName) const
{
    return findChild<QPushButton*>(QStringLiteral("button_") + registerName);
}

}  // namespace pellidor
