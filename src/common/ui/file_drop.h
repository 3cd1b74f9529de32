#pragma once
// A file dropped on a widget: one local file whose name ends in the given suffix (letter case
// aside) is taken and handed on; anything else is refused while it is dragged. The widget's own
// handling of drops (an entry would insert the dropped text) no longer applies.

#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace pellidor {

void acceptFileDrops(QWidget* widget, const QString& suffix, std::function<void(const QString& path)> dropped);

// The one local file that `data` carries with the suffix, or empty text.
QString droppedFile(const QMimeData& data, const QString& suffix);

}  // namespace pellidor
