/*
 * Runs the PDF client and the viewer widget against the real plug-in, using a small generated
 * document whose text, line positions and outline are known. The client tests check page sizes,
 * rendering, search, bookmarks and the error codes that failures carry. The widget test drives one
 * viewer through paging, searching and highlighting, each step starting from the state the last
 * one left.
 */
#include "plugins/pdf_document_client.h"
#include "pdf_fixture.h"
#include "plugins/pdf_viewer_widget.h"
#include "plugin_harness.h"

#include "test_loop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace korvane;
using korvane::plugins::PdfDocumentClient;
using korvane::test::runTask;

namespace {

// "needle" occurs once on the first page and twice on the second, in three different spellings of
// case, so a count of 3 also shows that search ignores case.
QByteArray twoPages()
{
    return makeTestPdf(
        {{QStringLiteral("Chapter One"), QStringLiteral("The needle is here."), QStringLiteral("Plain text")},
         {QStringLiteral("Chapter Two"), QStringLiteral("Needle again, and a NEEDLE.")}},
        {{QStringLiteral("Chapter One"), 0}, {QStringLiteral("Chapter Two"), 1}});
}

TEST(PdfViewerPluginTest, OpensRendersSearchesAndReadsTheOutline)
{
    // Declared before the document, so that the document handle is destroyed while the engine
    // still exists.
    PluginHarness h;
    auto doc = runTask(PdfDocumentClient::openBytes(twoPages()));
    ASSERT_EQ(doc->pageCount(), 2);
    EXPECT_EQ(doc->pageSizes()[1], QSizeF(595, 842));

    const QImage page = runTask(doc->renderPage(0, 0.5));
    // Half of 595 by 842 is 297.5 by 421, and the width is rounded up to 298.
    ASSERT_EQ(page.size(), QSize(298, 421));
    // One dark pixel is enough to show that text was drawn and the page is not blank; both loops
    // stop at the first.
    bool ink = false;
    for (int y = 0; y < page.height() && !ink; ++y)
        for (int x = 0; x < page.width() && !ink; ++x)
            ink = qGray(page.pixel(x, y)) < 100;
    EXPECT_TRUE(ink);

    const auto results = runTask(doc->search(QStringLiteral("needle")));
    EXPECT_EQ(results.total, 3);
    EXPECT_EQ(results.perPage, (QList<int>{1, 2}));
    ASSERT_EQ(results.hits.size(), 3);
    EXPECT_EQ(results.hits[0].page, 0);
    ASSERT_FALSE(results.hits[0].rects.isEmpty());
    // The baseline is 730 pt above the bottom, so 112 from the top. Taking off about 20 for the
    // height of the letters gives 92, with 15 allowed either way.
    const QRectF r = results.hits[0].rects.first();
    // The second line of page one, 72 pt from the left, in top-left coordinates.
    EXPECT_NEAR(r.top(), 842 - 730 - 20, 15);
    // "The " comes before the match, so its left edge lies beyond the start of the line.
    EXPECT_GT(r.left(), 72);
    EXPECT_EQ(runTask(doc->search(QStringLiteral("absent"))).total, 0);

    const auto outline = runTask(doc->bookmarks());
    ASSERT_EQ(outline.size(), 2);
    EXPECT_EQ(outline[1].title, QStringLiteral("Chapter Two"));
    EXPECT_EQ(outline[1].page, 1);
}

TEST(PdfViewerPluginTest, FailuresAreChannelErrors)
{
    PluginHarness h;
    try {
        // The header is right but no objects follow, so opening has to fail. The plug-in's error
        // comes out of runTask as an exception; reaching the next line means it was lost.
        runTask(PdfDocumentClient::openBytes("%PDF-1.4 broken"));
        ADD_FAILURE() << "a broken document opened";
    } catch (const veyra::ChannelException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("open-failed"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a b.pdf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(twoPages());
    // Closing flushes the bytes to disk before the plug-in reads the file by its path, which has a
    // space in it.
    f.close();
    auto doc = runTask(PdfDocumentClient::openFile(path));
    EXPECT_EQ(doc->pageCount(), 2);
    try {
        // The client counts pages from 0, so a document of two pages has no index 5.
        runTask(doc->renderPage(5, 1.0));
        ADD_FAILURE() << "a missing page rendered";
    } catch (const veyra::ChannelException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("render-failed"));
    }
}

TEST(PdfViewerWidgetTest, NavigatesSearchesAndHighlights)
{
    PluginHarness h;
    plugins::PdfViewerWidget viewer;
    viewer.resize(700, 1100);
    viewer.show();
    // The spy is attached before opening, or the signal sent during the load would be missed.
    QSignalSpy loaded(&viewer, &plugins::PdfViewerWidget::documentLoaded);
    QSignalSpy pages(&viewer, &plugins::PdfViewerWidget::currentPageChanged);
    ASSERT_TRUE(runTask(viewer.openBytes(twoPages())));
    EXPECT_EQ(loaded.size(), 1);
    EXPECT_EQ(viewer.pageCount(), 2);
    // The widget counts pages from 1, unlike the client's renderPage and search hits.
    EXPECT_EQ(viewer.currentPage(), 1);

    viewer.jumpToPage(2);
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.jumpToPage(3);  // out of range: stays
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.previousPage();
    EXPECT_EQ(viewer.currentPage(), 1);

    // An empty search text finishes normally and finds nothing.
    runTask(viewer.searchText(QString()));
    EXPECT_EQ(viewer.matchCount(), 0);
    runTask(viewer.searchText(QStringLiteral("Needle")));
    EXPECT_EQ(viewer.matchCount(), 3);
    EXPECT_EQ(viewer.currentMatch(), 1);
    // Going back from the first match wraps to the third, which is on page 2, and the page
    // follows. Going forward from there wraps to the first match on page 1.
    viewer.previousMatch();
    EXPECT_EQ(viewer.currentMatch(), 3);
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.nextMatch();
    EXPECT_EQ(viewer.currentMatch(), 1);
    EXPECT_EQ(viewer.currentPage(), 1);

    // The outline is waited for, not assumed to be in the tree as soon as openBytes finishes.
    ASSERT_TRUE(korvane::test::waitFor([&] { return viewer.bookmarkView()->topLevelItemCount() == 2; }));
    viewer.openBookmarkView();
    EXPECT_TRUE(viewer.isBookmarkViewOpen());
    // The pages are rendered and the event loop is given time to paint them before the widget is
    // grabbed.
    runTask(viewer.renderAll());
    korvane::test::spin(100);

    // The current match is painted in its highlight colour.
    const QImage shot = viewer.grab().toImage();
    int orange = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Each comparison adds 0 or 1. The green range shuts out yellow and red, and the blue
            // limit shuts out white paper.
            orange += c.red() > 230 && c.green() > 120 && c.green() < 200 && c.blue() < 120;
        }
    EXPECT_GT(orange, 50);
    // The picture is saved only on request; the test's result does not depend on it.
    if (qEnvironmentVariableIsSet("KORVANE_SCREENSHOT_DIR"))
        shot.save(QDir(qEnvironmentVariable("KORVANE_SCREENSHOT_DIR")).filePath(QStringLiteral("pdf_viewer.png")));

    viewer.clearSearch();
    EXPECT_EQ(viewer.matchCount(), 0);
    EXPECT_EQ(viewer.currentMatch(), 0);
}

}  // namespace
