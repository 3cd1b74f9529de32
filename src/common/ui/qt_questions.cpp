#include "common/ui/qt_questions.h"

#include <QApplication>
#include <QInputDialog>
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

QString QtQuestions::askText(const QString& title, const QString& label)
{
    QWidget* over = QApplication::activeModalWidget();
    return QInputDialog::getText(over ? over : parent_, title, label);
}

}  // namespace pellidor
