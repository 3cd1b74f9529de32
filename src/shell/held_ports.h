#pragma once
// The ports the production station holds while it runs. The main window's download controls are
// off while its own port is one of them, so the two never talk to one board at once.

#include "link/port_lister.h"

#include <QObject>
#include <QStringList>

namespace pellidor {

class HeldPorts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QStringList& ports() const { return ports_; }
    // Whether port is one of them, by any of its names.
    bool holds(const QString& port) const;
    void set(const QStringList& ports);

signals:
    void changed();

private:
    QStringList ports_;
};

}  // namespace pellidor
