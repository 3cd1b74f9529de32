#include "download/board_record_file.h"

#include "common/atomic_files.h"
#include "common/error.h"
#include "common/text_file.h"
#include "common/workspace.h"
#include "link/serial_link.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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
constexpr int kAsideNames = 100;  // names tried for a file set aside within one second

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
    // The key is worked out once, here. The handle keeps references to this object and to
    // problems, so both must outlive it.
    return std::make_unique<RememberedBoard>(*this, boardKey(port), problems);
}

void BoardRecordFile::reportOnce(const QString& text, LogSink& problems)
{
    // exchange returns the old value, so only the first caller gets the line, in its own log;
    // later read problems of either kind stay silent.
    if (!reported_.exchange(true))
        warn(problems, text);
}

BoardRecordFile::Content BoardRecordFile::load() const
{
    if (!QFileInfo::exists(path_))
        return {};
    QByteArray bytes;
    try {
        bytes = readWholeFile(path_, kMaxRecordSize);
    } catch (const Error& failure) {
        return {{}, QStringLiteral("the recovery record cannot be read (%1)").arg(failure.message())};
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (!document.isObject() || document.object().value(kSchema).toInt() != kSchemaVersion)
        return {{},
                QStringLiteral("the recovery record %1 does not read (%2)")
                    .arg(QDir::toNativeSeparators(path_),
                         document.isObject() ? QStringLiteral("unknown schema") : parseError.errorString())};
    return {document.object().value(kBoards).toObject(), {}};
}

QString BoardRecordFile::setAside() const
{
    // Renamed, never copied: the file stays whole, or where it was. A rename does not replace a
    // file of the new name, so each try takes the next free one.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString reason;
    for (int n = 1; n <= kAsideNames; ++n) {
        const QString aside = path_ + QStringLiteral(".unreadable-") + stamp +
                              (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        QFile file(path_);
        if (file.rename(aside))
            return aside;
        reason = file.errorString();
        if (!QFileInfo::exists(aside))
            break;  // the name was free: the rename itself failed
    }
    throw cannotWrite(QStringLiteral("it does not read and cannot be set aside: %1").arg(reason));
}

BoardRecord BoardRecordFile::read(const QString& board, LogSink& problems)
{
    const std::lock_guard guard(mutex_);
    const Content content = load();
    if (!content.problem.isEmpty())
        reportOnce(content.problem + QStringLiteral("; it is ignored."), problems);
    return recordFromJson(content.boards.value(board).toObject());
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
    // A file that does not read may still hold what another program, or a newer one, needs: it is
    // set aside before a new one takes its place, never written over.
    Content content = load();
    if (!content.problem.isEmpty()) {
        const QString aside = setAside();
        warn(problems, QStringLiteral("%1; it is set aside as %2, and a new one is written.")
                           .arg(content.problem, QDir::toNativeSeparators(aside)));
    }
    QJsonObject& boards = content.boards;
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
