#include "common/ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace pellidor {

namespace {

// One axis: where a window of `length` (framed: `framed`) asked for at `at` starts inside
// [areaStart, areaStart + areaLength), and how long it becomes.
std::pair<int, int> fitAxis(int at, int length, int framed, int areaStart, int areaLength)
{
    const int frame = framed - length;
    if (framed > areaLength) {
        length = std::max(1, areaLength - frame);
        framed = length + frame;
    }
    const int start = std::clamp(at, areaStart, areaStart + areaLength - framed);
    return {start, length};
}

QScreen* screenFor(QPoint position)
{
    if (QScreen* screen = QGuiApplication::screenAt(position))
        return screen;
    return QGuiApplication::primaryScreen();
}

// The frame that window managers draw around a window before this one has one: a title bar of
// the style's height and thin borders.
QMargins estimatedFrame(const QWidget* window)
{
    constexpr int kBorder = 4;
    return {kBorder, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + kBorder, kBorder, kBorder};
}

QMargins frameOf(const QWidget* window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void apply(QWidget* window, const Placement& placement)
{
    window->resize(placement.size);
    window->move(placement.position);
}

// Once the window is shown and framed, places it again by its real frame if that frame sticks out
// of the available area; then it leaves the window to the user.
class PlaceAgainWhenFramed : public QObject {
public:
    PlaceAgainWhenFramed(QWidget* window, QSize size, QPoint position)
        : QObject(window), window_(window), size_(size), position_(position)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            // The window manager frames a window after it is mapped.
            QTimer::singleShot(kFramingMs, this, [this] {
                check();
                deleteLater();
            });
        }
        return false;
    }

private:
    static constexpr int kFramingMs = 150;

    void check()
    {
        if (!window_ || !window_->isVisible())
            return;
        const QRect available = screenFor(position_)->availableGeometry();
        if (available.contains(window_->frameGeometry()))
            return;
        apply(window_, placeInside(position_, size_, frameOf(window_), available));
    }

    QPointer<QWidget> window_;
    QSize size_;
    QPoint position_;
};

}  // namespace

Placement placeInside(QPoint position, QSize size, QMargins frame, QRect available)
{
    const QSize framed = size.grownBy(frame);
    const auto [x, width] = fitAxis(position.x(), size.width(), framed.width(), available.x(), available.width());
    const auto [y, height] = fitAxis(position.y(), size.height(), framed.height(), available.y(), available.height());
    return {{x, y}, {width, height}};
}

void placeWindow(QWidget* window, QSize size, QPoint position)
{
    const QRect available = screenFor(position)->availableGeometry();
    apply(window, placeInside(position, size, estimatedFrame(window), available));
    new PlaceAgainWhenFramed(window, size, position);
}

}  // namespace pellidor
