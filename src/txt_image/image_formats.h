#pragma once
// The image formats the program reads, told apart by the file's content, never by its name: the one
// table of readers. Each reader hands its image on as the lines of the TXT image of the same bytes
// (txt_image/image_sink.h), so every format is measured, checked and cut into packets alike.
//
// A new format is one reader and one row here: a function that tells the format from the file's
// first bytes, and one that reads the whole file into a FirmwareOrder (a format of blocks of bytes
// through txt_image/block_lines.h), throwing Error that names the file and the line, record or
// segment. The TXT image comes last: it takes every file that no other format claims, and refuses
// what is not an image with its first bad line quoted.

#include "txt_image/image_fault.h"
#include "txt_image/image_sink.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <span>

namespace pellidor {

class ImageFile;  // txt_image/image_file.h: the file opened, its first bytes read ahead

struct ImageFormat {
    const char* name;  // as messages name it: "TXT image"
    // Whether a file whose first bytes are `head` (ImageFile::head) bears this format's mark.
    bool (*recognizes)(QByteArrayView head);
    // Whether the format is text: its mark counts only in a head that reads as text (readsAsText),
    // so that a binary whose first byte happens to be "@", ":" or "S" is no image of it.
    bool text;
    // Reads the whole file from its first byte, handing its lines on in file order.
    void (*read)(ImageFile& file, FirmwareOrder& out);
};

// The TXT image's name, as its row gives it.
inline constexpr const char* kTxtImageFormat = "TXT image";

// Every format, in the order they are asked; the TXT image last.
std::span<const ImageFormat> imageFormats();

// Whether a file's first bytes read as text: printable ASCII, tabs and line breaks (CR, LF) only.
bool readsAsText(QByteArrayView head);

// The format of a file that begins with `head`: the one it tells, else the TXT image, whose reader
// refuses a file that is none with its first line quoted.
const ImageFormat& formatOf(QByteArrayView head);

// The name of the format that a file beginning with `head` tells by a mark of its own ("Intel HEX
// image"; "TXT image" for one that begins with "@"), a text format's only when the head reads as
// text; empty when it tells none, as raw binary does.
QString formatToldBy(QByteArrayView head);


// An image to read: a file, by its path, or what a function hands on. It is read whole at each
// reading and handed on as get_firmware delivers the lines of the TXT image of the same bytes.
class ImageSource {
public:
    // The image file at path, read in its format (a path is an image source wherever one is asked
    // for).
    ImageSource(const QString& path);  // NOLINT(google-explicit-constructor)
    ImageSource(const char*) = delete;
    // An image that `read` hands on at each reading, named `name` in refusals: a format read with
    // settings of its own ("binary image", txt_image/raw_binary.h), or blocks of bytes made by a
    // program ("image").
    ImageSource(const QString& name, std::function<void(FirmwareOrder&)> read);
    ImageSource(const QString& name, const QString& format, std::function<void(FirmwareOrder&)> read);

    // The name refusals give it: its path.
    const QString& name() const { return path_; }
    // Whether it can be read again: a regular file can; a pipe or a device gives its bytes once.
    bool readsAgain() const;
    // The size of the file where it is known, else 0: what to expect, not a limit.
    qint64 sizeHint() const;

    // Reads it once, handing its lines on to sink, and returns its format's name ("Intel HEX
    // image"). Throws Error naming the file and the line, record or segment when the file cannot
    // be read or is not an image. A format of blocks hands its pieces on in `order`
    // (txt_image/image_sink.h): AsRead throws PiecesOutOfOrder for a file whose pieces come out of
    // address order (readInAddressOrder reads it again, Sorted).
    QString read(ImageSink& sink, PieceOrder order) const;

    // How a refusal names a line of the TXT image that reading it in `format` (what read()
    // returned) handed on, numbered as get_firmware numbers them (txt_image/image_fault.h): in a
    // TXT image file, the file's own line ("app.txt line 4"), the address line inserted after the
    // first data line named by the file's line that it stands before (3), the lines after it one
    // less than their number; in another format, whose lines are not the file's, the file alone.
    LinePlace linePlace(const QString& format) const;

private:
    QString path_;
    QString format_;
    std::function<void(FirmwareOrder&)> read_;
};

// Reads an image with `attempt(order)`, which reads it once (ImageSource::read in that order) into
// sinks of its own and returns what it made of it: first AsRead, memory bounded whatever the file's
// size, and only when the file's pieces come out of address order again, Sorted. An image that
// gives its bytes once (a pipe) is read Sorted at once.
template <class Attempt>
auto readInAddressOrder(const ImageSource& image, Attempt&& attempt) -> decltype(attempt(PieceOrder::AsRead))
{
    if (!image.readsAgain())
        return attempt(PieceOrder::Sorted);
    try {
        return attempt(PieceOrder::AsRead);
    } catch (const PiecesOutOfOrder&) {
        return attempt(PieceOrder::Sorted);
    }
}

}  // namespace pellidor
