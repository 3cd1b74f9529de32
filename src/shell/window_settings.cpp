/*
 * Reads and writes the main window's choices straight through to the INI file at path_. No value
 * is held in memory: each call opens its own short-lived QSettings, whose destruction saves what
 * was set. The port choice goes through choosePort and storePortChoice, the other choices through
 * the keys defined here, with the default given at the read.
 */
#include "shell/window_settings.h"

#include <QSettings>

namespace pellidor {

namespace {

QString folderKey(FileEntry entry)
{
    // Any entry other than image shares the password key, so a new FileEntry needs its own branch
    // here.
    return entry == FileEntry::image ? QStringLiteral("Folders/Image") : QStringLiteral("Folders/Password");
}

const QString kOtherPortsKey = QStringLiteral("Serial/OtherPorts");
const qsizetype kOtherPortsKept = 4;
const QString kConfirmKey = QStringLiteral("Download/Confirm");
const QString kSkipBlankKey = QStringLiteral("Download/SkipBlank");

}  // namespace

WindowSettings::WindowSettings(QString path) : path_(std::move(path)) {}

PortChoice WindowSettings::port() const
{
    return choosePort(QSettings(path_, QSettings::IniFormat));
}

void WindowSettings::setPort(const QString& port)
{
    QSettings settings(path_, QSettings::IniFormat);
    storePortChoice(settings, port);
}

QStringList WindowSettings::otherPorts() const
{
    return QSettings(path_, QSettings::IniFormat).value(kOtherPortsKey).toStringList();
}

void WindowSettings::addOtherPort(const QString& port)
{
    QStringList ports = otherPorts();
    ports.removeAll(port);
    // Removing the port before putting it in front keeps the list free of duplicates. With A, B,
    // C, D stored, adding C gives C, A, B, D, while adding E gives E, A, B, C and drops D.
    ports.prepend(port);
    QSettings(path_, QSettings::IniFormat).setValue(kOtherPortsKey, ports.mid(0, kOtherPortsKept));
}

QString WindowSettings::lastFolder(FileEntry entry) const
{
    return QSettings(path_, QSettings::IniFormat).value(folderKey(entry)).toString();
}

void WindowSettings::setLastFolder(FileEntry entry, const QString& folder)
{
    QSettings(path_, QSettings::IniFormat).setValue(folderKey(entry), folder);
}

bool WindowSettings::confirmsStart() const
{
    return QSettings(path_, QSettings::IniFormat).value(kConfirmKey, true).toBool();
}

void WindowSettings::setConfirmsStart(bool on)
{
    QSettings(path_, QSettings::IniFormat).setValue(kConfirmKey, on);
}

bool WindowSettings::skipsBlank() const
{
    return QSettings(path_, QSettings::IniFormat).value(kSkipBlankKey, false).toBool();
}

void WindowSettings::setSkipsBlank(bool on)
{
    QSettings(path_, QSettings::IniFormat).setValue(kSkipBlankKey, on);
}

}  // namespace pellidor
