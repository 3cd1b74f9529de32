/*
 * Picks a dialog's parent: the modal window first, then the active one, then the fallback.
 */
#include "common/ui/dialog_parent.h"

#include <QApplication>

namespace pellidor {

QWidget* dialogParent(QWidget* fallback)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return fallback;
}

}  // namespace pellidor
