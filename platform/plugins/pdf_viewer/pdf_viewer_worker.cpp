#include "veyra/plugin.h"

#include <QBuffer>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QCoreApplication>
#include <QThread>

#include <map>
#include <memory>

// The PDF viewer plug-in's work, loaded with its channel's first call.
// Methods (documents are numbered by "open"; pages count from 0, sizes and
// rectangles are in points from the page's top left corner):
//   "open" {bytes} or {path} -> {id, pageCount, pages: [{width, height}]};
//       the error "open-failed" when the data is not a readable PDF.
//   "render" {id, page, scale} -> {width, height, bytesPerLine, pixels}
//       (pixels premultiplied ARGB32, at scale pixels per point).
//   "search" {id, text} -> {total, perPage: [count], hits: [{page, rects: [[x, y, w, h]]}]}
//       case-insensitive, in page order.
//   "bookmarks" {id} -> [{title, page, level, children: [...]}]
//   "close" {id}
// The documents live on a worker thread of their own so that rendering and
// searching never hold up the UI loop; replies are given from that thread.

namespace {

struct OpenDocument {
    std::unique_ptr<QByteArray> data;
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfDocument> document;
};

class PdfWorker {
public:
    static PdfWorker &instance()
    {
        // Stopped when the application object ends, before static destruction.
        static PdfWorker *worker = [] {
            auto *w = new PdfWorker;
            qAddPostRoutine([] { PdfWorker::instance().stop(); });
            return w;
        }();
        return *worker;
    }

    // Runs f on the worker thread.
    void post(std::function<void()> f)
    {
        if (context_)
            QMetaObject::invokeMethod(context_, std::move(f), Qt::QueuedConnection);
    }

