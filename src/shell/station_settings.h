#pragma once
// What the production station's window keeps between runs, in the user's Pellidor.ini
// (common/user_settings.h):
//   [Station] Image1=..., Image2=...   the images, the App2 build's may be empty
//   [Station] Password=...             the password file
//   [Station] Ports=...                the ports as typed; empty: every probe's port
//   [Station] Layout=...               the slot starts of a board in its bootloader, as typed
//   [Station] Confirm=true             the start confirmation after each board (on unless turned off)

#include <QString>

namespace pellidor {

struct StationSettings {
    QString image1;
    QString image2;
    QString password;
    QString ports;
    QString layout;
    bool confirm = true;

    static StationSettings read(const QString& path);  // an INI file; it need not exist
    void write(const QString& path) const;
};

}  // namespace pellidor
