/*
 * Lets a widget take a dropped file by filtering its drag and drop events. The drag and the drop
 * are both judged by droppedFile(), so the two follow one rule, and a path that passes goes to the
 * callback.
 */
#include "common/ui/file_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace pellidor {

namespace {

class FileDrop : public QObject {
public:
    FileDrop(QWidget* widget, QString suffix, std::function<void(const QString&)> dropped)
        : QObject(widget), suffix_(std::move(suffix)), dropped_(std::move(dropped))
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // Drag enter and drag move events both derive from QDropEvent, so one cast serves the
            // two cases.
            auto* drag = static_cast<QDropEvent*>(event);
            if (droppedFile(*drag->mimeData(), suffix_).isEmpty())
                drag->ignore();
            else
                drag->acceptProposedAction();
            // Returning true ends the event here, refused or not, so the widget's own handler does
            // not see it.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(*drop->mimeData(), suffix_);
            if (path.isEmpty()) {
                drop->ignore();
                return true;
            }
            drop->acceptProposedAction();
            dropped_(path);
            return true;
        }
        default:
            return false;
        }
    }

private:
    QString suffix_;
    std::function<void(const QString&)> dropped_;
};

}  // namespace

QString droppedFile(const QMimeData& data, const QString& suffix)
{
    const QList<QUrl> urls = data.urls();
    // Several files dropped together are refused as a whole; the first is not picked out.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return QString();
    const QString path = urls.front().toLocalFile();
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : QString();
}

void acceptFileDrops(QWidget* widget, const QString& suffix, std::function<void(const QString& path)> dropped)
{
    // The widget is the filter's parent and deletes it, so what the callback refers to must stay
    // valid as long as the widget can receive drops.
    new FileDrop(widget, suffix, std::move(dropped));
}

}  // namespace pellidor
