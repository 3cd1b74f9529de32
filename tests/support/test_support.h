#pragma once
// Small helpers shared by the test programs.

#include "common/clock.h"
#include "common/file_chooser.h"
#include "common/questions.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>

#include <ostream>

// Failure messages show Qt's texts and bytes as text, not as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out)
{
    *out << "bytes " << bytes.toHex(' ').toStdString();
}

namespace pellidor::test {

// Sets the working directory for its lifetime, as when the program is started there.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    QString old_;
};

// Sets an environment variable for its lifetime; a null value unsets it.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Whole-file helpers for fixtures.
QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& content);

// What was written to a temporary file (a console's stream in a test), as text; the file is closed.
QString readAndClose(std::FILE* file);

// A password file that holds the 32 bytes of password, 16 a line.
inline QByteArray passwordFileText(const QByteArray& password)
{
    return "@password\n" + password.left(16).toHex(' ').toUpper() + "\n" + password.mid(16).toHex(' ').toUpper() +
           "\nq\n";
}

// Answers file and folder choices from queues; an empty answer (or an empty queue) is a cancel.
class ScriptedFileChooser : public FileChooser {
public:
    std::deque<QString> files;
    std::deque<QString> folders;
    QStringList titles;  // every title asked, in order
    QStringList filters;  // every open-file call's "initial folder|filter name|pattern" (more filters: more "|name|pattern"), in order
    using FileChooser::openFile;
    QString openFile(const QString& title, const QString& initialFolder, const QList<FileFilter>& chooserFilters) override;
    QString chooseFolder(const QString& title) override;
};

// Answers questions from a queue; an empty queue answers Cancel. While a question is open,
// `whileOpen` runs, if set (the time the user takes to answer); a question dismissed meanwhile
// answers Cancel.
class ScriptedQuestions : public Questions {
public:
    std::deque<bool> answers;
    std::deque<QString> texts;  // the answers to askText; empty text (cancelled) when none is left
    QStringList asked;  // every question, in order
    std::function<void()> whileOpen;
    int dismissed = 0;  // questions closed by the program while open
    bool ask(const QString& title, const QString& question, const QString& yes) override;
    QString askText(const QString& title, const QString& label) override;
    void dismiss() override;

private:
    // Runs whileOpen; whether the question was dismissed meanwhile.
    bool dismissedWhileOpen();
    bool open_ = false;
    bool dismissedNow_ = false;
};

// A clock whose date the test sets, and whose sleeps only add up: its time passes by its sleeps
// alone (a sleep on a worker's thread counts too), and by what the test lets pass.
class FakeClock : public Clock {
public:
    QDate date{2026, 1, 2};
    std::atomic<int> sleptMs = 0;
    QDate today() const override { return date; }
    void sleepMs(int ms) override { sleptMs += ms; }
    qint64 nowMs() const override { return sleptMs + passedMs_; }
    // Lets time pass without a sleep of the program's.
    void pass(int ms) { passedMs_ += ms; }

private:
    std::atomic<int> passedMs_ = 0;
};

// A clock whose sleeps take no time and count nothing, so that threads may share it.
class InstantClock : public Clock {
public:
    QDate today() const override { return {2026, 1, 2}; }
    void sleepMs(int) override {}
};

}  // namespace pellidor::test
