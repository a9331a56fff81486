#include "services/process.h"

#include "veyra/async.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif

namespace korvane::process {

namespace {
void killTree(QProcess &p)
{
#ifdef Q_OS_UNIX
    // The program leads a process group of its own, so its helpers go too.
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    p.kill();
}

// Awaits the start (or, with finish, the end) of the process: true when it
// happened, false when the start failed or the time ran out.
veyra::CallbackAwaiter<bool> waitFor(QProcess *p, bool finish, std::chrono::milliseconds timeout)
{
    return veyra::CallbackAwaiter<bool>([p, finish, timeout](std::function<void(bool)> done) {
        auto *context = new QObject;
        auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
        auto fire = [pending, context](bool value) {
            if (!*pending)
                return;
            auto d = std::exchange(*pending, nullptr);
            context->deleteLater();
            // Resumed from the loop, never from inside the process's own signal.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [d, value] { d(value); }, Qt::QueuedConnection);
        };
        if (finish) {
            QObject::connect(p, &QProcess::finished, context, [fire] { fire(true); });
            if (p->state() == QProcess::NotRunning)
                QTimer::singleShot(0, context, [fire] { fire(true); });
        } else {
            QObject::connect(p, &QProcess::started, context, [fire] { fire(true); });
            QObject::connect(p, &QProcess::errorOccurred, context, [fire](QProcess::ProcessError e) {
                if (e == QProcess::FailedToStart)
                    fire(false);
            });
            if (p->state() != QProcess::Starting)
                QTimer::singleShot(0, context, [fire, p] { fire(p->state() == QProcess::Running); });
        }
        QTimer::singleShot(timeout, context, [fire] { fire(false); });
    });
}
}  // namespace

QCoro::Task<Result> run(QString program, QStringList arguments, std::chrono::milliseconds timeout, Options options)
{
    Result result;
    // Deleted from the loop: its notifiers may still be on the stack when the run ends.
    std::unique_ptr<QProcess, void (*)(QProcess *)> proc(new QProcess, [](QProcess *p) { p->deleteLater(); });
    proc->setProgram(program);
    proc->setArguments(arguments);
    proc->setStandardInputFile(QProcess::nullDevice());
    if (!options.workingDirectory.isEmpty())
        proc->setWorkingDirectory(options.workingDirectory);
#ifdef Q_OS_UNIX
    proc->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif

    proc->start();
    result.started = co_await waitFor(proc.get(), false, std::chrono::seconds(30));
    if (!result.started) {
        result.errorOutput = proc->errorString().toUtf8();
        co_return result;
    }
    const bool finished = co_await waitFor(proc.get(), true, timeout);
    if (!finished) {
        killTree(*proc);
        co_await waitFor(proc.get(), true, std::chrono::seconds(5));
        result.timedOut = true;
        result.exitCode = 1;
        result.standardOutput = proc->readAllStandardOutput();
        result.errorOutput = QStringLiteral("Timeout after %1s")
                                 .arg(std::chrono::duration_cast<std::chrono::seconds>(timeout).count())
                                 .toUtf8();
        co_return result;
    }
    result.crashed = proc->exitStatus() == QProcess::CrashExit;
    result.exitCode = proc->exitCode();
    result.standardOutput = proc->readAllStandardOutput();
    result.errorOutput = proc->readAllStandardError();
    co_return result;
}

}  // namespace korvane::process
