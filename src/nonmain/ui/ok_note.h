#pragma once
// The first line of the dialogs whose "OK" applies without closing them (the word dialogs and the
// family dialog): it says so, for a user who expects OK to close the window.

#include <QString>

namespace pellidor {

inline const QString kOkNote = QStringLiteral("OK applies; the window stays open.");

}  // namespace pellidor
