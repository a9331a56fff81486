/*
 * Shows a PDF as a scrolling column of pages and renders them only when painting needs them. adopt
 * takes a newly opened document, relayout computes the page rectangles and the scale, and each
 * paint of the canvas asks requestVisiblePages for missing images, whose arrival triggers the next
 * paint. Page numbers count from 0 in the document data and page lists but from 1 in currentPage_
 * and jumpToPage. Coroutines may resume after the widget is gone or has another document, so they
 * check a QPointer and compare document_ before touching members.
 */
#include "plugins/pdf_viewer_widget.h"

#include "veyra/async.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

namespace korvane::plugins {

namespace {
constexpr int kGap = 12;
constexpr int kMargin = 12;
const QColor kBackground(0x52, 0x56, 0x59);
const QColor kMatch(255, 213, 0, 110);
const QColor kCurrentMatch(255, 120, 0, 150);
}  // namespace

// Paints the laid-out pages and the search highlights.
class PdfPagesCanvas : public QWidget {
public:
    explicit PdfPagesCanvas(PdfViewerWidget *viewer) : QWidget(nullptr), viewer_(viewer)
    {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, kBackground);
        setPalette(p);
    }

protected:
    // Works from the viewer's current layout and images, and paints highlights after the page
    // image so that they lie on top.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const auto &v = *viewer_;
        for (int i = 0; i < v.pageRects_.size(); ++i) {
            const QRect r = v.pageRects_[i];
            if (!r.intersects(event->rect()))
                continue;
            // Pages render with a transparent background.
            painter.fillRect(r, Qt::white);
            const auto it = v.images_.constFind(i);
            // Drawing into r stretches the image to fit, so one from an earlier scale fills the
            // page until its replacement arrives.
            if (it != v.images_.constEnd())
                painter.drawImage(r, *it);
            for (int h = 0; h < v.results_.hits.size(); ++h) {
                const PdfSearchHit &hit = v.results_.hits[h];
                if (hit.page != i)
                    continue;
                for (const QRectF &rect : hit.rects) {
                    // Hit rectangles are in points from the page corner. At scale 2, a hit at x 50
                    // on a page whose left edge is 12 starts at pixel 112.
                    const QRectF onScreen(r.x() + rect.x() * v.scale_, r.y() + rect.y() * v.scale_,
                                          rect.width() * v.scale_, rect.height() * v.scale_);
                    painter.fillRect(onScreen.adjusted(-1, -1, 1, 1), h == v.currentMatch_ ? kCurrentMatch : kMatch);
                }
            }
        }
        // Scrolling and relayout both lead to a paint, so this one call covers them.
        viewer_->requestVisiblePages();
    }

private:
    PdfViewerWidget *viewer_;
};

PdfViewerWidget::PdfViewerWidget(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bookmarks_ = new QTreeWidget(this);
    bookmarks_->setHeaderHidden(true);
    bookmarks_->setMinimumWidth(200);
    bookmarks_->setMaximumWidth(320);
    bookmarks_->hide();
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(false);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvas_ = new PdfPagesCanvas(this);
    // The scroll area takes ownership of the canvas, which was created without a parent.
    scroll_->setWidget(canvas_);
    layout->addWidget(bookmarks_);
    layout->addWidget(scroll_, 1);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateCurrentPage(); });
    // The item holds a page counted from 0, while jumpToPage counts from 1.
    connect(bookmarks_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { jumpToPage(item->data(0, Qt::UserRole).toInt() + 1); });
    connect(bookmarks_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { jumpToPage(item->data(0, Qt::UserRole).toInt() + 1); });
}

PdfViewerWidget::~PdfViewerWidget() = default;

int PdfViewerWidget::pageCount() const { return document_ ? document_->pageCount() : 0; }

QCoro::Task<bool> PdfViewerWidget::openBytes(QByteArray bytes)
{
    return adopt(PdfDocumentClient::openBytes(std::move(bytes)));
}

QCoro::Task<bool> PdfViewerWidget::openFile(QString path)
{
    return adopt(PdfDocumentClient::openFile(std::move(path)));
}

// Replaces the current document only once the new one is open; on a channel failure the old one
// stays on display and loadFailed carries the message.
QCoro::Task<bool> PdfViewerWidget::adopt(QCoro::Task<std::shared_ptr<PdfDocumentClient>> opening)
{
    QPointer<PdfViewerWidget> self(this);
    std::shared_ptr<PdfDocumentClient> doc;
    QString failure;
    try {
        doc = co_await std::move(opening);
    } catch (const veyra::ChannelException &e) {
        failure = e.error().what();
    }
    if (!self)
        co_return false;
    if (!doc) {
        emit loadFailed(failure);
        co_return false;
    }
    document_ = std::move(doc);
    // Images, pending requests and hits are keyed by page number, so those of the old document
    // would be taken for pages of the new one.
    images_.clear();
    pending_.clear();
    fresh_.clear();
    results_ = {};
    currentMatch_ = -1;
    currentPage_ = 0;
    relayout();
    updateCurrentPage();
    emit documentLoaded(pageCount());
    // Not awaited: the document counts as loaded before its outline arrives.
    loadBookmarks();
    co_return true;
}

