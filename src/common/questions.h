#pragma once
// Yes-or-no questions to the user before something that cannot be taken back. The GUI asks in a
// message box whose default answer is Cancel; tests answer from a queue.

#include <QString>

namespace pellidor {

class Questions {
public:
    virtual ~Questions() = default;
    // Asks `question` under `title`, offering the answer `yes` and Cancel (the default, and what
    // Esc and closing the box give). True only for `yes`.
    virtual bool ask(const QString& title, const QString& question, const QString& yes) = 0;
};

}  // namespace pellidor
