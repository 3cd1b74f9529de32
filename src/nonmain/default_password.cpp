/*
 * Reads one settings entry and falls back to the shipped word when it is absent or malformed. The
 * caller gets a word to use either way, and only a malformed entry fills the problem text. The
 * overload without arguments opens the user's settings and hands them to the other.
 */
#include "nonmain/default_password.h"

#include "common/user_settings.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/word_text.h"

#include <QDir>
#include <QSettings>

namespace pellidor {

namespace {

const QString kKey = QStringLiteral("NonMain/DefaultPassword");

}  // namespace

DefaultPassword readDefaultPassword(QSettings& settings)
{
    if (!settings.contains(kKey))
        return {kShippedDefaultPassword, QString()};
    const QString stored = settings.value(kKey).toString();
    if (isWordText(stored))
        return {stored, QString()};
    // The stored text is not repeated: a mistyped password word is still most of the password.
    return {kShippedDefaultPassword,
            QStringLiteral("Error: the default password word in %1 is not 0x and eight hexadecimal digits; "
                           "%2 is used.\n")
                .arg(QDir::toNativeSeparators(settings.fileName()), kShippedDefaultPassword)};
}

DefaultPassword readDefaultPassword()
{
    // Needs a named object, since a temporary cannot bind to the non-const reference.
    QSettings settings = userSettings();
    return readDefaultPassword(settings);
}

QString defaultPasswordSettingsFile()
{
    return userSettings().fileName();
}

}  // namespace pellidor
