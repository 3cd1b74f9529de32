#pragma once
// Lays out the record as the device's two non-main flash structures, each closed by its CRC-32,
// and writes the non-main image and the bootloader password file.
//
// BCR at 0x41C00000: 23 words and the CRC of their 92 bytes (96 bytes).
// BSL at 0x41C00100: 21 words and the CRC of their 84 bytes (88 bytes).
// Every word is stored least significant byte first; the words come in the order of configWords().

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"

#include <QByteArray>
#include <QString>

namespace pellidor {

struct NonMainStructures {
    QByteArray bcr;
    QByteArray bsl;
    // The bootloader password: the eight BSLPW words, BSL bytes 0x10 to 0x2F.
    QByteArray password() const { return bsl.mid(0x10, 32); }
};

// Throws Error naming the word when a word is no word text.
NonMainStructures buildStructures(const NonMainConfig& config);

// The files' contents, with the platform's line break.
QByteArray imageFileContent(const NonMainStructures& structures);
QByteArray passwordFileContent(const NonMainStructures& structures);

QString imageFileName(const QString& version);     // Non_main_flash_firmware_<version>.txt
QString passwordFileName(const QString& version);  // BSL_Password_<version>.txt
// The version a non-main image's file name carries: <version> of Non_main_flash_firmware_<version>.txt,
// else the name without its extension.
QString versionOfImageFile(const QString& path);

// Stores version as the configuration version and writes both files into outputFolder, which must
// exist, all or nothing; then logs the two "-----Generate ...-----" lines with the tag "pass_s".
// Throws Error (nothing written, nothing logged) for a word that is no word text, a version holding
// a path separator or "..", a missing folder or a file that cannot be written.
void generateNonMainFiles(NonMainConfig& config, const QString& version, const QString& outputFolder, LogSink& log);

}  // namespace pellidor
