#pragma once
// One word dialog, built from its row of the dialog table: a field band of name lines, help texts
// and inputs, and a band with "OK". Inputs are filled once when it opens; "OK" calls the handler
// and the dialog stays open until the user closes it.

#include "nonmain/word_dialogs.h"

#include <QWidget>
#include <functional>

class QPushButton;

namespace pellidor {

class WordDialog : public QWidget {
    Q_OBJECT
public:
    // A child window of `parent` showing `texts` in the row's inputs; application-modal, deleted
    // when closed. `row` must outlive the dialog (rows of wordDialogs() live for the whole run).
    WordDialog(const WordDialogRow& row, const QStringList& texts, QWidget* parent);

    const WordDialogRow& row() const { return row_; }
    void setOkHandler(std::function<void()> handler);

    // Every input's text as it stands now: an entry's text or a drop-down's choice.
    QStringList texts() const;

    // The input widgets in the row's order: QLineEdit for an entry, QComboBox for a choice.
    QWidget* input(int index) const { return inputs_.at(index); }
    QPushButton* okButton() const { return ok_; }

private:
    QWidget* buildFieldBand(const QStringList& texts);
    QWidget* buildInput(const DialogInput& input, const QString& text, QWidget* parent);

    const WordDialogRow& row_;
    std::function<void()> onOk_;
    QList<QWidget*> inputs_;
    QPushButton* ok_ = nullptr;
};

}  // namespace pellidor
