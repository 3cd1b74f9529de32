#include "common/ui/window_placement.h"

#include <QCursor>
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
    // Waits for the window to be shown, or with `shown`, checks the window it has just shown.
    PlaceAgainWhenFramed(QWidget* window, QSize size, QPoint position, bool shown = false)
        : QObject(window), window_(window), size_(size), position_(position)
    {
        if (shown)
            checkWhenFramed();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            checkWhenFramed();
        }
        return false;
    }

private:
    static constexpr int kFramingMs = 150;

    // The window manager frames a window after it is mapped.
    void checkWhenFramed()
    {
        QTimer::singleShot(kFramingMs, this, [this] {
            check();
            deleteLater();
        });
    }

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

// Places a dialog as it is shown: by then the toolkit has made it as large as its contents ask.
class PlaceWhenShown : public QObject {
public:
    explicit PlaceWhenShown(QWidget* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Before the dialog's own handling of its first showing, which would centre it over its parent.
        if (watched == dialog_ && event->type() == QEvent::Show) {
            dialog_->removeEventFilter(this);
            place();
            deleteLater();
        }
        return false;
    }

private:
    void place()
    {
        QWidget* over = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
        const QPoint centre =
            over ? over->frameGeometry().center() : screenFor(QCursor::pos())->availableGeometry().center();
        const QRect available = screenFor(centre)->availableGeometry();
        const QMargins frame = estimatedFrame(dialog_);
        QSize size = dialog_->size();
        // Narrower than the screen; a dialog whose lines wrap is then as high as they need.
        const int widest = available.width() - frame.left() - frame.right();
        if (size.width() > widest) {
            size.setWidth(widest);
            if (dialog_->hasHeightForWidth())
                size.setHeight(std::max(size.height(), dialog_->heightForWidth(widest)));
        }
        const QSize framed = size.grownBy(frame);
        const QPoint position = centre - QPoint(framed.width() / 2, framed.height() / 2);
        apply(dialog_, placeInside(position, size, frame, available));
        new PlaceAgainWhenFramed(dialog_, size, position, true);
    }

    QWidget* dialog_;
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

void placeDialogWhenShown(QWidget* dialog)
{
    new PlaceWhenShown(dialog);
}

}  // namespace pellidor
