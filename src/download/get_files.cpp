/*
 * Turns password files into bytes and TXT images into checked lines, using the line parsers in
 * image_lines and hex_text. get_firmware pads and checks a whole image; get_app_start and
 * get_app_end read the address range out of such lines and change nothing. get_password also keeps
 * its result in password1, which stays empty after a failure.
 */
#include "download/get_files.h"

#include "common/error.h"
#include "download/hex_text.h"
#include "download/image_lines.h"
#include "download/text_lines.h"

#include <algorithm>

using namespace pellidor;

namespace {

// A full data line: 16 bytes, each followed by a blank, and the line break.
constexpr qsizetype kFullLineLength = 49;

// A short data line gets " FF" bytes until it reaches 16 bytes (48 characters); an empty line
// becomes a blank followed by sixteen "FF" bytes.
void fillShortLine(QString& line)
{
    if (image_line::kind(line) != image_line::Kind::Data || line.size() == kFullLineLength)
        return;
    // Each pass replaces the trailing white space by " FF" and a line break: "00 01" has 5
    // characters, and 14 passes bring it to 47 plus the break, which is 16 bytes.
    while (line.size() < kFullLineLength - 1) {
        line.truncate(trimmedEnd(line).size());
        line += QStringLiteral(" FF\n");
    }
}

const QString kImage = QStringLiteral("image");

}  // namespace

QByteArray Get_files::get_password(const QString& path)
{
    password1.clear();
    const QStringList lines = readLines(path);
    bool markerSeen = false;
    int counted = 0;
    for (qsizetype i = 0; i < lines.size() && counted < 2; ++i) {
        const QStringView line = trimmedEnd(lines[i]);
        if (line.startsWith(QLatin1String("@password"))) {
            markerSeen = true;
            continue;
        }
        if (!markerSeen)
            continue;
        // An empty line after the marker also counts as one of the two, adding no bytes.
        ++counted;
        const auto bytes = hex::digitPairs(line);
        if (!bytes) {
            password1.clear();
            throw Error(QStringLiteral("%1 line %2: \"%3\" is not a run of hexadecimal digit pairs")
                            .arg(path)
                            .arg(i + 1)
                            .arg(line.toString()));
        }
        password1 += *bytes;
    }
    // Any total but 32 bytes, such as 16 from a lone line, gives an empty result and no error.
    if (password1.size() != 32)
        password1.clear();
    return password1;
}

TxtImage Get_files::get_firmware(const QString& path)
{
    TxtImage image = readLines(path);
    for (QString& line : image)
        fillShortLine(line);
    // Checked before the insertion below, so the line numbers in errors match the file.
    image_line::checkAll(image, path);
    // With "@12000" as first line, "@12010" becomes the third.
    if (image.size() >= 3 && image_line::kind(image.first()) == image_line::Kind::Address) {
        const quint64 start = image_line::address(image.first(), {path, 1});
        image.insert(2, QStringLiteral("@%1\n").arg(start + 16, 0, 16));
    }
    return image;
}

QString Get_files::get_app_start(const TxtImage& image) const
{
    if (image.isEmpty() || image_line::kind(image.first()) != image_line::Kind::Address)
        return QString();
    return QStringLiteral("0x") + trimmedEnd(QStringView(image.first()).mid(1)).toString();
}

// The end is exclusive: two lines of 16 bytes after "@12000" give "0x12020". Address lines may go
// down as well as up, so the highest address reached by data counts. Without an end line the
// result is empty text.
QString Get_files::get_app_end(const TxtImage& image) const
{
    bool endSeen = false;
    quint64 address = 0;
    quint64 highest = 0;
    for (qsizetype i = 0; i < image.size(); ++i) {
        const image_line::Place place{kImage, i + 1};
        switch (image_line::kind(image[i])) {
        case image_line::Kind::Address:
            address = image_line::address(image[i], place);
            if (i == 0)
                highest = address;
            break;
        case image_line::Kind::Data: {
            const qsizetype count = image_line::byteCount(image[i], place);
            address += static_cast<quint64>(count);
            if (count > 0)
                highest = std::max(highest, address);
            break;
        }
        case image_line::Kind::End:
            endSeen = true;
            break;
        }
    }
    if (!endSeen)
        return QString();
    return QStringLiteral("0x%1").arg(highest, 0, 16);
}
