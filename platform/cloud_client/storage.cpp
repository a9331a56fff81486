/*
 * Sends storage operations as method calls on one channel and receives upload progress on another.
 * A Reference holds only a path or an address; target() turns it into the call's arguments and
 * callStorage() sends them. putData() links the two channels by a task number: it registers the
 * callback in the shared Uploads before the call and drops it when the coroutine ends.
 */
#include "cloud/storage.h"

#include "service_call.h"

#include <QHash>
#include <QPointer>

namespace cloud {

using namespace Qt::StringLiterals;

namespace {

const QString kChannel = u"korvane.cloud/storage"_s;
const QString kProgressChannel = u"korvane.cloud/storage/progress"_s;
const veyra::Value kErrorKind = veyra::Value("storage");

// Upload progress callbacks by task id, fed by the bridge's progress calls.
struct Uploads {
    // Becomes null when the messenger is destroyed, so a new one gets its handler even if it lands
    // at the same address.
    QPointer<veyra::BinaryMessenger> boundTo;
    QHash<qint64, std::function<void(const TaskSnapshot &)>> callbacks;
    qint64 nextTask = 0;

    // Installs the progress handler once per messenger. Each putData() calls it first, so a
    // replaced messenger is picked up by the next upload.
    void bind()
    {
        veyra::BinaryMessenger *m = messenger();
        if (!m || boundTo == m)
            return;
        boundTo = m;
        veyra::MethodChannel(m, kProgressChannel)
            .setMethodCallHandler([this](const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result) {
                const veyra::Value &a = call.arguments;
                // The callback is copied out of the table, so it stays alive while it runs even if
                // its entry is removed meanwhile. Task numbers start at 1, so -1 matches none, and
                // progress for a finished upload finds an empty function and is skipped.
                const auto cb = callbacks.value(a[u"taskId"_s].toInt(-1));
                if (cb)
                    cb(TaskSnapshot{a[u"bytesTransferred"_s].toInt(), a[u"totalBytes"_s].toInt()});
                result->success();
            });
    }
};

Uploads &uploads()
{
    static Uploads u;
    return u;
}

// Not a coroutine itself: it passes on the task of callService(), which takes its arguments by
// value and so keeps them alive while it is suspended.
QCoro::Task<veyra::Value> callStorage(QString method, veyra::Value args)
{
    return detail::callService<StorageException>(kChannel, std::move(method), std::move(args), kErrorKind);
}

Reference refOf(const QString &path) { return Storage::instance().ref(path); }

QList<Reference> refsOf(const veyra::Value &paths)
{
    QList<Reference> out;
    for (const veyra::Value &p : paths.list())
        out << refOf(p.toString());
    return out;
}

// Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path; "a/b.png" gives
// "b.png" and "a/" gives an empty text.
QString lastSegment(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

QString Reference::name() const { return lastSegment(path_); }

Reference Reference::child(const QString &path) const
{
    // On an empty path the child's path stands alone, which avoids a leading slash.
    return Storage::instance().ref(path_.isEmpty() ? path : path_ + QLatin1Char('/') + path);
}

namespace {
veyra::ValueMap target(const QString &path, const QString &url)
{
    // Null, not empty, marks a reference made from a path. An empty address is still sent as
    // "url", so it is not mistaken for the empty path.
    if (!url.isNull())
        return {{u"url"_s, url}};
    return {{u"path"_s, path}};
}
}  // namespace

QCoro::Task<FullMetadata> Reference::putData(QByteArray data, SettableMetadata metadata,
                                             std::function<void(const TaskSnapshot &)> onProgress) const
{
    Uploads &u = uploads();
    u.bind();
    const qint64 task = ++u.nextTask;
    // Registered before the call is sent, so that the first progress report already finds it.
    if (onProgress)
        u.callbacks.insert(task, std::move(onProgress));
    // Removes the callback however the coroutine ends: by return, by an exception from the call or
    // by destruction of its frame. Without a callback there is no entry and the removal does
    // nothing.
    struct Forget {
        qint64 task;
        ~Forget() { uploads().callbacks.remove(task); }
    } forget{task};

    veyra::ValueMap args = target(path_, url_);
    args.insert(u"taskId"_s, task);
    args.insert(u"data"_s, data);
    args.insert(u"contentType"_s, metadata.contentType);
    args.insert(u"cacheControl"_s, metadata.cacheControl);
    const veyra::Value r = co_await callStorage(u"putData"_s, args);
    const QString fullPath = r[u"fullPath"_s].toString();
    co_return FullMetadata{fullPath,
                           lastSegment(fullPath),
                           r[u"bucket"_s].toString(),
                           r[u"size"_s].toInt(),
                           r[u"contentType"_s].toString(),
                           r[u"cacheControl"_s].toString(),
                           r[u"timeCreated"_s].toInt(),
                           r[u"updated"_s].toInt()};
}

QCoro::Task<QString> Reference::getDownloadURL() const
{
    const veyra::Value r = co_await callStorage(u"getDownloadURL"_s, target(path_, url_));
    co_return r.toString();
}

QCoro::Task<ListResult> Reference::listAll() const
{
    const veyra::Value r = co_await callStorage(u"listAll"_s, target(path_, url_));
    co_return ListResult{refsOf(r[u"items"_s]), refsOf(r[u"prefixes"_s])};
}

QCoro::Task<> Reference::remove() const { co_await callStorage(u"delete"_s, target(path_, url_)); }

Storage &Storage::instance()
{
    static Storage storage;
    return storage;
}

Reference Storage::ref(const QString &path) const
{
    Reference r;
    r.path_ = path;
    return r;
}

Reference Storage::refFromURL(const QString &url) const
{
    Reference r;
    // A null address is stored as an empty one, since target() would take null for a reference by
    // path.
    r.url_ = url.isNull() ? u""_s : url;
    return r;
}

}  // namespace cloud
