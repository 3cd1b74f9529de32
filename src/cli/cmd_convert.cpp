// pellidor-cli convert: an application image in any format the program reads, written in another:
// a TXT image, Intel HEX, S-record, raw binary, or a C header of its blocks. The file is written
// all or nothing (common/atomic_files.h), or to stdout with --output -.
#include "cli/arguments.h"
#include "cli/binary_address.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "common/atomic_files.h"
#include "common/error.h"
#include "common/same_file.h"
#include "txt_image/c_header.h"
#include "txt_image/image_contents.h"
#include "txt_image/image_conversion.h"
#include "txt_image/raw_binary.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace pellidor::cli {

namespace {

const QString kName = QStringLiteral("convert");

// The file name an output takes beside its input when --output is not given.
QString defaultOutput(const QString& input, OutputFormat to)
{
    // Indexed by the numeric value of OutputFormat, so the order must match the enumerators, and a
    // new format needs its suffix here or the lookup reads past the end.
    static const char* const kSuffixes[] = {"txt", "hex", "srec", "bin", "h"};
    const QFileInfo info(input);
    // Only the last extension is replaced: "app.v2.hex" converted to bin gives "app.v2.bin". A
    // name such as ".hex" has no base before its dot, so it is kept whole and gives ".hex.bin".
    const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + QLatin1Char('.') + QLatin1String(kSuffixes[int(to)]));
}

