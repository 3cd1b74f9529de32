/*
 * Asks questions in modal dialogs that the program itself can close. Both kinds of question run
 * through exec, which keeps the open dialog in open_ so that dismiss can reach it.
 */
#include "common/ui/qt_questions.h"

#include "common/ui/dialog_parent.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace pellidor {

int QtQuestions::exec(QDialog& dialog)
{
    open_ = &dialog;
    // This runs a nested event loop, so dismiss can be called before it returns.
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
    // Cancel, Escape and dismiss all leave another button or none here, so they count as no.
    return box.clickedButton() == accept;
}

QString QtQuestions::askText(const QString& title, const QString& label)
{
    QInputDialog dialog(dialogParent(parent_));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    return exec(dialog) == QDialog::Accepted ? dialog.textValue() : QString();
}

void QtQuestions::dismiss()
{
    if (open_)
        open_->reject();
}

}  // namespace pellidor
