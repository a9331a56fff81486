#pragma once
// The in-app PDF viewer: the pages one below the other, fitted to the width,
// with text search (all matches highlighted, the current one stronger), page
// navigation and a bookmark view. Pages are rendered by the native part as
// they come into view.

#include "plugins/pdf_document_client.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <memory>

class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvane::plugins {

class PdfPagesCanvas;

class PdfViewerWidget : public QWidget {
    Q_OBJECT
public:
    explicit PdfViewerWidget(QWidget *parent = nullptr);
    ~PdfViewerWidget() override;

    // Open a document; false (and loadFailed) when it cannot be read.
    QCoro::Task<bool> openBytes(QByteArray bytes);
    QCoro::Task<bool> openFile(QString path);

    int pageCount() const;
    int currentPage() const { return currentPage_; }  // from 1; 0 without a document
    void jumpToPage(int page);                        // from 1
    void nextPage() { jumpToPage(currentPage_ + 1); }
    void previousPage() { jumpToPage(currentPage_ - 1); }

    // Searches the document; an empty text does nothing.
    QCoro::Task<> searchText(QString text);
    int matchCount() const { return results_.total; }
    int currentMatch() const { return currentMatch_ + 1; }  // from 1; 0 without matches
    void nextMatch();
    void previousMatch();
    void clearSearch();
    const PdfSearchResults &searchResults() const { return results_; }

    // Shows or hides the bookmark view beside the pages.
    void openBookmarkView();
    void closeBookmarkView();
    bool isBookmarkViewOpen() const;
    QTreeWidget *bookmarkView() const { return bookmarks_; }

    // Renders every page now (for pictures of the viewer); completes when done.
    QCoro::Task<> renderAll();

signals:
    void documentLoaded(int pageCount);
    void loadFailed(const QString &message);
    void currentPageChanged(int page);
    void searchResultChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class PdfPagesCanvas;
    QCoro::Task<bool> adopt(QCoro::Task<std::shared_ptr<PdfDocumentClient>> opening);
    QCoro::Task<> loadBookmarks();
    void relayout();
    void updateCurrentPage();
    void showMatch();
    void requestVisiblePages();
    QCoro::Task<> renderPage(int page);
    double scale() const { return scale_; }

    std::shared_ptr<PdfDocumentClient> document_;
    QScrollArea *scroll_;
    PdfPagesCanvas *canvas_;
    QTreeWidget *bookmarks_;
    QList<QRect> pageRects_;  // in canvas pixels
    QHash<int, QImage> images_;
    QSet<int> pending_;
    QSet<int> fresh_;  // pages whose image has the current scale
    double scale_ = 1.0;
    int generation_ = 0;  // bumps on every new layout or document
    int currentPage_ = 0;
    PdfSearchResults results_;
    int currentMatch_ = -1;
};

}  // namespace korvane::plugins
