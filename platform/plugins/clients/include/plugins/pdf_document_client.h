#pragma once
// A PDF document opened by the PDF viewer's native part.

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

namespace korvane::plugins {

struct PdfSearchHit {
    int page = 0;         // from 0
    QList<QRectF> rects;  // in points from the page's top left corner
};

struct PdfSearchResults {
    int total = 0;
    QList<int> perPage;        // hits on each page
    QList<PdfSearchHit> hits;  // in page order
};

struct PdfBookmark {
    QString title;
    int page = 0;  // from 0
    int level = 0;
    QList<PdfBookmark> children;
};

class PdfDocumentClient {
public:
    // Open a document; throw veyra::ChannelException ("open-failed") when it is not a readable PDF.
    static QCoro::Task<std::shared_ptr<PdfDocumentClient>> openBytes(QByteArray bytes);
    static QCoro::Task<std::shared_ptr<PdfDocumentClient>> openFile(QString path);
    // Closes the native document.
    ~PdfDocumentClient();

    int pageCount() const { return int(pageSizes_.size()); }
    // Page sizes in points.
    const QList<QSizeF> &pageSizes() const { return pageSizes_; }

    // The page at the given scale (pixels per point).
    QCoro::Task<QImage> renderPage(int page, double scale) const;
    // Case-insensitive text search over all pages.
    QCoro::Task<PdfSearchResults> search(QString text) const;
    // The document's outline.
    QCoro::Task<QList<PdfBookmark>> bookmarks() const;

private:
    explicit PdfDocumentClient(qint64 id) : id_(id) {}
    static QCoro::Task<std::shared_ptr<PdfDocumentClient>> open(QString key, QVariant value);
    qint64 id_;
    QList<QSizeF> pageSizes_;
};

}  // namespace korvane::plugins
