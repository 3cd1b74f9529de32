/*
 * Builds a warning box from a lock-out judgement and reduces the user's answer to a bool, arranged
 * so that anything but a deliberate click on the accepting button counts as a refusal.
 */
#include "nonmain/ui/lock_confirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace pellidor {

bool confirmIrreversible(QWidget* parent, const LockOutJudgement& judgement)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Lock the configuration for good?"),
                    judgement.consequence() + QStringLiteral("."), QMessageBox::NoButton, parent);
    if (!judgement.settings.isEmpty())
        box.setInformativeText(QStringLiteral("Lock-out settings that are set:\n") + judgement.settings.join(u'\n'));
    QPushButton* lock = box.addButton(QStringLiteral("Lock and generate"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Enter triggers Cancel, and Escape or closing the window does the same, so neither can lock
    // by accident.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == lock;
}

}  // namespace pellidor
