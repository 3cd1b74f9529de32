#pragma once
// The family dialog "Choose other device": a read-only list of the two device families and "OK".
// It stays open after "OK"; the user closes it.

#include <QWidget>
#include <functional>

class QComboBox;
class QPushButton;

namespace pellidor {

class FamilyDialog : public QWidget {
    Q_OBJECT
public:
    // A child window of `parent` showing `family`; application-modal, deleted when closed.
    FamilyDialog(const QString& family, QWidget* parent);

    void setOkHandler(std::function<void()> handler);
    QString choice() const;

    QComboBox* familyList() const { return list_; }
    QPushButton* okButton() const { return ok_; }

private:
    std::function<void()> onOk_;
    QComboBox* list_;
    QPushButton* ok_;
};

}  // namespace pellidor
