/*
 * Carries out the text commands that change the board. For "in", the new board is built completely
 * before the old one is touched, so a bad option or an unreadable flash file throws with the
 * fixture unchanged. flashFile_ follows the board that is in: "in" replaces it and "out" clears
 * it, each after end has saved the leaving board's flash.
 */
#include "devsim/fixture.h"

#include "common/error.h"
#include "devsim/flash_file.h"
#include "devsim/options.h"

#include <QProcess>

namespace devsim {

namespace {

QString describe(const DeviceConfig& config)
{
    const QString running = config.runningSlot == 0x01   ? QStringLiteral("App1 runs")
                            : config.runningSlot == 0x02 ? QStringLiteral("App2 runs")
                                                         : QStringLiteral("no application runs");
    return QStringLiteral("%1%2; App1 at 0x%3, App2 at 0x%4")
        .arg(running, config.startsIn == Program::Bootloader ? QStringLiteral(", waiting in its bootloader") : QString())
        .arg(config.app1Address, 0, 16)
        .arg(config.app2Address, 0, 16);
}

}  // namespace

QString Fixture::run(const QString& command, Device& device)
{
    // Double quotes keep a file name with spaces together as one word.
    QStringList words = QProcess::splitCommand(command);
    if (words.isEmpty())
        throw pellidor::Error(QStringLiteral("an empty command; \"out\" or \"in [board options]\""));
    const QString verb = words.takeFirst();
    if (verb == QLatin1String("out")) {
        if (!words.isEmpty())
            throw pellidor::Error(QStringLiteral("\"out\" takes nothing after it"));
        if (!device.present())
            return QStringLiteral("no board to take out");
        // The save comes first because end writes only while the board is present and flashFile_
        // still names its file.
        end(device);
        device.takeOut();
        flashFile_.clear();
        return QStringLiteral("board taken out");
    }
    if (verb == QLatin1String("in")) {
        const BoardOptions board = parseBoardOptions(words, product_);
        Device fresh(board.config);
        if (!board.flashFile.isEmpty())
            loadFlash(fresh.flash(), board.flashFile);
        // The board that was in leaves first, with its flash.
        if (device.present())
            end(device);
        // The whole state is replaced, packet count and faults included, while the caller's
        // reference stays valid.
        device = fresh;
        flashFile_ = board.flashFile;
        return QStringLiteral("board put in: ") + describe(board.config);
    }
    throw pellidor::Error(QStringLiteral("unknown command \"%1\"; \"out\" or \"in [board options]\"").arg(verb));
}

void Fixture::end(const Device& device) const
{
    if (device.present() && !flashFile_.isEmpty())
        saveFlash(device.flash(), flashFile_);
}

}  // namespace devsim
