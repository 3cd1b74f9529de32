#include "common/ui/qt_questions.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace pellidor {

bool QtQuestions::ask(const QString& title, const QString& question, const QString& yes)
{
    QWidget* over = QApplication::activeModalWidget();
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, over ? over : parent_);
    QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

}  // namespace pellidor
