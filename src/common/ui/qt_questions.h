#pragma once
// The real questions: a modal QMessageBox, Cancel its default, or an input box, over the window
// that holds the application's input when it is asked (a child window such as the editor), else
// over the parent window. An input box lies inside the screen, its question wrapped to fit.

#include "common/questions.h"

#include <QPointer>

class QDialog;
class QWidget;

namespace pellidor {

class QtQuestions : public Questions {
public:
    explicit QtQuestions(QWidget* parent) : parent_(parent) {}
    bool ask(const QString& title, const QString& question, const QString& yes) override;
    QString askText(const QString& title, const QString& label) override;
    void dismiss() override;

private:
    // Shows the dialog until it is answered or dismissed; returns its result.
    int exec(QDialog& dialog);

    QWidget* parent_;
    QPointer<QDialog> open_;  // the question being asked

};

}  // namespace pellidor