    // Only on the worker thread.
    std::map<qint64, OpenDocument> documents;
    qint64 nextId = 1;

private:
    PdfWorker()
    {
        thread_.setObjectName(QStringLiteral("pdf-worker"));
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
    }
    void stop()
    {
        if (!thread_.isRunning())
            return;
        QMetaObject::invokeMethod(
            context_,
            [this] {
                documents.clear();
                delete context_;
                context_ = nullptr;
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QThread thread_;
    QObject *context_ = nullptr;
};

veyra::Value openDocument(const veyra::Value &args, QString &error)
{
    PdfWorker &w = PdfWorker::instance();
    OpenDocument open;
    open.document = std::make_unique<QPdfDocument>();
    if (args.contains(QStringLiteral("bytes"))) {
        open.data = std::make_unique<QByteArray>(args[QStringLiteral("bytes")].toBytes());
        open.buffer = std::make_unique<QBuffer>(open.data.get());
        open.buffer->open(QIODevice::ReadOnly);
        open.document->load(open.buffer.get());
    } else {
        open.document->load(args[QStringLiteral("path")].toString());
    }
    if (open.document->status() != QPdfDocument::Status::Ready || open.document->pageCount() <= 0) {
        error = QStringLiteral("The document could not be read");
        return {};
    }
    veyra::ValueList pages;
    for (int i = 0; i < open.document->pageCount(); ++i) {
        const QSizeF size = open.document->pagePointSize(i);
        pages.append(
            veyra::ValueMap{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}});
    }
    const qint64 id = w.nextId++;
    const int count = open.document->pageCount();
    w.documents.emplace(id, std::move(open));
    return veyra::ValueMap{
        {QStringLiteral("id"), id}, {QStringLiteral("pageCount"), count}, {QStringLiteral("pages"), pages}};
}

veyra::Value render(QPdfDocument &doc, const veyra::Value &args)
{
    const int page = int(args[QStringLiteral("page")].toInt(-1));
    if (page < 0 || page >= doc.pageCount())
        return {};
    // At most about 8000 pixels along a side.
    const double scale = qBound(0.05, args[QStringLiteral("scale")].toDouble(1.0), 8.0);
    const QSize size = (doc.pagePointSize(page) * scale).toSize().boundedTo(QSize(8000, 8000)).expandedTo(QSize(1, 1));
    QImage image = doc.render(page, size).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    return veyra::ValueMap{
        {QStringLiteral("width"), image.width()},
        {QStringLiteral("height"), image.height()},
        {QStringLiteral("bytesPerLine"), qint64(image.bytesPerLine())},
        {QStringLiteral("pixels"), QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes())}};
}

veyra::Value search(QPdfDocument &doc, const QString &text)
{
    veyra::ValueList hits;
    veyra::ValueList perPage;
    qint64 total = 0;
    for (int page = 0; page < doc.pageCount(); ++page) {
        const QString pageText = doc.getAllText(page).text();
        qint64 count = 0;
        for (qsizetype at = text.isEmpty() ? -1 : pageText.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
             at = pageText.indexOf(text, at + text.size(), Qt::CaseInsensitive)) {
            const QPdfSelection selection = doc.getSelectionAtIndex(page, int(at), int(text.size()));
            veyra::ValueList rects;
            for (const QPolygonF &polygon : selection.bounds()) {
                const QRectF r = polygon.boundingRect();
                rects.append(veyra::Value(veyra::ValueList{r.x(), r.y(), r.width(), r.height()}));
            }
            hits.append(veyra::ValueMap{{QStringLiteral("page"), page}, {QStringLiteral("rects"), rects}});
            ++count;
        }
        perPage.append(count);
        total += count;
    }
    return veyra::ValueMap{
        {QStringLiteral("total"), total}, {QStringLiteral("perPage"), perPage}, {QStringLiteral("hits"), hits}};
}

veyra::ValueList bookmarksUnder(const QPdfBookmarkModel &model, const QModelIndex &parent)
{
    veyra::ValueList out;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        out.append(veyra::ValueMap{
            {QStringLiteral("title"), index.data(int(QPdfBookmarkModel::Role::Title)).toString()},
            {QStringLiteral("page"), qint64(index.data(int(QPdfBookmarkModel::Role::Page)).toInt())},
            {QStringLiteral("level"), qint64(index.data(int(QPdfBookmarkModel::Role::Level)).toInt())},
            {QStringLiteral("children"), bookmarksUnder(model, index)},
        });
    }
    return out;
}

void handle(const veyra::MethodCall &call, std::shared_ptr<veyra::MethodResult> result)
{
    PdfWorker &w = PdfWorker::instance();
    if (call.method == QLatin1String("open")) {
        QString error;
        const veyra::Value opened = openDocument(call.arguments, error);
        if (opened.isNull())
            result->error(QStringLiteral("open-failed"), error);
        else
            result->success(opened);
        return;
    }
    const qint64 id = call.arguments[QStringLiteral("id")].toInt();
    auto it = w.documents.find(id);
    if (call.method == QLatin1String("close")) {
        if (it != w.documents.end())
            w.documents.erase(it);
        result->success();
        return;
    }
    if (it == w.documents.end()) {
        if (call.method == QLatin1String("render") || call.method == QLatin1String("search") ||
            call.method == QLatin1String("bookmarks"))
            result->error(QStringLiteral("no-document"), QStringLiteral("No open document with that id"));
        else
            result->notImplemented();
        return;
    }
    QPdfDocument &doc = *it->second.document;
    if (call.method == QLatin1String("render")) {
        const veyra::Value image = render(doc, call.arguments);
        if (image.isNull())
            result->error(QStringLiteral("render-failed"), QStringLiteral("The page could not be rendered"));
        else
            result->success(image);
    } else if (call.method == QLatin1String("search")) {
        result->success(search(doc, call.arguments[QStringLiteral("text")].toString()));
    } else if (call.method == QLatin1String("bookmarks")) {
        QPdfBookmarkModel model;
        model.setDocument(&doc);
        result->success(bookmarksUnder(model, {}));
    } else {
        result->notImplemented();
    }
}

}  // namespace

// The plug-in's channel hands every call here once this library is loaded.
extern "C" VEYRA_PLUGIN_EXPORT void PdfViewerWorkerHandle(const veyra::MethodCall &call,
                                                          std::shared_ptr<veyra::MethodResult> result)
{
    PdfWorker::instance().post([call, result] { handle(call, result); });
}
