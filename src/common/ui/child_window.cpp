#include "common/ui/child_window.h"

#include <QVBoxLayout>
#include <QWidget>

namespace pellidor {

QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position)
{
    window->setWindowTitle(title);
    window->setWindowModality(Qt::ApplicationModal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    window->move(position);
    auto* bands = new QVBoxLayout(window);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->setSizeConstraint(QLayout::SetNoConstraint);
    return bands;
}

}  // namespace pellidor
