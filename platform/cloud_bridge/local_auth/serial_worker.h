#pragma once
// One background thread that runs posted work in order. Its context object
// lives in that thread, so objects that need an event loop (sockets) can be
// created as its children there.

#include <QObject>
#include <QThread>

#include <functional>

namespace cloud::local {

class SerialWorker {
public:
    explicit SerialWorker(const QString &name);
    // Runs the work already posted, deletes the context's children in the
    // worker thread and stops it.
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    void post(std::function<void()> work);
    QObject *context() const { return context_; }

private:
    QThread thread_;
    QObject *context_;
};

}  // namespace cloud::local
