/*
 * Builds the linker window's widgets: a device row, a folder row, the generate button and a log
 * pane, stacked in one vertical layout. It connects no signals itself; the public pointers set
 * here are what other code uses to reach the inputs, buttons and log. The widgets are children of
 * the window, so Qt deletes them with it.
 */
#include "linker/ui/linker_window.h"

#include "common/ui/char_width.h"

#include "common/ui/child_window.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellidor {

namespace {

constexpr int kRowIndent = 50;

// The parent owns the returned field, so callers must not delete it.
QLineEdit* entry(QWidget* parent, int chars)
{
    auto* e = new QLineEdit(parent);
    setWidthInChars(e, chars);
    return e;
}

}  // namespace

LinkerWindow::LinkerWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    QVBoxLayout* rows = setUpChildWindow(this, QStringLiteral("Generate linker files"), {700, 350}, {300, 200});

    auto* deviceRow = new QHBoxLayout;
    deviceRow->setContentsMargins(kRowIndent, 20, 0, 20);
    deviceRow->addWidget(new QLabel(QStringLiteral("Input device name:"), this));
    deviceEntry = entry(this, 50);
    deviceEntry->setObjectName(QStringLiteral("deviceEntry"));
    deviceRow->addWidget(deviceEntry);
    deviceRow->addWidget(new QLabel(QStringLiteral("(Example: NUVRAP4821)"), this));
    // The stretch takes the spare width, keeping the row's widgets together on the left.
    deviceRow->addStretch();
    rows->addLayout(deviceRow);

    auto* folderRow = new QHBoxLayout;
    folderRow->setContentsMargins(kRowIndent, 0, 0, 0);
    folderRow->addWidget(new QLabel(QStringLiteral("Choose a ouput folder:"), this));
    folderEntry = entry(this, 50);
    folderEntry->setObjectName(QStringLiteral("folderEntry"));
    folderRow->addWidget(folderEntry);
    scanButton = new QPushButton(QStringLiteral("Scan"), this);
    folderRow->addWidget(scanButton);
    folderRow->addStretch();
    rows->addLayout(folderRow);

    auto* generateRow = new QVBoxLayout;
    generateRow->setContentsMargins(0, 10, 0, 10);
    generateButton = new QPushButton(QStringLiteral("Generate"), this);
    // The alignment keeps the button at its own width; without it the layout would stretch it
    // across the window.
    generateRow->addWidget(generateButton, 0, Qt::AlignHCenter);
    rows->addLayout(generateRow);

    log = new LogPane({{tag::errors, Qt::red}, {tag::pass_s, Qt::darkGreen}}, this);
    log->setObjectName(QStringLiteral("linkerLog"));
    log->setScrollsToEnd(false);
    log->setSizeInChars(70, 10);
    rows->addWidget(log, 0, Qt::AlignHCenter);
    // Spare height goes below the log pane instead of between the rows.
    rows->addStretch();
}

}  // namespace pellidor
