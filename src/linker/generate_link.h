#pragma once
// Generates the per-slot linker command files and the device header of a device from its linker
// command file and two templates. Everything is read and checked before anything is written, and
// the three files are written all together or not at all.

#include "common/clock.h"

#include <QString>
#include <QStringList>

class Generate_link {
public:
    // Takes the date once: every file generated in this run carries the day the program started.
    explicit Generate_link(const pellidor::Clock& clock);

    QString time_str;  // the start-up date, yyyy-MM-dd

    // Writes <device>_App1.cmd, <device>_App2.cmd and device.h into outputFolder. commandFile
    // ("NUVRA_CMD_FILES/<device>.cmd") and the templates are found under baseFolder (empty: the
    // working directory). Throws pellidor::Error naming the cause; nothing is written then.
    void get_info(const QString& commandFile, const QString& outputFolder, const QString& baseFolder = QString()) const;

    // The device name in a command file path: its file name up to the first dot or blank.
    static QString get_device(const QString& commandFile);

    // Origin and length texts of the first line naming `memory` ("FLASH" or "SRAM") together with
    // ": origin =", or an empty list when no line does. Throws when the file cannot be read or the
    // line is too short.
    static QStringList getAddrLenInFile(const QString& commandFile, const QString& memory);

    // Replaces every occurrence of oldText in the file; each of its lines, the last one too, ends
    // with the platform's line break.
    static void replacetextinFile(const QString& path, const QString& oldText, const QString& newText);
};
