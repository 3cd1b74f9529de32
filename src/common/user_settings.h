#pragma once
// The user's settings file Pellidor.ini (INI format, user scope, organisation and application
// "Pellidor"): ~/.config/Pellidor/Pellidor.ini on Linux ($XDG_CONFIG_HOME/Pellidor/Pellidor.ini when
// that is set), %APPDATA%\Pellidor\Pellidor.ini on Windows.

#include <QSettings>

namespace pellidor {

inline QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pellidor"), QStringLiteral("Pellidor"));
}

}  // namespace pellidor
