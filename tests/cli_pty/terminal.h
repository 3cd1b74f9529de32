#pragma once
// A pseudo-terminal that stands for the user's terminal, and what a terminal shows after drawing the
// bytes a program wrote to it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

// The lines a terminal columns wide shows after drawing bytes (UTF-8): carriage return, line feed,
// "cursor up n lines" (ESC [ n A), "clear to the end of the screen" (ESC [ J) and "clear to the end
// of the line" (ESC [ K); a character past the last column goes to the start of the next line, as
// a terminal wraps; other escape sequences (colours) take no room. columns 0: lines never wrap.
inline QList<QByteArray> screen(const QByteArray& bytes, int columns = 0)
{
    const QString text = QString::fromUtf8(bytes);
    QList<QString> lines{QString()};
    qsizetype row = 0;
    qsizetype column = 0;
    const auto down = [&] {
        if (++row == lines.size())
            lines.append(QString());
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            column = 0;
        } else if (c == QLatin1Char('\n')) {
            down();
            column = 0;
        } else if (c == QChar(0x1b) && i + 1 < text.size() && text[i + 1] == QLatin1Char('[')) {
            qsizetype end = i + 2;
            while (end < text.size() && !text[end].isLetter())
                ++end;
            if (end == text.size())
                break;
            const int count = std::max(1, text.mid(i + 2, end - i - 2).toInt());
            if (text[end] == QLatin1Char('A')) {
                row = std::max<qsizetype>(0, row - count);
            } else if (text[end] == QLatin1Char('J')) {
                lines[row].truncate(column);
                lines.resize(row + 1);
            } else if (text[end] == QLatin1Char('K')) {
                lines[row].truncate(column);
            }
            i = end;
        } else {
            if (columns > 0 && column == columns) {
                down();
                column = 0;
            }
            QString& line = lines[row];
            if (line.size() < column)
                line.append(QString(column - line.size(), QLatin1Char(' ')));
            if (column < line.size())
                line[column] = c;
            else
                line.append(c);
            ++column;
        }
    }
    QList<QByteArray> shown;
    for (const QString& line : lines)
        shown.append(line.toUtf8());
    return shown;
}

// A pseudo-terminal: the program writes to its far end, the test reads what it shows.
class Terminal {
public:
    // columns: the terminal's width, as the program asks it; 0: as the system sets it up.
    explicit Terminal(int columns = 0)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);  // a program started holds only its end
        EXPECT_GE(master_, 0);
        grantpt(master_);
        unlockpt(master_);
        path_ = QString::fromLocal8Bit(ptsname(master_));
        // Held open here too, so the terminal stays up between the program's writes.
        far_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        if (columns > 0) {
            winsize size{};
            size.ws_row = 40;
            size.ws_col = static_cast<unsigned short>(columns);
            EXPECT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
        }
    }
    ~Terminal()
    {
        if (master_ >= 0)
            close();
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    QString path() const { return path_; }
    // The terminal goes away, as a terminal window closed: from now on the program's writes to it
    // fail (EIO). No hang-up signal reaches a program it is not the controlling terminal of.
    void close()
    {
        ::close(far_);
        ::close(master_);
        far_ = master_ = -1;
    }
    void drain()
    {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0)
            shown_.append(buffer, n);
    }
    const QByteArray& shown() const { return shown_; }

private:
    int master_ = -1;
    int far_ = -1;
    QString path_;
    QByteArray shown_;
};
