/*
 * Fills a list with the known device families and passes a click on "OK" to a handler. The dialog
 * changes no configuration itself: the handler's owner reads choice() and applies it.
 */
#include "nonmain/ui/family_dialog.h"

#include "common/ui/child_window.h"
#include "nonmain/device_family.h"
#include "nonmain/ui/ok_note.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pellidor {

FamilyDialog::FamilyDialog(const QString& family, QWidget* parent) : QWidget(parent, Qt::Window)
{
    QVBoxLayout* bands =
        setUpChildWindow(this, QStringLiteral("Choose other device"), {250, 130}, {400, 500}, kOkNote);

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(10, 10, 10, 10);
    list_ = new QComboBox(this);
    list_->setEditable(false);
    for (const FamilyPreset& preset : familyPresets())
        list_->addItem(preset.family);
    // The list must be filled by now: a combo box that is not editable ignores a text matching no
    // item, and the first family would stay selected.
    list_->setCurrentText(family);
    upper->addWidget(list_);
    upper->addStretch();
    bands->addLayout(upper);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(100, 20, 0, 20);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    // The handler is looked up at the click, so it can be set after construction; until then "OK"
    // does nothing.
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (onOk_)
            onOk_();
    });
    lower->addWidget(ok_);
    lower->addStretch();
    bands->addLayout(lower);
    bands->addStretch();
}

void FamilyDialog::setOkHandler(std::function<void()> handler)
{
    onOk_ = std::move(handler);
}

QString FamilyDialog::choice() const
{
    return list_->currentText();
}

}  // namespace pellidor
