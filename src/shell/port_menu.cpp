/*
 * Rebuilds the menu from scratch at every opening out of three sources: the current choice in the
 * settings, the system's list and the names typed by hand. A click on a port entry runs choose,
 * which stores the name and passes the resulting choice to the callback. A typed name goes through
 * askForPort and ends in choose as well, so both ways share one exit.
 */
#include "shell/port_menu.h"

#include "common/quoted_text.h"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace pellidor {

namespace {

const QString kAutomatic = QStringLiteral("Automatic (KELTOR probe)");
const QString kOtherPort = QStringLiteral("Other port\u2026");

}  // namespace

// The probe's mark takes the place of a description. A port COM7 described as "USB Serial" reads
// "COM7  (USB Serial)".
QString portEntryText(const SerialPortEntry& port)
{
    const QString name = shownName(port.name);
    if (isProbePort(port))
        return name + QStringLiteral("  (KELTOR probe)");
    if (port.description.isEmpty())
        return name;
    // Both values go into one arg call, so a "%1" inside a description is not substituted again.
    return QStringLiteral("%1  (%2)").arg(name, port.description);
}

// The menu is the QObject parent and deletes this object with itself; settings and questions are
// kept by reference and must outlive it.
PortMenu::PortMenu(QMenu* menu, std::shared_ptr<const PortLister> ports, WindowSettings& settings,
                   Questions& questions, std::function<void(const PortChoice&)> chosen)
    : QObject(menu), menu_(menu), ports_(std::move(ports)), settings_(settings), questions_(questions),
      chosen_(std::move(chosen))
{
    connect(menu_, &QMenu::aboutToShow, this, &PortMenu::refresh);
}

void PortMenu::refresh()
{
    menu_->clear();
    // The group is a child of this object, not of the menu, so clear() does not delete it. On the
    // first opening it is null.
    delete group_;
    group_ = new QActionGroup(this);
    const PortChoice current = settings_.port();
    const bool fromEnvironment = current.source == PortSource::Environment;
    const auto entry = [&](const QString& text, const QString& port, bool checked) {
        QAction* action = menu_->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setEnabled(!fromEnvironment);
        group_->addAction(action);
        connect(action, &QAction::triggered, this, [this, port] { choose(port); });
        return action;
    };

    if (fromEnvironment)
        entry(shownName(current.port) + QStringLiteral("  (PELLIDOR_PORT, this run)"), current.port, true)->setEnabled(false);
    entry(kAutomatic, QString(), current.source == PortSource::Automatic);
    menu_->addSeparator();
    const QList<SerialPortEntry> system = ports_->ports();
    // A listed port is checked only when the settings name it, not when the automatic search would
    // find it.
    const auto isCurrent = [&](const QString& port) {
        return current.source == PortSource::Settings && samePort(port, current.port);
    };
    for (const SerialPortEntry& port : system)
        entry(portEntryText(port), port.name, isCurrent(port.name));
    QStringList unlisted = settings_.otherPorts();  // in the order named, so choosing one moves nothing
    if (current.source == PortSource::Settings)
        unlisted.append(current.port);
    // With COM9 both typed by hand and current, it stands in unlisted twice; the second is skipped
    // because shown holds it.
    QStringList shown;
    for (const QString& port : unlisted) {
        const auto same = [&](const QString& other) { return samePort(port, other); };
        if (std::any_of(system.begin(), system.end(), [&](const SerialPortEntry& e) { return same(e.name); }) ||
            std::any_of(shown.begin(), shown.end(), same))
            continue;
        shown << port;
        entry(shownName(port) + QStringLiteral("  (not listed by the system)"), port, isCurrent(port));
    }
    QAction* other = menu_->addAction(kOtherPort);
    other->setEnabled(!fromEnvironment);
    connect(other, &QAction::triggered, this, &PortMenu::askForPort);
}

void PortMenu::choose(const QString& port)
{
    settings_.setPort(port);
    chosen_(settings_.port());
}

void PortMenu::askForPort()
{
    const QString port = questions_.askText(QStringLiteral("Serial port"),
                                            QStringLiteral("The serial port to talk to, such as /dev/ttyUSB1 or COM7:"))
                             .trimmed();
    if (port.isEmpty())
        return;
    // Remembered first, so the name stays in the menu after another port is chosen.
    settings_.addOtherPort(port);
    choose(port);
}

}  // namespace pellidor
