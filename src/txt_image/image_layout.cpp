#include "txt_image/image_layout.h"

namespace pellidor::image_layout {

namespace {

constexpr int kBytesPerLine = 16;

}  // namespace

QString addressLine(quint32 address)
{
    return QStringLiteral("@%1").arg(address, 0, 16);
}

QString dataLines(const QByteArray& bytes, const QString& lineBreak)
{
    QString text;
    for (qsizetype start = 0; start < bytes.size(); start += kBytesPerLine) {
        const QByteArray line = bytes.mid(start, kBytesPerLine);
        QString hex = QString::fromLatin1(line.toHex(' ').toUpper());
        if (line.size() < kBytesPerLine)
            hex += QLatin1Char(' ');
        text += hex + lineBreak;
    }
    return text;
}

}  // namespace pellidor::image_layout
