#pragma once
// The default password word: the one setting of the program. Every password word of the record
// starts with it. It lives in the user's Pellidor.ini (QSettings, INI format, user scope,
// organisation and application "Pellidor"), key DefaultPassword of group [NonMain]:
//   [NonMain]
//   DefaultPassword=0x7A3D9C15
// When the key is absent the shipped value is used.

#include <QString>

class QSettings;

namespace pellidor {

struct DefaultPassword {
    QString word;     // the value to use: the stored word text, or the shipped value
    QString problem;  // empty, or a log line (ending in a line break) saying why the stored value was refused
};

// Reads the setting from settings.
DefaultPassword readDefaultPassword(QSettings& settings);

// Reads the setting from the user's Pellidor.ini.
DefaultPassword readDefaultPassword();

// The path of the user's Pellidor.ini.
QString defaultPasswordSettingsFile();

}  // namespace pellidor
