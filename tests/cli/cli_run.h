#pragma once
// Runs pellidor-cli as a program and collects what it printed.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <gtest/gtest.h>

struct CliRun {
    int exitCode = -1;  // -1 when the program crashed or did not finish
    QString out;
    QString err;
};

// Runs in workingDirectory (the test's own when empty), with a user configuration folder and a
// user data folder of its own there, so no stored setting or workspace interferes, and a state
// folder of its own for this run, so no board record of another run does ("XDG_STATE_HOME=..." in
// `environment` shares one between runs). `environment` adds or replaces variables ("LC_ALL=C").
inline CliRun runCli(const QStringList& args, const QString& workingDirectory = {}, const QStringList& environment = {})
{
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!workingDirectory.isEmpty()) {
        cli.setWorkingDirectory(workingDirectory);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), workingDirectory + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), workingDirectory + QStringLiteral("/data"));
    }
    const QTemporaryDir state;
    env.insert(QStringLiteral("XDG_STATE_HOME"), state.path());
    for (const QString& variable : environment)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(PELLIDOR_CLI), args);
    EXPECT_TRUE(cli.waitForFinished(60000));
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}
