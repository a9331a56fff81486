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
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane::process {

namespace {

#ifdef Q_OS_WIN
// A job object that the program starts in, so that the processes it starts
// belong to it too and a time-out ends them all.
class ProcessJob {
public:
    ProcessJob() : job_(CreateJobObjectW(nullptr, nullptr)) {}
    ~ProcessJob()
    {
        if (attributes_)
            DeleteProcThreadAttributeList(attributes_);
        if (job_)
            CloseHandle(job_);
    }
    ProcessJob(const ProcessJob &) = delete;
    ProcessJob &operator=(const ProcessJob &) = delete;

    // Makes the process start inside the job (Windows 10 and later).
    void attach(QProcess &p)
    {
        if (!job_)
            return;
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        buffer_.resize(qsizetype(size));
        auto *list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
        if (!InitializeProcThreadAttributeList(list, 1, 0, &size))
            return;
        attributes_ = list;
        if (!UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_JOB_LIST, &job_, sizeof(HANDLE), nullptr,
                                       nullptr))
            return;
        inJobAtStart_ = true;
        p.setCreateProcessArgumentsModifier([this](QProcess::CreateProcessArguments *args) {
            startup_ = {};
            startup_.StartupInfo = *args->startupInfo;
            startup_.StartupInfo.cb = sizeof(STARTUPINFOEXW);
            startup_.lpAttributeList = attributes_;
            args->startupInfo = &startup_.StartupInfo;
            args->flags |= EXTENDED_STARTUPINFO_PRESENT;
        });
    }

    // Without the start attribute: joins the running process (its first children may escape).
    void started(const QProcess &p)
    {
        if (!job_ || inJobAtStart_)
            return;
        if (HANDLE h = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(p.processId()))) {
            AssignProcessToJobObject(job_, h);
            CloseHandle(h);
        }
    }

    void terminate()
    {
        if (job_)
            TerminateJobObject(job_, 1);
    }

private:
    HANDLE job_ = nullptr;
    QByteArray buffer_;
    LPPROC_THREAD_ATTRIBUTE_LIST attributes_ = nullptr;
    STARTUPINFOEXW startup_{};
    bool inJobAtStart_ = false;
};
#else
class ProcessJob {
public:
    void attach(QProcess &) {}
    void started(const QProcess &) {}
    void terminate() {}
};
#endif

void killTree(QProcess &p, ProcessJob &job)
{
#ifdef Q_OS_UNIX
    // The program leads a process group of its own, so its helpers go too.
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
#endif
    job.terminate();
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
    // Holds the program and what it starts (Windows).
    auto job = std::make_unique<ProcessJob>();
    job->attach(*proc);

    proc->start();
    result.started = co_await waitFor(proc.get(), false, std::chrono::seconds(30));
    if (!result.started) {
        result.errorOutput = proc->errorString().toUtf8();
        co_return result;
    }
    job->started(*proc);
    const bool finished = co_await waitFor(proc.get(), true, timeout);
    if (!finished) {
        killTree(*proc, *job);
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