QCoro::Task<> PdfViewerWidget::loadBookmarks()
{
    QPointer<PdfViewerWidget> self(this);
    // Holds the document across the wait and tells afterwards whether another one has been opened.
    auto doc = document_;
    QList<PdfBookmark> list;
    // A failure leaves the list empty, so the tree is cleared like that of a document without an
    // outline.
    try {
        list = co_await doc->bookmarks();
    } catch (const veyra::ChannelException &) {}
    if (!self || doc != document_)
        co_return;
    bookmarks_->clear();
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(QTreeWidgetItem *, const QList<PdfBookmark> &)> add = [&](QTreeWidgetItem *parent,
                                                                                 const QList<PdfBookmark> &items) {
        for (const PdfBookmark &b : items) {
            auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(bookmarks_);
            item->setText(0, b.title);
            item->setData(0, Qt::UserRole, b.page);
            add(item, b.children);
        }
    };
    add(nullptr, list);
    bookmarks_->expandAll();
}

void PdfViewerWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Fits the widest page to the viewport and stacks the pages below each other. With a viewport 1214
// wide and pages of 595 x 842 points, 1190 pixels are available and the scale is 2; the page tops
// are at 12 and 1708, and a canvas for two pages is 1214 x 3404.
void PdfViewerWidget::relayout()
{
    // Renders still under way compare this number and drop their result when it has changed.
    ++generation_;
    pageRects_.clear();
    if (!document_) {
        canvas_->resize(0, 0);
        return;
    }
    // Starting from 1 keeps the division below valid when no page has a usable width.
    double widest = 1;
    for (const QSizeF &s : document_->pageSizes())
        widest = qMax(widest, s.width());
    const int available = qMax(100, scroll_->viewport()->width() - 2 * kMargin);
    const double newScale = available / widest;
    if (!qFuzzyCompare(newScale, scale_))
        pending_.clear();  // images of the old scale stay until the new ones arrive
    scale_ = newScale;
    int y = kMargin;
    int width = 0;
    for (const QSizeF &s : document_->pageSizes()) {
        const QSize size = (s * scale_).toSize();
        pageRects_.append(QRect(QPoint(kMargin, y), size));
        y += size.height() + kGap;
        width = qMax(width, size.width());
    }
    // The loop leaves a gap after the last page; it is swapped for the bottom margin.
    canvas_->resize(width + 2 * kMargin, y - kGap + kMargin);
    // Marks every image as outdated without removing it, so the next paint requests new ones.
    fresh_.clear();
    canvas_->update();
}

void PdfViewerWidget::requestVisiblePages()
{
    if (!document_)
        return;
    const int top = scroll_->verticalScrollBar()->value();
    // Reaches one view height above and below the visible part, so nearby pages are ready before
    // they are scrolled to. At scroll position 2000 with a height of 800, this covers 1200 to
    // 3600.
    const QRect visible(0, top - scroll_->viewport()->height(), canvas_->width(), 3 * scroll_->viewport()->height());
    for (int i = 0; i < pageRects_.size(); ++i) {
        if (!pageRects_[i].intersects(visible) || pending_.contains(i))
            continue;
        if (!fresh_.contains(i))
            renderPage(i);
    }
}

// Renders one page for the current layout. A failed render triggers no repaint, so the page is
// asked for again only when the canvas next paints.
QCoro::Task<> PdfViewerWidget::renderPage(int page)
{
    QPointer<PdfViewerWidget> self(this);
    auto doc = document_;
    const int generation = generation_;
    const qreal dpr = devicePixelRatioF();
    // Set before the first suspension, so that further paints do not request the same page again.
    pending_.insert(page);
    QImage image;
    try {
        // Renders in device pixels: scale 2 on a screen with ratio 1.5 asks for 3 pixels per
        // point.
        image = co_await doc->renderPage(page, scale_ * dpr);
    } catch (const veyra::ChannelException &) {}
    // pending_ is left alone here, since adopt has already cleared it for the new document.
    if (!self || doc != document_)
        co_return;
    pending_.remove(page);
    if (image.isNull() || generation != generation_)
        co_return;
    image.setDevicePixelRatio(dpr);
    images_.insert(page, image);
    fresh_.insert(page);
    canvas_->update(pageRects_.value(page));
}

