#pragma once
// The "Serial port" submenu of "MoreOption": "Automatic (KELTOR probe)", the search for the port
// whose description names the probe (the default); every port the system lists, the probe's
// marked; the ports named by hand under "Other port..." and the port chosen before, when the
// system does not list them (it lists no pseudo-terminal, such as devsim's); "Other port...", which
// asks for a port's name. The system's ports are listed anew each time the menu opens, and never
// before it first opens (listing them takes the system a while; the window shows sooner without
// it). A choice is kept in Pellidor.ini and used from the next query or download on. While
// PELLIDOR_PORT names a port, that port is shown checked and the other entries are disabled.

#include "common/questions.h"
#include "shell/port_setting.h"
#include "shell/window_settings.h"

#include <QObject>

#include <functional>
#include <memory>

class QActionGroup;
class QMenu;

namespace pellidor {

class PortMenu : public QObject {
    Q_OBJECT
public:
    // Fills menu from ports and settings each time it opens; calls chosen after each choice.
    PortMenu(QMenu* menu, std::shared_ptr<const PortLister> ports, WindowSettings& settings, Questions& questions,
             std::function<void(const PortChoice&)> chosen);

private:
    // Lists the ports and the choices again.
    void refresh();
    void choose(const QString& port);
    void askForPort();

    QMenu* menu_;
    std::shared_ptr<const PortLister> ports_;
    WindowSettings& settings_;
    Questions& questions_;
    std::function<void(const PortChoice&)> chosen_;
    QActionGroup* group_ = nullptr;  // the entries' group: one of them is checked
};

// The text of a port's entry: its name, and the probe's mark or the system's description.
QString portEntryText(const SerialPortEntry& port);

}  // namespace pellidor
