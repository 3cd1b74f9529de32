#pragma once
// A base folder with NUVRA_CMD_FILES and Linker_template, and an output folder, both temporary.

#include "common/line_break.h"
#include "linker/generate_link.h"
#include "support/test_support.h"

#include <QDir>
#include <QMap>
#include <QTemporaryDir>

namespace pellidor::test {

// A device command file: a comment that mentions FLASH, then the memory lines.
inline QByteArray commandFile(const QByteArray& flashLength, const QByteArray& sramLength)
{
    return "/* FLASH holds the update application and both slots */\n"
           "MEMORY\n{\n"
           "    FLASH  (RX)  : origin = 0x00000000, length = " + flashLength + "\n"
           "    SRAM   (RWX) : origin = 0x20000000, length = " + sramLength + "\n}\n";
}

// Templates with every placeholder, some twice, with CR LF line breaks.
inline const QByteArray kAppTemplate =
    "/* <DEVICE> built <DATE> */\r\n"
    "FLASH : origin = <FLASH_START>, length = <FLASH_LEN>\r\n"
    "SRAM  : length = <RAM_LEN> <RAM_LEN>\r\n"
    "<UNKNOWN>\r\n";
inline const QByteArray kHeaderTemplate = "#define APP2 <APP2_FLASH_START>\r\n#define END <FLASH_END>\r\n";

// The text of a file filled from a template: its lines with the platform's line break.
inline QByteArray lines(const QStringList& lines)
{
    return (lines.join(kLineBreak) + kLineBreak).toUtf8();
}

struct LinkerFolders {
    QTemporaryDir base;
    QTemporaryDir output;
    FakeClock clock;

    LinkerFolders()
    {
        QDir(base.path()).mkpath("NUVRA_CMD_FILES");
        QDir(base.path()).mkpath("Linker_template");
        putCommandFile("nuvrap4821", commandFile("0x00020000", "0x00008000"));
        writeFile(basePath("Linker_template/template_App_DRAV.tmpl"), kAppTemplate);
        writeFile(basePath("Linker_template/template_device_header.tmpl"), kHeaderTemplate);
    }

    QString basePath(const QString& relative) const { return QDir(base.path()).filePath(relative); }
    QString outPath(const QString& name) const { return QDir(output.path()).filePath(name); }
    void putCommandFile(const QString& device, const QByteArray& content) const
    {
        writeFile(basePath("NUVRA_CMD_FILES/" + device + ".cmd"), content);
    }

    // Every file of the output folder with its content.
    QMap<QString, QByteArray> outputFiles() const
    {
        QMap<QString, QByteArray> files;
        const QDir dir(output.path());
        for (const QString& name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            files[name] = QFileInfo(dir.filePath(name)).isDir() ? QByteArray("<folder>") : readFile(dir.filePath(name));
        return files;
    }
};

}  // namespace pellidor::test
