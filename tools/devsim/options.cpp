/*
 * Turns command-line arguments into a board description and the program's settings. BoardParser
 * registers the board options with a parser it is given and later lays those that were set over a
 * base configuration, so the program's start and the "in" command understand the same set. The
 * arguments must be parsed between these two steps, because reading asks the parser for its
 * results.
 */
#include "devsim/options.h"

#include "common/error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

namespace devsim {

namespace {

constexpr int kPasswordBytes = 32;

// The prefix is optional, so 0x4000 and 4000 both give 16384. Empty text, a stray character or a
// value beyond 32 bits clears ok and throws, with what naming the option in the message.
quint32 hexNumber(const QString& text, const QString& what)
{
    bool ok = false;
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok)
        throw pellidor::Error(QStringLiteral("%1: not a hexadecimal number: %2").arg(what, text));
    return value;
}

QByteArray passwordFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw pellidor::Error(QStringLiteral("cannot read password file %1: %2").arg(path, file.errorString()));
    // \r\n comes first among the alternatives so that it counts as one line end; split in two, it
    // would put an empty line after the marker and push the second line of digits out of reach.
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // indexOf accepts only a match of the whole line, so the trailing .* is what lets the marker
    // line carry more text.
    const qsizetype marker = lines.indexOf(QRegularExpression(QStringLiteral("^@password.*")));
    QString digits;
    if (marker >= 0)
        digits = lines.mid(marker + 1, 2).join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    // Without a marker the digits stay empty and so does the result; the caller's length check
    // turns that into an error.
    return QByteArray::fromHex(digits.toLatin1());
}

}  // namespace

// Exactly 64 hex digits are taken as the password itself, and any other text as a path. A file
// whose name is 64 hex digits therefore needs a path in front, such as ./.
QByteArray readPassword(const QString& hexOrFile)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QByteArray password = hex.match(hexOrFile).hasMatch() ? QByteArray::fromHex(hexOrFile.toLatin1())
                                                                  : passwordFromFile(hexOrFile);
    // The direct form always gives 32 bytes, so this catches files: no marker, or too few or too
    // many digits. 62 digits, for example, give 31 bytes.
    if (password.size() != kPasswordBytes)
        throw pellidor::Error(QStringLiteral("password %1 does not hold 32 bytes").arg(hexOrFile));
    return password;
}

namespace {

// The options that describe a board, shared by the program and the fixture's "in" command.
class BoardParser {
public:
    // Keeps a reference, so the parser must outlive this object. The option members are declared
    // further down but are initialised before this body runs, so they can be registered here.
    explicit BoardParser(QCommandLineParser& parser) : parser_(parser)
    {
        parser.addOptions({app2Running_, noApp_, bootloader_, app1_, app2_, flashSize_, password_, failBoot_, bootTime_, flash_});
    }

