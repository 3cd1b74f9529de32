#include "download/board_record_file.h"

#include "common/atomic_files.h"
#include "common/error.h"
#include "common/text_file.h"
#include "common/workspace.h"
#include "link/serial_link.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QRegularExpression>
#include <QStorageInfo>

#include <cerrno>

namespace pellidor {

namespace {

const QString kSchema = QStringLiteral("schema");
const QString kBoards = QStringLiteral("boards");
constexpr int kSchemaVersion = 1;
constexpr int kLockWaitMs = 5000;
constexpr qint64 kMaxRecordSize = qint64(1) << 20;  // a record of thousands of boards is far smaller

// The system's text for errno `reason`, else `otherwise`.
QString systemReason(int reason, const QString& otherwise)
{
    return reason != 0 ? qt_error_string(reason) : otherwise;
}

void warn(LogSink& log, const QString& text)
{
    log.log(QStringLiteral("Warning: ") + text + QLatin1Char('\n'), tag::error);
}

}  // namespace

QString defaultBoardRecordPath()
{
    return QDir(userStateFolder()).filePath(QStringLiteral("boards.json"));
}

BoardRecordFile::BoardRecordFile(QString path) : path_(std::move(path)) {}

std::unique_ptr<BoardMemory> BoardRecordFile::forPort(const QString& port, LogSink& problems)
{
    return std::make_unique<RememberedBoard>(*this, boardKey(port), problems);
}

void BoardRecordFile::reportOnce(const QString& text, LogSink& problems)
{
    if (!reported_.exchange(true))
        warn(problems, text);
}

QJsonObject BoardRecordFile::readBoards(LogSink& problems)
{
    if (!QFileInfo::exists(path_))
        return {};
    QByteArray bytes;
    try {
        bytes = readWholeFile(path_, kMaxRecordSize);
    } catch (const Error& failure) {
        reportOnce(QStringLiteral("the recovery record cannot be read (%1); it is ignored.").arg(failure.message()),
                   problems);
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (!document.isObject() || document.object().value(kSchema).toInt() != kSchemaVersion) {
        reportOnce(QStringLiteral("the recovery record %1 does not read (%2); it is ignored.")
                       .arg(QDir::toNativeSeparators(path_),
                            document.isObject() ? QStringLiteral("unknown schema") : parseError.errorString()),
                   problems);
        return {};
    }
    return document.object().value(kBoards).toObject();
}

BoardRecord BoardRecordFile::read(const QString& board, LogSink& problems)
{
    const std::lock_guard guard(mutex_);
    return recordFromJson(readBoards(problems).value(board).toObject());
}

void BoardRecordFile::store(const QString& board, const BoardRecord& record, LogSink& problems)
{
    const std::lock_guard guard(mutex_);
    const QString folder = QFileInfo(path_).absolutePath();
    QLockFile lock(path_ + QStringLiteral(".lock"));
    // Neither the folder nor QLockFile gives a text of its own; the system's reason is still in
    // errno when the folder or the lock file could not be made (a read-only file system, a full disk).
    errno = 0;
    if (!QDir().mkpath(folder))
        throw cannotWrite(systemReason(errno, QStringLiteral("its folder cannot be made")));
    errno = 0;
    if (!lock.tryLock(kLockWaitMs)) {
        const int reason = errno;
        if (lock.error() == QLockFile::LockFailedError)
            throw cannotWrite(QStringLiteral("another program holds it"));
        throw cannotWrite(systemReason(reason, QStorageInfo(folder).bytesAvailable() == 0
                                                   ? QStringLiteral("No space left on device")
                                                   : QStringLiteral("its lock file cannot be made")));
    }
    QJsonObject boards = readBoards(problems);
    const QJsonObject entry = recordToJson(record);
    if (entry.isEmpty())
        boards.remove(board);
    else
        boards.insert(board, entry);
    const QJsonObject document{{kSchema, kSchemaVersion}, {kBoards, boards}};
    try {
        writeAllOrNothing({{path_, QJsonDocument(document).toJson()}});
    } catch (const Error& failure) {
        // The writer names the file; the reason is what follows it.
        static const QRegularExpression reason(QStringLiteral("cannot be written \\((.*)\\)$"));
        const QRegularExpressionMatch match = reason.match(failure.message());
        throw cannotWrite(match.hasMatch() ? match.captured(1) : failure.message());
    }
}

void BoardRecordFile::write(const QString& board, const BoardRecord& record, LogSink& problems)
{
    try {
        store(board, record, problems);
    } catch (const Error& failure) {
        warn(problems, failure.message() + QLatin1Char('.'));
    }
}

Error BoardRecordFile::cannotWrite(const QString& reason) const
{
    return Error(QStringLiteral("cannot write the recovery record %1 (%2)").arg(QDir::toNativeSeparators(path_), reason));
}

}  // namespace pellidor
