#include "shell/password_reason.h"

#include "common/quoted_text.h"
#include "txt_image/image_file.h"
#include "txt_image/image_formats.h"
#include "txt_image/image_lines.h"

#include <QFile>

namespace pellidor {

namespace {

const QString kNoPassword = QStringLiteral("Error: Password format is not correct!\n");
const QString kWhichFile = QStringLiteral(
    "choose the password file made for this board's configuration (BSL_Password_<version>.txt, as "
    "\"-----Generate-----\" writes it).");

}  // namespace

QString passwordReason(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString shown = shownLine(path);
    const QByteArray head = file.peek(ImageFile::kHeadSize);
    // An image tells its format by its first bytes; a password file begins with its marker, which
    // the TXT image's row would take for an address line.
    if (!image_line::isPasswordMarker(head)) {
        if (const QString format = formatToldBy(head); !format.isEmpty())
            return QStringLiteral("%1 is an application image (%2), not a password file; %3\n")
                .arg(shown, format, kWhichFile);
    }
    while (!file.atEnd()) {
        if (image_line::isPasswordMarker(file.readLine()))
            return QStringLiteral("The \"@password\" line of %1 is not followed by the 32 bytes of a password; %2\n")
                .arg(shown, kWhichFile);
    }
    return QStringLiteral("%1 has no \"@password\" line, which a password file begins with; %2\n")
        .arg(shown, kWhichFile);
}

void PasswordReasonSink::log(const QString& text, const QString& tag)
{
    to_.log(text, tag);
    if (text == kNoPassword)
        if (const QString reason = passwordReason(passwordFile_); !reason.isEmpty())
            to_.log(reason, reasonTag_);
}

}  // namespace pellidor