// A write that fails (a full disk, a pipe closed early) is reported once, as every lost output is,
// when the command ends (cli/output_check.h).
void writeToStdout(const QByteArray& content)
{
    std::fwrite(content.constData(), 1, size_t(content.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

// Checks the whole command line before it reads the image, so a usage error returns 2 with nothing
// read or written. Reading, converting and writing then run inside reportFailures, whose result
// decides between status 0 and 1.
int convert(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Converts an application image into another format. IN may be a TXT image, Intel HEX, S-record or ELF "
        "(told by its content), or raw binary with --address. The output is written whole or not at all.\n"
        "Exit status: 0 written, 1 failed (nothing written), 2 usage error."));
    const QCommandLineOption toOption(
        QStringLiteral("to"),
        QStringLiteral("The output format: txt (a TXT image laid out as application images are), hex (Intel HEX), "
                       "srec (S-record), bin (raw binary: the gaps between blocks filled with 0xFF) or header (a C "
                       "header of the blocks as a download writes them, their size and CRC-32)."),
        QStringLiteral("FORMAT"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("The file to write (replaced); - for the standard output. Default: IN's name with the "
                       "format's suffix (.txt, .hex, .srec, .bin, .h)."),
        QStringLiteral("OUT"));
    const QCommandLineOption addressOption =
        binaryAddressOption(QStringLiteral("Read IN as raw binary whose first byte goes at ADDR (0x12000)."));
    const QCommandLineOption nameOption(
        QStringLiteral("name"),
        QStringLiteral("The image's name in a header's tables and macros (a C name) or in an S-record's S0 "
                       "header. Default: IN's file name."),
        QStringLiteral("NAME"));
    parser.addOptions({toOption, outputOption, addressOption, nameOption});
    parser.addPositionalArgument(QStringLiteral("IN"), QStringLiteral("The image to convert."));
    // Positional arguments are allowed because IN is one; their number is checked just below. A
    // value here means that the help was printed or an error was reported, and the command ends
    // with that status.
    if (const auto done = parseArguments(parser, kName, args, true))
        return *done;
    const QStringList positional = parser.positionalArguments();
    // With two or more arguments the first is taken as IN and the message names the second, the
    // first one too many.
    if (positional.size() != 1)
        return usageError(parser, kName,
                          positional.isEmpty() ? QStringLiteral("convert needs the image IN")
                                               : QStringLiteral("unexpected argument '%1'").arg(positional[1]));
    const QString input = positional[0];
    if (!parser.isSet(toOption))
        return usageError(parser, kName,
                          QStringLiteral("convert needs --to %1").arg(outputFormatNames().join(u'|')));
    const std::optional<OutputFormat> to = outputFormatNamed(parser.value(toOption));
    if (!to)
        return usageError(parser, kName,
                          QStringLiteral("unknown format '%1' for --to (%2)")
                              .arg(parser.value(toOption), outputFormatNames().join(QStringLiteral(", "))));
    // An absent option passes this check with no address, and IN is then read by its content.
    const BinaryAddress given = binaryAddress(parser, addressOption);
    if (!given.valid)
        return usageError(parser, kName, binaryAddressProblem());
    const std::optional<quint32> address = given.address;
    // The default comes from the input's file name and is set for all formats, since convertImage
    // takes a name in any case; --name replaces it where the format has a place for it.
    QString name = headerNameFromFile(input);
    if (parser.isSet(nameOption)) {
        if (*to != OutputFormat::Header && *to != OutputFormat::SRecord)
            return usageError(parser, kName, QStringLiteral("--name goes with --to header or --to srec"));
        name = parser.value(nameOption);
        // The C name rule applies to headers alone, because there the name becomes part of
        // identifiers; for an S-record the text is passed on unchecked here.
        if (*to == OutputFormat::Header && !isHeaderName(name))
            return usageError(parser, kName,
                              QStringLiteral("--name '%1' is not a C name (a letter or _, then letters, digits and _)")
                                  .arg(name));
    }
    // Without --output the value is empty and so never equals "-": the standard output has to be
    // asked for.
    const bool toStdout = parser.value(outputOption) == QLatin1String("-");
    QString output = parser.isSet(outputOption) ? parser.value(outputOption) : defaultOutput(input, *to);
    // Catches --output "" given explicitly; a default output is never empty, as it ends with a
    // suffix.
    if (output.isEmpty())
        return usageError(parser, kName, QStringLiteral("--output needs a file; \"\" names none"));
    // Tests the default name only: app.hex with --to hex would give app.hex again and replace the
    // input unasked. An --output that names the input is taken as intended.
    if (!parser.isSet(outputOption) && sameFile(output, input))
        return usageError(parser, kName,
                          QStringLiteral("the output would replace %1; give --output OUT").arg(input));

    // With the image on stdout, every line of the log goes to stderr.
    Console logConsole(stderr, stderr);
    ConsoleSink sink(toStdout ? logConsole : Console::standard(), {},
                     quiet(parser) ? ConsoleSink::Mode::Quiet : ConsoleSink::Mode::Normal);
    // The steps depend on their order: a throw from one skips the rest, so an image that cannot be
    // read or converted never reaches the write, and an existing output file is left as it was.
    const bool done = reportFailures(sink, tag::error, [&] {
        // Comes before the read, because with an address the next line takes IN as raw binary
        // whatever its content; a HEX file's text would otherwise be converted as if it were the
        // image's bytes.
        checkBinaryAddressUsed({input}, address);
        const ImageContents image = readImageContents(address ? binaryImage(input, *address) : ImageSource(input));
        sink.log(outlineLine(image.outline) + QLatin1Char('\n'), tag::normal);
        // The whole output is built in memory first, so either way of writing starts with finished
        // content.
        const Conversion conversion = convertImage(image.blocks, *to, name, input);
        if (toStdout)
            writeToStdout(conversion.content);
        else
            writeAllOrNothing({{output, conversion.content}});
        if (!conversion.note.isEmpty())
            sink.log(conversion.note + QLatin1Char('\n'), tag::normal);
        // Logged after the write, so the line cannot appear when writing the file threw. The
        // standard output has no file name to tell.
        if (!toStdout)
            sink.log(QStringLiteral("Wrote %1.\n").arg(output), tag::pass);
    });
    sink.finish();
    return done ? 0 : 1;
}

}  // namespace pellidor::cli
