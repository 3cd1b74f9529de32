#pragma once
// The real questions: a modal QMessageBox over a parent window, Cancel its default.

#include "common/questions.h"

class QWidget;

namespace pellidor {

class QtQuestions : public Questions {
public:
    explicit QtQuestions(QWidget* parent) : parent_(parent) {}
    bool ask(const QString& title, const QString& question, const QString& yes) override;

private:
    QWidget* parent_;
};

}  // namespace pellidor
