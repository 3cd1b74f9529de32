/*
 * Changes process-wide state for a test, moves whole files in and out, and plays the user's part
 * in dialogs. The scoped classes save the old state when made and put it back when destroyed, so
 * nested ones must end in reverse order. The scripted dialogs record what they were asked, then
 * take answers from the front of their queues.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace pellidor::test {

QString readAndClose(std::FILE* file)
{
    // A stream just written to must be repositioned before it is read; this also starts the
    // reading at its first byte.
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, static_cast<qsizetype>(n));
    std::fclose(file);
    return QString::fromUtf8(bytes);
}

WorkingDirectory::WorkingDirectory(const QString& dir) : old_(QDir::currentPath())
{
    QDir::setCurrent(dir);
}

WorkingDirectory::~WorkingDirectory()
{
    QDir::setCurrent(old_);
}

// had_ tells an unset variable from one set to empty text, so the destructor can restore either.
// Only the pointer name is kept, so its text must outlive the object.
ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Marks the test as failed without ending it; the caller goes on with empty bytes.
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

namespace {
QString take(std::deque<QString>& answers)
{
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

QString ScriptedFileChooser::openFile(const QString& title, const QString& initialFolder,
                                      const QList<FileFilter>& chooserFilters)
{
    titles << title;
    QString shown = initialFolder;
    for (const FileFilter& filter : chooserFilters)
        shown += '|' + filter.name + '|' + filter.pattern;
    filters << shown;
    return take(files);
}

QString ScriptedFileChooser::chooseFolder(const QString& title)
{
    titles << title;
    return take(folders);
}

bool ScriptedQuestions::dismissedWhileOpen()
{
    open_ = true;
    // Cleared for each question, so that an earlier dismissal cannot cancel this one.
    dismissedNow_ = false;
    if (whileOpen)
        whileOpen();
    open_ = false;
    return dismissedNow_;
}

bool ScriptedQuestions::ask(const QString&, const QString& question, const QString&)
{
    asked.append(question);
    // Runs before the queue is looked at, so whileOpen may still add the answer. A dismissed
    // question uses up its answer too: with true, false queued, dismissing the first leaves false
    // for the second.
    const bool dismissedMeanwhile = dismissedWhileOpen();
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return !dismissedMeanwhile && answer;
}

QString ScriptedQuestions::askText(const QString&, const QString& label)
{
    asked.append(label);
    const bool dismissedMeanwhile = dismissedWhileOpen();
    if (texts.empty())
        return {};
    const QString text = texts.front();
    texts.pop_front();
    return dismissedMeanwhile ? QString() : text;
}

void ScriptedQuestions::dismiss()
{
    // With no question open, nothing is counted or cancelled.
    if (!open_)
        return;
    dismissedNow_ = true;
    ++dismissed;
}

}  // namespace pellidor::test
