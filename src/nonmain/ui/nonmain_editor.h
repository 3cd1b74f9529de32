#pragma once
// The configuration editor window: the family row, one button per word or word group with a
// read-only value entry under each single word, the version row, the generate button and the
// editor's own log pane. It is a view on the record; the handlers change the record and ask the
// editor to refresh. The word grid is the dialog table's (nonmain/word_dialogs.h): one button per
// row, in its order, in the window's font; where that makes it wider than the window it scrolls
// sideways in its band. A value entry's tooltip shows its word's sub-fields as its dialog reads
// them; an entry whose word closes a way back into the device is marked in kLockOutColour, with
// the warning in its tooltip.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/word_dialogs.h"

#include <QColor>

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace pellidor {

class LogPane;

class NonMainEditor : public QWidget {
    Q_OBJECT
public:
    // A child window of `parent`, filled from `config`, which must outlive it. Application-modal,
    // deleted when closed. `openingProblem` (a line, may be empty) is logged after the opening lines
    // with the tag "errors".
    NonMainEditor(NonMainConfig& config, QWidget* parent, const QString& openingProblem = QString());

    // The background of a value entry whose word closes a way back into the device.
    static inline const QColor kLockOutColour = QColor(0xFF, 0xC8, 0x8C);

    // Handlers of the buttons; until one is set its button does nothing. A word button hands on
    // its row of the dialog table.
    void setWordButtonHandler(std::function<void(const WordDialogRow& row)> handler);
    void setChangeHandler(std::function<void()> handler);
    void setGenerateHandler(std::function<void()> handler);

    // Makes a single word's value entry show the record's word, with its sub-fields and lock-out
    // warnings in its tooltip; does nothing for a name without one.
    void refreshEntry(const QString& registerName);
    // Makes the family entry show the record's device family.
    void refreshFamily();

    // The editor's log pane, with the tags "errors" (red) and "pass_s" (green).
    LogSink& log();
    LogPane* logPane() const { return log_; }

    // The version entry's current text.
    QString version() const;

    QLineEdit* valueEntry(const QString& registerName) const;
    QPushButton* wordButton(const QString& registerName) const;
    QLineEdit* familyEntry() const { return family_; }
    QLineEdit* versionEntry() const { return version_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* generateButton() const { return generate_; }

private:
    QWidget* buildFamilyRow();
    QWidget* buildWordGrid();
    QWidget* buildVersionRow();

    NonMainConfig& config_;
    std::function<void(const WordDialogRow&)> onWordButton_;
    std::function<void()> onChange_;
    std::function<void()> onGenerate_;
    QLineEdit* family_ = nullptr;
    QLineEdit* version_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* generate_ = nullptr;
    LogPane* log_ = nullptr;
};

}  // namespace pellidor
