#pragma once
// What a station told its observer, kept for the tests: each port's states with the time each
// began, every board's result and every board's log.

#include "common/clock.h"
#include "station/station_view.h"

#include <QHash>
#include <QStringList>

#include <mutex>
#include <vector>

namespace pellidor::test {

class StationRecorder : public StationObserver {
public:
    explicit StationRecorder(const Clock& clock) : clock_(clock) {}

    struct Change {
        qint64 at;
        PortView view;
    };

    void portChanged(const PortView& view) override
    {
        std::lock_guard lock(mutex_);
        std::vector<Change>& changes = changes_[view.port];
        if (changes.empty() || changes.back().view.state != view.state)
            changes.push_back({clock_.nowMs(), view});
    }
    void portLeft(const QString& port) override
    {
        std::lock_guard lock(mutex_);
        leftPorts_.append(port);
    }
    void boardLog(const QString& port, int board, const QString& text, const QString&) override
    {
        std::lock_guard lock(mutex_);
        logs_[QStringLiteral("%1 %2").arg(port).arg(board)] += text;
    }
    void boardDone(const StationBoard& board) override
    {
        std::lock_guard lock(mutex_);
        boards_.push_back(board);
    }

    // The states a port went through, in words: "empty, board present, writing, passed, empty".
    QString states(const QString& port) const
    {
        std::lock_guard lock(mutex_);
        QStringList words;
        for (const Change& change : changes_.value(port))
            words.append(stateWords(change.view.state));
        return words.join(QStringLiteral(", "));
    }
    // When the port's n-th change to state happened (from 0), or -1.
    qint64 when(const QString& port, PortState state, int nth = 0) const
    {
        std::lock_guard lock(mutex_);
        for (const Change& change : changes_.value(port))
            if (change.view.state == state && nth-- == 0)
                return change.at;
        return -1;
    }
    // Every board's result as "port number result", in the order they came.
    QStringList results() const
    {
        std::lock_guard lock(mutex_);
        QStringList lines;
        for (const StationBoard& board : boards_)
            lines.append(QStringLiteral("%1 %2 %3")
                             .arg(board.port)
                             .arg(board.number)
                             .arg(board.outcome.succeeded     ? QStringLiteral("passed")
                                  : board.outcome.interrupted ? QStringLiteral("interrupted")
                                                              : QStringLiteral("failed")));
        return lines;
    }
    std::vector<StationBoard> boards() const
    {
        std::lock_guard lock(mutex_);
        return boards_;
    }
    QString log(const QString& port, int board) const
    {
        std::lock_guard lock(mutex_);
        return logs_.value(QStringLiteral("%1 %2").arg(port).arg(board));
    }
    QStringList leftPorts() const
    {
        std::lock_guard lock(mutex_);
        return leftPorts_;
    }

private:
    const Clock& clock_;
    mutable std::mutex mutex_;
    QHash<QString, std::vector<Change>> changes_;
    std::vector<StationBoard> boards_;
    QHash<QString, QString> logs_;
    QStringList leftPorts_;
};

}  // namespace pellidor::test