// Goes through the pages one at a time, ignoring visibility and pending_. Unlike renderPage, it
// lets a channel failure reach the caller.
QCoro::Task<> PdfViewerWidget::renderAll()
{
    QPointer<PdfViewerWidget> self(this);
    // document_ and the page count are read again on each round because both can change during the
    // wait.
    for (int i = 0; document_ && i < pageCount(); ++i) {
        auto doc = document_;
        const qreal dpr = devicePixelRatioF();
        QImage image = co_await doc->renderPage(i, scale_ * dpr);
        if (!self || doc != document_)
            co_return;
        image.setDevicePixelRatio(dpr);
        images_.insert(i, image);
        fresh_.insert(i);
    }
    canvas_->update();
}

// Takes the last page whose top is at or above the probe. With page tops at 12, 1708 and 3404,
// scroll position 1500 and a view 900 high, the probe is 1800 and the page is 2. Without pages the
// result is 0.
void PdfViewerWidget::updateCurrentPage()
{
    int page = 0;
    if (!pageRects_.isEmpty()) {
        // The page that holds the upper third of the view.
        const int probe = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height() / 3;
        page = 1;
        for (int i = 0; i < pageRects_.size(); ++i)
            if (pageRects_[i].top() <= probe)
                page = i + 1;
    }
    if (page != currentPage_) {
        currentPage_ = page;
        emit currentPageChanged(page);
    }
}

// Pages out of range are ignored, which lets nextPage and previousPage step past either end
// without a check.
void PdfViewerWidget::jumpToPage(int page)
{
    if (page < 1 || page > pageRects_.size())
        return;
    // Moving the scroll bar already runs updateCurrentPage through valueChanged.
    scroll_->verticalScrollBar()->setValue(pageRects_[page - 1].top() - kMargin);
    // At the end of the scroll range the probe may not reach the page.
    if (currentPage_ != page) {
        currentPage_ = page;
        emit currentPageChanged(page);
    }
}

// A failed search is treated as one without hits: it replaces the earlier results and still emits
// searchResultChanged.
QCoro::Task<> PdfViewerWidget::searchText(QString text)
{
    if (text.isEmpty() || !document_)
        co_return;
    QPointer<PdfViewerWidget> self(this);
    auto doc = document_;
    PdfSearchResults found;
    try {
        found = co_await doc->search(text);
    } catch (const veyra::ChannelException &) {}
    if (!self || doc != document_)
        co_return;
    results_ = found;
    currentMatch_ = results_.hits.isEmpty() ? -1 : 0;
    showMatch();
    canvas_->update();
    emit searchResultChanged();
}

// Needs currentMatch_ to be a valid index into the hits; otherwise the view stays where it is.
void PdfViewerWidget::showMatch()
{
    if (currentMatch_ < 0 || currentMatch_ >= results_.hits.size())
        return;
    const PdfSearchHit &hit = results_.hits[currentMatch_];
    const QRect page = pageRects_.value(hit.page);
    int y = page.top();
    if (!hit.rects.isEmpty())
        y += int(hit.rects.first().y() * scale_);
    // The match a quarter down the view, so that its page counts as the current one.
    scroll_->verticalScrollBar()->setValue(y - scroll_->viewport()->height() / 4);
    updateCurrentPage();
}

void PdfViewerWidget::nextMatch()
{
    if (results_.hits.isEmpty())
        return;
    currentMatch_ = (currentMatch_ + 1) % int(results_.hits.size());
    showMatch();
    canvas_->update();
    emit searchResultChanged();
}

void PdfViewerWidget::previousMatch()
{
    if (results_.hits.isEmpty())
        return;
    // The size is added first because % keeps the sign in C++: with 5 hits, going back from 0
    // gives 4, not -1.
    currentMatch_ = (currentMatch_ - 1 + int(results_.hits.size())) % int(results_.hits.size());
    showMatch();
    canvas_->update();
    emit searchResultChanged();
}

void PdfViewerWidget::clearSearch()
{
    results_ = {};
    currentMatch_ = -1;
    canvas_->update();
    emit searchResultChanged();
}

void PdfViewerWidget::openBookmarkView()
{
    bookmarks_->show();
    // The viewport gets its new width only after the layout has run, so relayout waits for the
    // event loop. The viewer's own size need not change here, so resizeEvent cannot be relied on.
    QTimer::singleShot(0, this, [this] { relayout(); });
}
void PdfViewerWidget::closeBookmarkView()
{
    bookmarks_->hide();
    QTimer::singleShot(0, this, [this] { relayout(); });
}
bool PdfViewerWidget::isBookmarkViewOpen() const { return bookmarks_->isVisible(); }

}  // namespace korvane::plugins