    // An option that is not set leaves the value from base. The switches work one way only: when
    // base already starts in the bootloader or fails to boot, no option here turns that off again.
    BoardOptions read(const DeviceConfig& base = {}) const
    {
        BoardOptions board{base, {}};
        DeviceConfig& config = board.config;
        if (parser_.isSet(app2Running_))
            config.runningSlot = 0x02;
        // Tested after --app2-running, so --no-app wins when both are given.
        if (parser_.isSet(noApp_))
            config.runningSlot = 0x00;
        if (parser_.isSet(bootloader_))
            config.startsIn = Program::Bootloader;
        if (parser_.isSet(app1_))
            config.app1Address = hexNumber(parser_.value(app1_), QStringLiteral("--app1"));
        if (parser_.isSet(app2_))
            config.app2Address = hexNumber(parser_.value(app2_), QStringLiteral("--app2"));
        if (parser_.isSet(flashSize_))
            config.flashSize = hexNumber(parser_.value(flashSize_), QStringLiteral("--flash-size"));
        if (parser_.isSet(password_))
            config.password = readPassword(parser_.value(password_));
        if (parser_.isSet(failBoot_))
            config.newImageFailsToBoot = true;
        if (parser_.isSet(bootTime_)) {
            bool ok = false;
            config.bootMs = parser_.value(bootTime_).toInt(&ok);
            // toInt clears ok for text that is no number or does not fit an int; -5 parses well,
            // so the sign needs its own test.
            if (!ok || config.bootMs < 0)
                throw pellidor::Error(
                    QStringLiteral("--boot-time: not a number of milliseconds: %1").arg(parser_.value(bootTime_)));
        }
        // Comes from the option alone, never from base: without --flash it is empty, so a new
        // board does not take over the file of the one before it.
        board.flashFile = parser_.value(flash_);
        return board;
    }

private:
    QCommandLineParser& parser_;
    const QCommandLineOption app2Running_{QStringLiteral("app2-running"), QStringLiteral("App2 runs instead of App1.")};
    const QCommandLineOption noApp_{QStringLiteral("no-app"), QStringLiteral("No application runs.")};
    const QCommandLineOption bootloader_{QStringLiteral("bootloader"), QStringLiteral("Start in the ROM bootloader.")};
    const QCommandLineOption app1_{QStringLiteral("app1"), QStringLiteral("App1 start address (hex, default 0x4000)."),
                                   QStringLiteral("address")};
    const QCommandLineOption app2_{QStringLiteral("app2"), QStringLiteral("App2 start address (hex, default 0x12000)."),
                                   QStringLiteral("address")};
    const QCommandLineOption flashSize_{QStringLiteral("flash-size"),
                                       QStringLiteral("Flash size in bytes (hex, default 0x20000)."),
                                       QStringLiteral("size")};
    const QCommandLineOption password_{
        QStringLiteral("password"),
        QStringLiteral("Bootloader password: 64 hex digits or a password file (default: the password of "
                       "samples/password.txt)."),
        QStringLiteral("hex|file")};
    const QCommandLineOption failBoot_{
        QStringLiteral("fail-boot"),
        QStringLiteral("A new image fails to boot: after the start packet the slot that ran before runs on.")};
    const QCommandLineOption bootTime_{
        QStringLiteral("boot-time"),
        QStringLiteral("After the start packet the board answers nothing for MS milliseconds while its application "
                       "starts (default 0)."),
        QStringLiteral("MS")};
    const QCommandLineOption flash_{QStringLiteral("flash"),
                                    QStringLiteral("Keep the flash in FILE: its bytes are read when the board comes "
                                                   "(when FILE exists) and written back when it goes or devsim stops, "
                                                   "so a board keeps its applications between runs."),
                                    QStringLiteral("FILE")};
};

}  // namespace

Options parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a NUVRA device on a pseudo-terminal: prints the pty path, then serves until stopped."));
    parser.addHelpOption();
    const BoardParser board(parser);
    const QCommandLineOption pacing(QStringLiteral("pacing"), QStringLiteral("Pace traffic like a 9600-baud line."));
    const QCommandLineOption control(
        QStringLiteral("control"),
        QStringLiteral("Play a fixture whose board comes and goes: read commands from the named pipe PIPE (made when "
                       "missing), one a line: \"out\" takes the board out, \"in\" followed by board options puts a "
                       "new one in (as the board these options describe, changed by the options after \"in\")."),
        QStringLiteral("PIPE"));
    const QCommandLineOption empty(QStringLiteral("empty"),
                                   QStringLiteral("The fixture starts without a board (with --control)."));
    parser.addOptions({pacing, control, empty});
    // process skips the first entry as the program name, which the arguments lack, so one is put
    // in front. On an unknown option it prints the error and ends the program instead of
    // returning.
    parser.process(QStringList{QStringLiteral("devsim")} + arguments);

    Options options;
    // No base is passed, so options that are not given keep the defaults of DeviceConfig.
    const BoardOptions first = board.read();
    options.config = first.config;
    options.flashFile = first.flashFile;
    if (parser.isSet(pacing))
        options.pacing = Pacing::Baud9600;
    options.control = parser.value(control);
    options.empty = parser.isSet(empty);
    if (options.empty && options.control.isEmpty())
        throw pellidor::Error(QStringLiteral("--empty needs --control, or no board could ever come"));
    return options;
}

BoardOptions parseBoardOptions(const QStringList& arguments, const DeviceConfig& base)
{
    // A fresh parser for each call keeps the options of an earlier command from carrying over into
    // this one.
    QCommandLineParser parser;
    const BoardParser board(parser);
    // parse reports a bad option by returning false where process would exit, so a mistyped
    // command ends in an exception the caller can handle. The word "in" fills the place of the
    // program name.
    if (!parser.parse(QStringList{QStringLiteral("in")} + arguments))
        throw pellidor::Error(parser.errorText());
    // parse accepts loose words without complaint. Refusing them catches forgotten dashes: "in
    // no-app" would otherwise put in an unchanged board.
    if (!parser.positionalArguments().isEmpty())
        throw pellidor::Error(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    return board.read(base);
}

}  // namespace devsim
