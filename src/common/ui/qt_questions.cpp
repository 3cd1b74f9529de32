/*
 * Asks the user through modal dialogs that live on the stack, and lets other code end the one
 * being shown. ask and askText both run their dialog through exec, which keeps it in open_ while
 * its event loop runs. dismiss rejects the dialog found there, which ends that loop, and the asker
 * gets false or empty text.
 */
#include "common/ui/qt_questions.h"

#include "common/ui/dialog_parent.h"
#include "common/ui/window_placement.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace pellidor {

int QtQuestions::exec(QDialog& dialog)
{
    open_ = &dialog;
    const int result = dialog.exec();
    open_ = nullptr;
    return result;
}

bool QtQuestions::ask(const QString& title, const QString& question, const QString& yes)
{
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, dialogParent(parent_));
    QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    exec(box);
    // Judged by the button, so a box closed by dismiss counts as a no.
    return box.clickedButton() == accept;
}

QString QtQuestions::askText(const QString& title, const QString& label)
{
    QInputDialog dialog(dialogParent(parent_));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.sizeHint();  // makes the dialog's label
    // A long question wraps rather than widening the box past the screen.
    for (QLabel* text : dialog.findChildren<QLabel*>())
        text->setWordWrap(true);
    placeDialogWhenShown(&dialog);
    // An accepted but empty entry looks the same to the caller as a cancelled box.
    return exec(dialog) == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtQuestions::dismiss()
{
    if (open_)
        open_->reject();
}

}  // namespace pellidor
