#pragma once
// What the main window keeps between runs, in the user's Pellidor.ini (common/user_settings.h):
//   [Serial]   Port=...            the port chosen in the menu (link/port_choice.h)
//   [Serial]   OtherPorts=...      ports named by hand under "Other port...", the latest first
//   [Folders]  Image=..., Password=...   the folder of the last file chosen for each entry
//   [Download] Confirm=false       the start confirmation after a download turned off
//   [Download] SkipBlank=true      blank lines of an image not sent (bootloader/packet_cutter.h)
// Each call reads or writes the file at once, so two windows of the program see each other's
// choices the next time they look.

#include "shell/port_setting.h"

#include <QString>
#include <QStringList>

namespace pellidor {

// The two file entries of the download controls.
enum class FileEntry { image, password };

class WindowSettings {
public:
    explicit WindowSettings(QString path);  // an INI file; it need not exist
    const QString& path() const { return path_; }

    PortChoice port() const;
    void setPort(const QString& port);  // empty text: the automatic search

    // The ports named by hand, the latest first, at most four; naming one again moves it first.
    QStringList otherPorts() const;
    void addOtherPort(const QString& port);

    // The folder of the last file chosen for the entry, or empty text when none was chosen yet.
    QString lastFolder(FileEntry entry) const;
    void setLastFolder(FileEntry entry, const QString& folder);

    // Whether a finished download is followed by the start confirmation (on unless turned off).
    bool confirmsStart() const;
    void setConfirmsStart(bool on);

    // Whether an image chosen from now on leaves its blank lines (all 0xFF) out of the program
    // packets, relying on the erase to leave them reading 0xFF (off unless turned on).
    bool skipsBlank() const;
    void setSkipsBlank(bool on);

private:
    QString path_;
};

}  // namespace pellidor
