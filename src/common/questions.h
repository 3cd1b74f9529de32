#pragma once
// Questions to the user: yes or no before something that cannot be taken back, and a line of text
// such as a port name. The GUI asks in a message box whose default answer is Cancel, or an input
// box; tests answer from a queue. An open question can be closed by the program.

#include <QString>

namespace pellidor {

class Questions {
public:
    virtual ~Questions() = default;
    // Asks `question` under `title`, offering the answer `yes` and Cancel (the default, and what
    // Esc and closing the box give). True only for `yes`.
    virtual bool ask(const QString& title, const QString& question, const QString& yes) = 0;
    // Asks for one line of text under `title`, `label` beside the entry. Empty text when cancelled.
    virtual QString askText(const QString& title, const QString& label) = 0;
    // Closes the question that is open, if any, as Cancel does: the question's answer is Cancel
    // (empty text). For a question that something else has made moot meanwhile.
    virtual void dismiss() = 0;
};

}  // namespace pellidor
