#include "common/ui/child_window.h"

#include "common/ui/window_placement.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace pellidor {

QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position,
                              Qt::WindowModality modality)
{
    window->setWindowTitle(title);
    window->setWindowModality(modality);
    window->setAttribute(Qt::WA_DeleteOnClose);

    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(window);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    frame->addWidget(scroller);

    // The bands' area is never smaller than the window's specified size: at that size it fills
    // the window exactly, and a smaller window scrolls over it.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(size);
    auto* bands = new QVBoxLayout(content);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->setSizeConstraint(QLayout::SetNoConstraint);
    scroller->setWidget(content);

    placeWindow(window, size, position);
    return bands;
}

}  // namespace pellidor
