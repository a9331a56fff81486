/*
 * Drives a PDF document that lives in the native viewer part, addressed by the id that "open"
 * returned. Each request sends that id in a map through callPlugin and converts the untyped reply
 * with one of the helpers below. Page sizes arrive with the open reply and are kept, so the page
 * count needs no further call. Whoever drops the last shared pointer closes the native document.
 */
#include "plugins/pdf_document_client.h"

#include "plugins/plugin_clients.h"

#include <QVariant>

namespace korvane::plugins {

namespace {
const QString kChannel = QString::fromLatin1("korvane/pdf_viewer");

// Recurses into "children". A leaf ends the recursion because list() of a missing entry is empty.
QList<PdfBookmark> bookmarksOf(const veyra::Value &list)
{
    QList<PdfBookmark> out;
    for (const veyra::Value &v : list.list())
        out.append(PdfBookmark{v[QString::fromLatin1("title")].toString(), int(v[QString::fromLatin1("page")].toInt()),
                               int(v[QString::fromLatin1("level")].toInt()),
                               bookmarksOf(v[QString::fromLatin1("children")])});
    return out;
}
const QString kOpen = QString::fromLatin1("open");
const QString kId = QString::fromLatin1("id");

// Keeps one entry for each page sent, in the order sent, because pageCount() is the length of this
// list.
QList<QSizeF> pageSizesOf(const veyra::Value &opened)
{
    QList<QSizeF> sizes;
    for (const veyra::Value &p : opened[QString::fromLatin1("pages")].list())
        sizes.append(QSizeF(p[QString::fromLatin1("width")].toDouble(), p[QString::fromLatin1("height")].toDouble()));
    return sizes;
}

// Builds the arguments that name the document, plus one optional entry; an empty key leaves only
// the id.
veyra::Value idArgs(qint64 id, const QString &key = {}, const veyra::Value &value = {})
{
    veyra::ValueMap m{{kId, id}};
    if (!key.isEmpty())
        m.insert(key, value);
    return m;
}

PdfSearchResults resultsOf(const veyra::Value &r)
{
    PdfSearchResults out;
    out.total = int(r[QString::fromLatin1("total")].toInt());
    for (const veyra::Value &n : r[QString::fromLatin1("perPage")].list())
        out.perPage.append(int(n.toInt()));
    for (const veyra::Value &h : r[QString::fromLatin1("hits")].list()) {
        PdfSearchHit hit;
        hit.page = int(h[QString::fromLatin1("page")].toInt());
        for (const veyra::Value &rect : h[QString::fromLatin1("rects")].list()) {
            const veyra::ValueList &c = rect.list();
            // A rectangle is x, y, width, height; one with another number of values is dropped
            // while its hit stays.
            if (c.size() == 4)
                hit.rects.append(QRectF(c[0].toDouble(), c[1].toDouble(), c[2].toDouble(), c[3].toDouble()));
        }
        out.hits.append(hit);
    }
    return out;
}

QImage imageOf(const veyra::Value &r)
{
    const int w = int(r[QString::fromLatin1("width")].toInt());
    const int h = int(r[QString::fromLatin1("height")].toInt());
    const qint64 bpl = r[QString::fromLatin1("bytesPerLine")].toInt();
    const QByteArray pixels = r[QString::fromLatin1("pixels")].toBytes();
    // The buffer must hold every row before QImage reads it. At 4 bytes a pixel, 100 x 50 needs
    // rows of at least 400 bytes and, at exactly 400, 20000 bytes in all. Anything less gives a
    // null image.
    if (w <= 0 || h <= 0 || bpl < qint64(w) * 4 || pixels.size() < bpl * h)
        return {};
    // QImage only borrows this buffer, which goes away with pixels on return, so copy() makes an
    // image that owns its data.
    return QImage(reinterpret_cast<const uchar *>(pixels.constData()), w, h, qsizetype(bpl),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}
}  // namespace

QCoro::Task<std::shared_ptr<PdfDocumentClient>> PdfDocumentClient::open(QString key, QVariant value)
{
    const veyra::Value arg =
        key == QLatin1String("bytes") ? veyra::Value(value.toByteArray()) : veyra::Value(value.toString());
    const veyra::Value opened = co_await callPlugin(kChannel, kOpen, argument(key, arg));
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<PdfDocumentClient> doc(new PdfDocumentClient(opened[kId].toInt()));
    doc->pageSizes_ = pageSizesOf(opened);
    co_return doc;
}

QCoro::Task<std::shared_ptr<PdfDocumentClient>> PdfDocumentClient::openBytes(QByteArray bytes)
{
    return open(QString::fromLatin1("bytes"), QVariant(bytes));
}

QCoro::Task<std::shared_ptr<PdfDocumentClient>> PdfDocumentClient::openFile(QString path)
{
    return open(QString::fromLatin1("path"), QVariant(path));
}

PdfDocumentClient::~PdfDocumentClient()
{
    // A destructor cannot await, so this goes to the channel directly instead of through
    // callPlugin, and the reply is not used.
    if (messenger())
        veyra::MethodChannel(messenger(), kChannel).invokeMethod(QString::fromLatin1("close"), idArgs(id_), {});
}

QCoro::Task<QImage> PdfDocumentClient::renderPage(int page, double scale) const
{
    veyra::Value args = idArgs(id_, QString::fromLatin1("page"), page);
    // idArgs takes one extra entry, so the scale is added to the finished map.
    args.mapRef().insert(QString::fromLatin1("scale"), scale);
    const veyra::Value r = co_await callPlugin(kChannel, QString::fromLatin1("render"), args);
    co_return imageOf(r);
}

QCoro::Task<PdfSearchResults> PdfDocumentClient::search(QString text) const
{
    const veyra::Value args = idArgs(id_, QString::fromLatin1("text"), text);
    const veyra::Value r = co_await callPlugin(kChannel, QString::fromLatin1("search"), args);
    co_return resultsOf(r);
}

QCoro::Task<QList<PdfBookmark>> PdfDocumentClient::bookmarks() const
{
    const veyra::Value args = idArgs(id_);
    const veyra::Value r = co_await callPlugin(kChannel, QString::fromLatin1("bookmarks"), args);
    co_return bookmarksOf(r);
}

}  // namespace korvane::plugins
