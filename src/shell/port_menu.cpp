#include "shell/port_menu.h"

#include <QActionGroup>
#include <QMenu>

namespace pellidor {

namespace {

const QString kAutomatic = QStringLiteral("Automatic (KELTOR probe)");
const QString kRefresh = QStringLiteral("Refresh");

}  // namespace

QString portEntryText(const SerialPortEntry& port)
{
    if (port.description.contains(kProbePortDescription))
        return port.name + QStringLiteral("  (KELTOR probe)");
    if (port.description.isEmpty())
        return port.name;
    return QStringLiteral("%1  (%2)").arg(port.name, port.description);
}

PortMenu::PortMenu(QMenu* menu, std::shared_ptr<const PortLister> ports, WindowSettings& settings,
                   std::function<void(const PortChoice&)> chosen)
    : QObject(menu), menu_(menu), ports_(std::move(ports)), settings_(settings), chosen_(std::move(chosen))
{
    refresh();
}

void PortMenu::refresh()
{
    menu_->clear();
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
        entry(current.port + QStringLiteral("  (PELLIDOR_PORT, this run)"), current.port, true)->setEnabled(false);
    entry(kAutomatic, QString(), current.source == PortSource::Automatic);
    menu_->addSeparator();
    bool listed = false;
    for (const SerialPortEntry& port : ports_->ports()) {
        const bool isCurrent = current.source == PortSource::Settings && samePort(port.name, current.port);
        listed = listed || isCurrent;
        entry(portEntryText(port), port.name, isCurrent);
    }
    if (current.source == PortSource::Settings && !listed)
        entry(current.port + QStringLiteral("  (chosen; not listed by the system)"), current.port, true);
    menu_->addSeparator();
    connect(menu_->addAction(kRefresh), &QAction::triggered, this, &PortMenu::refreshLater);
}

void PortMenu::choose(const QString& port)
{
    settings_.setPort(port);
    chosen_(settings_.port());
    refreshLater();
}

void PortMenu::refreshLater()
{
    // Not while the menu is still busy with the entry that was triggered.
    QMetaObject::invokeMethod(this, &PortMenu::refresh, Qt::QueuedConnection);
}

}  // namespace pellidor
