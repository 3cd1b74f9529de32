#pragma once
// Helpers for the image and packet tests: writing image files and reading packets back.

#include "bootloader/bsl_packet.h"
#include "bootloader/crc32.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace pellidor::test {

// A full data line as application images write it: 16 bytes from first upward, each followed by
// a blank, then the line break (49 characters).
inline QString fullLine(int first)
{
    QString line;
    for (int i = 0; i < 16; ++i)
        line += QStringLiteral("%1 ").arg((first + i) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return line + u'\n';
}

// The bytes that fullLine(first) holds.
inline QByteArray fullLineBytes(int first)
{
    QByteArray bytes;
    for (int i = 0; i < 16; ++i)
        bytes.append(static_cast<char>((first + i) & 0xFF));
    return bytes;
}

// An image at address start: "@start", then count full lines (line k starting with byte 16 k),
// then "q".
inline QString imageText(const QString& start, int count)
{
    QString text = QStringLiteral("@%1\n").arg(start);
    for (int i = 0; i < count; ++i)
        text += fullLine(16 * i);
    return text + QStringLiteral("q\n");
}

// An image written from a pattern, and the bytes it puts in flash.
struct PatternImage {
    QString text;
    QByteArray flash;  // from the start address on, up to the end: 0xFF where no line writes
};

// The image at `start` whose lines the pattern names, one character a line: 'd' a full data line
// (the k-th one holds fullLine(16 k), never all 0xFF), 'b' a blank line of sixteen "FF", 'e' an
// empty line and 's' the short line "FF FF FF" (both filled to sixteen 0xFF), and "@ADDR" an
// address line; blanks in the pattern separate nothing. The end line closes it.
inline PatternImage patternImage(quint32 start, const QString& pattern)
{
    PatternImage image{QStringLiteral("@%1\n").arg(start, 0, 16), {}};
    quint32 at = start;
    int dataLines = 0;
    const auto put = [&](const QByteArray& bytes) {
        const qsizetype offset = at - start;
        if (image.flash.size() < offset + bytes.size())
            image.flash.append(QByteArray(offset + bytes.size() - image.flash.size(), '\xFF'));
        image.flash.replace(offset, bytes.size(), bytes);
        at += static_cast<quint32>(bytes.size());
    };
    for (const QString& word : pattern.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(u'@')) {
            image.text += word + u'\n';
            at = word.mid(1).toUInt(nullptr, 16);
            continue;
        }
        for (const QChar kind : word) {
            if (kind == u'd') {
                image.text += fullLine(16 * dataLines);
                put(fullLineBytes(16 * dataLines++));
                continue;
            }
            image.text += kind == u'b' ? QStringLiteral("FF ").repeated(16) + u'\n'
                          : kind == u'e' ? QStringLiteral("\n")
                                         : QStringLiteral("FF FF FF\n");
            put(QByteArray(16, '\xFF'));
        }
    }
    image.text += QStringLiteral("q\n");
    return image;
}

// Files in a scratch folder that lives as long as the object.
class ScratchFiles {
public:
    QString write(const QString& name, const QByteArray& content) const
    {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QString write(const QString& name, const QString& content) const { return write(name, content.toLatin1()); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

struct ProgramPacket {
    quint32 address = 0;
    QByteArray data;
    bool operator==(const ProgramPacket&) const = default;
};

inline void PrintTo(const ProgramPacket& p, std::ostream* os)
{
    *os << "{0x" << std::hex << p.address << ", " << std::dec << p.data.size() << " bytes}";
}

// Reads a packet back, checking its frame (header, length field, CRC of command and payload).
// Returns the command byte and sets payload.
inline quint8 readFrame(const BslPacket& packet, QByteArray& payload)
{
    EXPECT_GE(packet.size(), 8);
    if (packet.size() < 8)
        return 0;
    EXPECT_EQ(quint8(packet[0]), 0x80);
    const quint16 length = qFromLittleEndian<quint16>(packet.constData() + 1);
    EXPECT_EQ(length, packet.size() - 7);
    const QByteArray body = packet.mid(3, packet.size() - 7);
    EXPECT_EQ(qFromLittleEndian<quint32>(packet.constData() + packet.size() - 4), pellidor::crc32(body));
    payload = body.mid(1);
    return quint8(body[0]);
}

// A program packet's address and data, its frame checked.
inline ProgramPacket readProgram(const BslPacket& packet)
{
    QByteArray payload;
    EXPECT_EQ(readFrame(packet, payload), 0x20);
    if (payload.size() < 4)
        return {};
    return {qFromLittleEndian<quint32>(payload.constData()), payload.mid(4)};
}

}  // namespace pellidor::test
