#include "txt_image/get_files.h"

#include "common/error.h"
#include "common/text_file.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_lines.h"
#include "txt_image/image_scan.h"

#include <algorithm>

// Get_files keeps its name outside the namespace; these are the parts of it that it uses.
using pellidor::Error;
namespace hex = pellidor::hex;
namespace image_line = pellidor::image_line;
namespace image_scan = pellidor::image_scan;

namespace {

// A short data line gets " FF" bytes (image_line::fillCount), after its trailing white space,
// and ends with a line break.
void fillShortLine(QString& line)
{
    if (image_line::kind(line) != image_line::Kind::Data)
        return;
    const qsizetype trimmed = hex::trimmedEnd(line).size();
    const qsizetype fill = image_line::fillCount(line.size(), trimmed);
    if (fill == 0)
        return;
    line.truncate(trimmed);
    line += QStringLiteral(" FF").repeated(fill) + u'\n';
}

constexpr qsizetype kPasswordBytes = 32;

// The file's lines as text, each with "\n" where the file had a line break, short data lines filled.
class ImageLines : public image_scan::Visitor {
public:
    TxtImage lines;

    void address(const image_scan::Line& line, quint32) override { lines.append(text(line)); }
    void data(const image_scan::Line& line, const quint8*, qsizetype) override
    {
        lines.append(text(line));
        fillShortLine(lines.last());
    }
    bool end(const image_scan::Line& line) override
    {
        lines.append(text(line));
        return true;
    }

private:
    static QString text(const image_scan::Line& line)
    {
        QString text;
        text.reserve(line.length());
        text.append(QLatin1StringView(line.text));
        if (line.hasBreak)
            text.append(u'\n');
        return text;
    }
};

// What is wrong with a password line that does not read as digit pairs, without a word of what
// the line holds: it is a secret.
QString passwordLineFault(QStringView line, qsizetype badAt)
{
    if (!hex::isDigit(line[badAt].unicode()))
        return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 1);
    if (badAt + 1 == line.size() || hex::isSpace(line[badAt + 1].unicode()))
        return QStringLiteral("the digit at character %1 has no second digit to pair with").arg(badAt + 1);
    return QStringLiteral("character %1 is not a hexadecimal digit").arg(badAt + 2);
}

}  // namespace

QByteArray Get_files::get_password(const QString& path)
{
    password1.clear();
    // One character per byte, as the image reader takes them, where the linker's files are UTF-8
    // text: no byte sequence is lost or merged, and a stray byte is refused as a character.
    const QStringList lines = pellidor::splitLines(QString::fromLatin1(pellidor::readWholeFile(path)));
    bool markerSeen = false;
    int counted = 0;
    qsizetype found = 0;
    for (qsizetype i = 0; i < lines.size() && counted < 2; ++i) {
        const QStringView line = hex::trimmedEnd(lines[i]);
        if (line.startsWith(QLatin1String("@password"))) {
            markerSeen = true;
            continue;
        }
        if (!markerSeen)
            continue;
        ++counted;
        // Bytes past the 32nd are only counted: they make the file's password invalid.
        quint8 bytes[kPasswordBytes];
        const qsizetype room = kPasswordBytes - password1.size();
        const hex::Scan read = hex::digitPairs(line, bytes, room);
        if (!read.ok()) {
            password1.clear();
            throw Error(QStringLiteral("%1 line %2 is not a run of hexadecimal digit pairs: %3")
                            .arg(path)
                            .arg(i + 1)
                            .arg(passwordLineFault(line, read.badAt)));
        }
        password1.append(reinterpret_cast<const char*>(bytes), std::min(read.count, room));
        found += read.count;
    }
    if (found != kPasswordBytes)
        password1.clear();
    return password1;
}

TxtImage Get_files::get_firmware(const QString& path)
{
    ImageLines read;
    image_scan::scanFile(path, read);
    TxtImage& image = read.lines;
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
    return QStringLiteral("0x") + hex::trimmedEnd(QStringView(image.first()).mid(1)).toString();
}

QString Get_files::get_app_end(const TxtImage& image) const
{
    bool endSeen = false;
    quint64 address = 0;
    quint64 highest = 0;
    for (qsizetype i = 0; i < image.size(); ++i) {
        const image_line::Place place{image_line::kTxtImage, i + 1};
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
