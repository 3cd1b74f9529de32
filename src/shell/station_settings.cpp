/*
 * Copies the station window's choices between a StationSettings value and the [Station] group of
 * an INI file. Both functions spell out the same keys, so a key renamed in one must be renamed in
 * the other, or the saved choice is no longer found.
 */
#include "shell/station_settings.h"

#include <QSettings>

namespace pellidor {

StationSettings StationSettings::read(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Station"));
    StationSettings settings;
    settings.image1 = file.value(QStringLiteral("Image1")).toString();
    settings.image2 = file.value(QStringLiteral("Image2")).toString();
    settings.password = file.value(QStringLiteral("Password")).toString();
    // A value with commas typed into the file by hand reads as a list.
    settings.ports = file.value(QStringLiteral("Ports")).toStringList().join(QStringLiteral(", "));
    // Text saved by write comes back as a one-element list, which join leaves unchanged; a bare
    // a,b typed by hand is two elements and becomes a,b again.
    settings.layout = file.value(QStringLiteral("Layout")).toStringList().join(QLatin1Char(','));
    settings.confirm = file.value(QStringLiteral("Confirm"), true).toBool();
    return settings;
}

void StationSettings::write(const QString& path) const
{
    QSettings file(path, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Station"));
    file.setValue(QStringLiteral("Image1"), image1);
    file.setValue(QStringLiteral("Image2"), image2);
    file.setValue(QStringLiteral("Password"), password);
    file.setValue(QStringLiteral("Ports"), ports);
    file.setValue(QStringLiteral("Layout"), layout);
    file.setValue(QStringLiteral("Confirm"), confirm);
}

}  // namespace pellidor
