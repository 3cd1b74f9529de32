#pragma once
// The devsim program run beside a test: started with its options, its pty path read from the
// first line it prints, stopped with SIGTERM when the test ends.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

class DevsimProcess {
public:
    explicit DevsimProcess(const QStringList& options = {})
    {
        process_.start(QStringLiteral(DEVSIM_PROGRAM), options);
        EXPECT_TRUE(process_.waitForStarted(10000));
        while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
        }
        path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        EXPECT_TRUE(path_.startsWith(QLatin1String("/dev/"))) << "devsim printed: " << path_.toStdString();
    }
    ~DevsimProcess()
    {
        process_.terminate();
        EXPECT_TRUE(process_.waitForFinished(10000));
        EXPECT_EQ(process_.exitCode(), 0);
    }
    DevsimProcess(const DevsimProcess&) = delete;
    DevsimProcess& operator=(const DevsimProcess&) = delete;

    QString path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};
