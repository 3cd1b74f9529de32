/*
 * Writes trace lines and keeps the first failure. The mutex guards failure_, not the writing, so
 * writeLine() belongs to one thread while failure() may be called from another.
 */
#include "cli/trace_file.h"

namespace pellidor::cli {

QString TraceFile::open()
{
    return file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ? QString() : file_.errorString();
}

void TraceFile::writeLine(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const bool written = file_.write(bytes) == bytes.size() && file_.flush();
    if (written)
        return;
    std::lock_guard lock(mutex_);
    // Later failures do not replace the first reason.
    if (failure_.isEmpty())
        failure_ = QStringLiteral("cannot write trace file %1: %2").arg(file_.fileName(), file_.errorString());
}

QString TraceFile::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

}  // namespace pellidor::cli
