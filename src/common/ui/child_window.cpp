#include "common/ui/child_window.h"

#include "common/ui/window_placement.h"

#include <QLabel>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace pellidor {

namespace {

// The window's area: never smaller than its size, nor narrower than its bands need at their fonts
// (then the window scrolls sideways over them rather than cutting them). In height it is the size,
// which the bands share. At that size it fills the window exactly; a smaller window scrolls over it.
class WindowArea : public QWidget {
public:
    explicit WindowArea(QSize size) : size_(size) {}
    QSize minimumSizeHint() const override
    {
        return {std::max(QWidget::minimumSizeHint().width(), size_.width()), size_.height()};
    }
    // Whatever a wrapped line's height for a width would make of it.
    int heightForWidth(int) const override { return size_.height(); }

private:
    QSize size_;
};

}  // namespace

QVBoxLayout* setUpChildWindow(QWidget* window, const QString& title, QSize size, QPoint position,
                              const QString& firstLine, Qt::WindowModality modality)
{
    window->setWindowTitle(title);
    window->setWindowModality(modality);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // For a user who does not see the title bar; a list's open popup takes its own Esc first.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);

    auto* frame = new QVBoxLayout(window);
    frame->setContentsMargins(0, 0, 0, 0);
    auto* scroller = new QScrollArea(window);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    frame->addWidget(scroller);

    QLabel* line = nullptr;
    if (!firstLine.isEmpty()) {
        // Wrapped where the window is too narrow for it in its font.
        line = new QLabel(firstLine, window);
        line->setObjectName(QStringLiteral("firstLine"));
        line->setContentsMargins(10, 6, 10, 0);
        line->setWordWrap(true);
        line->setFixedHeight(line->heightForWidth(size.width()));
        size.rheight() += line->height();
    }
    auto* area = new WindowArea(size);
    area->setObjectName(QStringLiteral("content"));
    auto* lines = new QVBoxLayout(area);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->setSizeConstraint(QLayout::SetNoConstraint);
    if (line)
        lines->addWidget(line);
    auto* bands = new QVBoxLayout;
    bands->setSpacing(0);
    lines->addLayout(bands, 1);
    scroller->setWidget(area);

    placeWindow(window, size, position);
    return bands;
}

}  // namespace pellidor
