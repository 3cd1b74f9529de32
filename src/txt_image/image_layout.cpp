/*
 * Writes address lines and data lines as text; both data layouts share one loop and differ only in
 * whether a full line ends with a blank.
 */
#include "txt_image/image_layout.h"

namespace pellidor::image_layout {

namespace {

constexpr int kBytesPerLine = 16;

// With blankAfterFull, a full line too ends with the blank after its last byte.
QString lines(const QByteArray& bytes, const QString& lineBreak, bool blankAfterFull)
{
    QString text;
    for (qsizetype start = 0; start < bytes.size(); start += kBytesPerLine) {
        const QByteArray line = bytes.mid(start, kBytesPerLine);
        QString hex = QString::fromLatin1(line.toHex(' ').toUpper());
        // toHex puts blanks only between bytes: 16 bytes make 47 characters, 48 with this blank.
        // Three bytes always end with it: "01 02 03 ".
        if (line.size() < kBytesPerLine || blankAfterFull)
            hex += QLatin1Char(' ');
        text += hex + lineBreak;
    }
    return text;
}

}  // namespace

QString addressLine(quint32 address)
{
    // No padding: 0x1000 gives "@1000" and 0 gives "@0".
    return QStringLiteral("@%1").arg(address, 0, 16);
}

QString dataLines(const QByteArray& bytes, const QString& lineBreak)
{
    return lines(bytes, lineBreak, false);
}

QString applicationDataLines(const QByteArray& bytes, const QString& lineBreak)
{
    return lines(bytes, lineBreak, true);
}

}  // namespace pellidor::image_layout
