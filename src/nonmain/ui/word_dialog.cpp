#include "nonmain/ui/word_dialog.h"

#include "common/ui/char_width.h"
#include "common/ui/child_window.h"
#include "nonmain/ui/ok_note.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellidor {

namespace {

constexpr int kEntryChars = 15;

// The help text as shown: each line behind its blanks, lines one under the other.
QString helpText(const DialogInput& input)
{
    QStringList lines;
    for (const HelpLine& line : input.help)
        lines << QString(line.indent, QLatin1Char(' ')) + line.text;
    return lines.join(QLatin1Char('\n'));
}

QLabel* helpLabel(const DialogInput& input, QWidget* parent)
{
    auto* label = new QLabel(helpText(input), parent);
    // Multi-line texts are centred line by line unless the row says otherwise.
    const bool centred = input.help.size() > 1 && !input.helpLeftAligned;
    label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return label;
}

}  // namespace

WordDialog::WordDialog(const WordDialogRow& row, const QStringList& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), row_(row)
{
    QVBoxLayout* bands = setUpChildWindow(this, row.title, row.size, {400, 500}, kOkNote);
    QWidget* fields = buildFieldBand(texts);
    // The longest help texts are wider than their window: the band's font shrinks until every
    // input is in view.
    fitFontToWidth(fields, row.size.width());
    bands->addWidget(fields, 0, Qt::AlignLeft);

    auto* okBand = new QHBoxLayout;
    okBand->setContentsMargins(row.okMargins.x(), row.okMargins.y(), 0, row.okMargins.y());
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (onOk_)
            onOk_();
    });
    okBand->addWidget(ok_);
    okBand->addStretch();
    bands->addLayout(okBand);
    bands->addStretch();
}

QWidget* WordDialog::buildFieldBand(const QStringList& texts)
{
    auto* band = new QWidget(this);
    auto* grid = new QGridLayout(band);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    int line = 0;
    for (std::size_t i = 0; i < row_.inputs.size(); ++i) {
        const DialogInput& input = row_.inputs[i];
        QWidget* widget = buildInput(input, texts.value(int(i)), band);
        if (!input.caption.isEmpty()) {  // a word of a group: caption and entry side by side
            grid->addWidget(new QLabel(input.caption, band), line, 0);
            grid->addWidget(widget, line++, 1);
            continue;
        }
        if (!input.name.isEmpty())
            grid->addWidget(new QLabel(input.name, band), line++, 0, Qt::AlignLeft);
        grid->addWidget(helpLabel(input, band), line, 0);
        if (input.helpLeftAligned || row_.rule == WordRule::singleWord)
            grid->addWidget(widget, ++line, 0, Qt::AlignLeft);  // the input stands below its help text
        else
            grid->addWidget(widget, line, 1, Qt::AlignLeft);
        ++line;
    }
    return band;
}

QWidget* WordDialog::buildInput(const DialogInput& input, const QString& text, QWidget* parent)
{
    QWidget* widget = nullptr;
    if (input.isEntry()) {
        auto* entry = new QLineEdit(text, parent);
        // An entry that is typed a whole word shows the widest word whole; a number needs no more.
        if (row_.rule == WordRule::singleWord || row_.rule == WordRule::wordGroup)
            setWidthForWords(entry, kEntryChars);
        else
            setWidthInChars(entry, kEntryChars);
        widget = entry;
    } else {
        auto* list = new QComboBox(parent);
        list->setEditable(false);
        for (const Choice& choice : input.choices)
            list->addItem(choice.text);
        list->setCurrentText(text);
        widget = list;
    }
    inputs_ << widget;
    return widget;
}

void WordDialog::setOkHandler(std::function<void()> handler)
{
    onOk_ = std::move(handler);
}

QStringList WordDialog::texts() const
{
    QStringList texts;
    for (QWidget* widget : inputs_) {
        if (auto* entry = qobject_cast<QLineEdit*>(widget))
            texts << entry->text();
        else
            texts << static_cast<QComboBox*>(widget)->currentText();
    }
    return texts;
}

}  // namespace pellidor
