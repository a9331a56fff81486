/*
 * Work reaches the thread as queued calls on a context object that lives there, so that thread's
 * event loop sets the order.
 */
#include "cloud_bridge/local_auth/serial_worker.h"

#include <QMetaObject>

namespace cloud::local {

SerialWorker::SerialWorker(const QString &name) : context_(new QObject)
{
    thread_.setObjectName(name);
    context_->moveToThread(&thread_);
    thread_.start();
}

SerialWorker::~SerialWorker()
{
    QObject *ctx = context_;
    // Blocks until the work queued earlier has run, so the destructor must not run on the worker
    // thread: it would wait for itself.
    QMetaObject::invokeMethod(
        ctx, [ctx] { qDeleteAll(ctx->children()); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    delete context_;
}

void SerialWorker::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(context_, std::move(work), Qt::QueuedConnection);
}

}  // namespace cloud::local
