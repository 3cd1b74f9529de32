#pragma once
// Random image and password file texts, good and broken, for the tests that feed them to the
// readers. The seed is fixed by each test so that a failure can be replayed.

#include <QByteArray>
#include <QtGlobal>
#include <random>

namespace pellidor::test {

class RandomText {
public:
    explicit RandomText(quint32 seed) : rng_(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return below(100) < percent; }

    QByteArray hexDigits(int count)
    {
        static const char digits[] = "0123456789abcdefABCDEF";
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += digits[below(22)];
        return text;
    }

    QByteArray lineBreak()
    {
        static const char* breaks[] = {"\n", "\r\n", "\r", ""};
        return breaks[chance(90) ? 0 : below(4)];
    }

    // Something that breaks a line: a stray character, a byte outside ASCII, a NUL.
    QByteArray noise()
    {
        static const char* noise[] = {"G", "x", "0x", "\xFF", "\x80", " ", "\t", "@", "q", "-", "+"};
        if (chance(10))
            return QByteArray(1, '\0');
        return noise[below(11)];
    }

    QByteArray addressLine()
    {
        QByteArray line = "@" + hexDigits(chance(90) ? 1 + below(8) : below(11));
        if (chance(20))
            line += " ";
        return line;
    }

    QByteArray dataLine()
    {
        const int count = chance(70) ? 16 : chance(95) ? below(20) : 120 + below(20);
        QByteArray line;
        for (int i = 0; i < count; ++i)
            line += hexDigits(2) + (i + 1 < count || chance(60) ? " " : "");
        return line;
    }

    // A data line whose bytes are all 0xFF once filled: full, short, or empty.
    QByteArray blankLine()
    {
        static const char* lines[] = {"FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ", "ff FF ff", "", "FF"};
        return lines[chance(70) ? 0 : below(4)];
    }

    // With blankPercent, that share of the data lines is blank, in runs of up to 12 lines.
    QByteArray image(int blankPercent = 0)
    {
        QByteArray text;
        if (chance(90))
            text += addressLine() + lineBreak();
        const int lines = below(30);
        int blankRun = 0;
        for (int i = 0; i < lines; ++i) {
            if (blankPercent > 0 && blankRun == 0 && chance(blankPercent))
                blankRun = 1 + below(12);
            if (blankRun > 0) {
                --blankRun;
                text += blankLine() + "\n";
                continue;
            }
            QByteArray line = chance(8) ? addressLine() : chance(3) ? "q" : dataLine();
            if (chance(5))
                line.insert(below(int(line.size()) + 1), noise());
            text += line + lineBreak();
        }
        if (chance(90))
            text += "q" + lineBreak();
        return text;
    }

    QByteArray passwordFile()
    {
        QByteArray text;
        if (chance(20))
            text += dataLine() + "\n";
        if (chance(90))
            text += QByteArray(chance(80) ? "@password" : "@passwor") + lineBreak();
        for (int i = below(4); i > 0; --i) {
            QByteArray line = hexDigits(2 * below(33));
            for (int blanks = below(4); blanks > 0; --blanks)
                line.insert(below(int(line.size()) + 1), ' ');
            if (chance(10))
                line.insert(below(int(line.size()) + 1), noise());
            text += line + lineBreak();
        }
        return text + (chance(50) ? "q\n" : "");
    }

private:
    std::mt19937 rng_;
};

}  // namespace pellidor::test
