#include "txt_image/get_files.h"

#include "txt_image/hex_text.h"
#include "txt_image/image_lines.h"
#include "txt_image/image_numbers.h"
#include "txt_image/image_scan.h"
#include "txt_image/password_file.h"

#include <optional>

// Get_files keeps its name outside the namespace; these are the parts of it that it uses.
namespace hex = pellidor::hex;
namespace image_line = pellidor::image_line;
namespace image_scan = pellidor::image_scan;

namespace {

// The file's lines as text, each with "\n" where the file had a line break; a short data line gets
// " FF" bytes (image_scan::fillCount) after its trailing white space, and ends with a line break.
// Blank lines after an end line that run on to the end of the file are no image data, and are
// left out (blankTail).
class ImageLines : public image_scan::Visitor {
public:
    TxtImage lines;
    std::optional<quint32> start;  // when the first line is an address line
    // Where the blank lines begin that follow an end line with nothing but blank lines after them
    // so far; -1 when there are none.
    qsizetype blankTail = -1;

    void address(const image_scan::Line& line, quint32 address) override
    {
        if (line.number == 1)
            start = address;
        blankTail = -1;
        lines.append(text(line));
    }
    void data(const image_scan::Line& line, const quint8*, qsizetype count) override
    {
        // A data line of no bytes is blank: empty, or white space only.
        if (ended_ && count == 0) {
            if (blankTail < 0)
                blankTail = lines.size();
        } else {
            blankTail = -1;
        }
        const qsizetype fill = image_scan::fillCount(line);
        if (fill == 0) {
            lines.append(text(line));
            return;
        }
        lines.append(QString::fromLatin1(hex::trimmedEnd(line.text)) + QStringLiteral(" FF").repeated(fill) + u'\n');
    }
    bool end(const image_scan::Line& line) override
    {
        ended_ = true;
        blankTail = -1;
        lines.append(text(line));
        return true;
    }

private:
    bool ended_ = false;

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

}  // namespace

QByteArray Get_files::get_password(const QString& path)
{
    password1.clear();
    password1 = pellidor::readPasswordFile(path);
    return password1;
}

TxtImage Get_files::get_firmware(const QString& path)
{
    ImageLines read;
    image_scan::scanFile(path, read);
    TxtImage& image = read.lines;
    if (read.blankTail >= 0)
        image.resize(read.blankTail);
    if (image.size() >= 3 && read.start)
        image.insert(2, QStringLiteral("@%1\n").arg(quint64(*read.start) + 16, 0, 16));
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
    pellidor::ImageMeasure measure;
    image_scan::readTxtImageLines(image, measure);
    return pellidor::endText(measure.numbers());
}
