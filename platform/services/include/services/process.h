#pragma once
// Running a program with an argument list (never through a command
// interpreter) and a time-out, awaited on the UI loop.

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

namespace korvane::process {

struct Result {
    bool started = false;   // false: the program could not be started
    bool timedOut = false;  // the time ran out and the program was killed
    bool crashed = false;
    int exitCode = -1;  // 1 on a time-out
    QByteArray standardOutput;
    QByteArray errorOutput;  // "Timeout after Ns" on a time-out
};

struct Options {
    QString workingDirectory;
};

// Starts the program with the arguments, each handed over as it is, with
// standard input empty. When it has not ended within the time-out, it and the
// processes it started are killed and the result reports the time-out.
QCoro::Task<Result> run(QString program, QStringList arguments, std::chrono::milliseconds timeout,
                        Options options = {});

}  // namespace korvane::process
