#include "devsim/options.h"

#include "common/error.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

namespace devsim {

namespace {

constexpr int kPasswordBytes = 32;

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
    const QStringList lines = QString::fromLatin1(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    const qsizetype marker = lines.indexOf(QRegularExpression(QStringLiteral("^@password.*")));
    QString digits;
    if (marker >= 0)
        digits = lines.mid(marker + 1, 2).join(QString()).remove(QRegularExpression(QStringLiteral("\\s")));
    return QByteArray::fromHex(digits.toLatin1());
}

}  // namespace

QByteArray readPassword(const QString& hexOrFile)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    const QByteArray password = hex.match(hexOrFile).hasMatch() ? QByteArray::fromHex(hexOrFile.toLatin1())
                                                                  : passwordFromFile(hexOrFile);
    if (password.size() != kPasswordBytes)
        throw pellidor::Error(QStringLiteral("password %1 does not hold 32 bytes").arg(hexOrFile));
    return password;
}

Options parseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a NUVRA device on a pseudo-terminal: prints the pty path, then serves until stopped."));
    parser.addHelpOption();
    const QCommandLineOption app2Running(QStringLiteral("app2-running"), QStringLiteral("App2 runs instead of App1."));
    const QCommandLineOption noApp(QStringLiteral("no-app"), QStringLiteral("No application runs."));
    const QCommandLineOption bootloader(QStringLiteral("bootloader"), QStringLiteral("Start in the ROM bootloader."));
    const QCommandLineOption app1(QStringLiteral("app1"), QStringLiteral("App1 start address (hex, default 0x4000)."), QStringLiteral("address"));
    const QCommandLineOption app2(QStringLiteral("app2"), QStringLiteral("App2 start address (hex, default 0x12000)."), QStringLiteral("address"));
    const QCommandLineOption flashSize(QStringLiteral("flash-size"), QStringLiteral("Flash size in bytes (hex, default 0x20000)."), QStringLiteral("size"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Bootloader password: 64 hex digits or a password file (default: the password of samples/password.txt)."), QStringLiteral("hex|file"));
    const QCommandLineOption pacing(QStringLiteral("pacing"), QStringLiteral("Pace traffic like a 9600-baud line."));
    const QCommandLineOption failBoot(QStringLiteral("fail-boot"), QStringLiteral("A new image fails to boot: after the start packet the slot that ran before runs on."));
    const QCommandLineOption flash(QStringLiteral("flash"),
                                   QStringLiteral("Keep the flash in FILE: its bytes are read at the start (when FILE "
                                                  "exists) and written back when devsim stops, so a board keeps its "
                                                  "applications between runs."),
                                   QStringLiteral("FILE"));
    parser.addOptions({app2Running, noApp, bootloader, app1, app2, flashSize, password, pacing, failBoot, flash});
    parser.process(QStringList{QStringLiteral("devsim")} + arguments);

    Options options;
    if (parser.isSet(app2Running))
        options.config.runningSlot = 0x02;
    if (parser.isSet(noApp))
        options.config.runningSlot = 0x00;
    if (parser.isSet(bootloader))
        options.config.startsIn = Program::Bootloader;
    if (parser.isSet(app1))
        options.config.app1Address = hexNumber(parser.value(app1), QStringLiteral("--app1"));
    if (parser.isSet(app2))
        options.config.app2Address = hexNumber(parser.value(app2), QStringLiteral("--app2"));
    if (parser.isSet(flashSize))
        options.config.flashSize = hexNumber(parser.value(flashSize), QStringLiteral("--flash-size"));
    if (parser.isSet(password))
        options.config.password = readPassword(parser.value(password));
    if (parser.isSet(pacing))
        options.pacing = Pacing::Baud9600;
    if (parser.isSet(failBoot))
        options.config.newImageFailsToBoot = true;
    options.flashFile = parser.value(flash);
    return options;
}

}  // namespace devsim
