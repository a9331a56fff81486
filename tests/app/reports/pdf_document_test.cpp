// The direct document builder: page formats, flowing tables with a repeated
// or single header, rows split across pages without losing a line, and the outline.

#include "report_support.h"
#include "reports/pdf_document.h"

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

class PdfDocumentTest : public test::ReportTest {
protected:
    // Returns only when the document is finished, so `content` may capture the test's locals by
    // reference.
    QByteArray build(PageFormat format, const std::function<void(Document &)> &content)
    {
        return runTask(buildDocument(format, content), 30000);
    }
};

TEST_F(PdfDocumentTest, PageFormatsAndOneOutlineEntryPerHeading)
{
    // The first member of the format selects landscape. The heading holds markup characters on
    // purpose: they must come out as plain text on the page and in the outline.
    const QByteArray portrait = build({false, 36, 36, 36, 57.6}, [](Document &d) {
        d.add(Heading{"First & <one>"});
        d.add(Stack{text("Body text")});
    });
    EXPECT_TRUE(test::isA4(test::pageSize(portrait), false)) << test::pageSize(portrait).width();
    EXPECT_EQ(test::bookmarks(portrait), QStringList{"First & <one>"});
    EXPECT_TRUE(test::pdfText(portrait).contains("First & <one>"));

    const QByteArray landscape =
        build({true, 50.4, 50.4, 50.4, 86.4}, [](Document &d) { d.add(Stack{text("No heading")}); });
    EXPECT_TRUE(test::isA4(test::pageSize(landscape), true));
    EXPECT_TRUE(test::bookmarks(landscape).isEmpty());
}

TEST_F(PdfDocumentTest, TableHeaderRepeatedOrPrintedOnce)
{
    for (const bool repeat : {true, false}) {
        SCOPED_TRACE(repeat ? "repeated" : "once");
        const QByteArray bytes = build({false, 36, 36, 36, 57.6}, [repeat](Document &d) {
            Table t;
            t.repeatHeader = repeat;
            t.relativeWidths = {1, 3};
            t.header = TableRow{{Cell{{text("HEADNO", {10, true})}}, Cell{{text("HEADTEXT", {10, true})}}}};
            for (int i = 1; i <= 90; ++i)
                t.rows.append(
                    TableRow{{Cell{{text(QString::number(i))}}, Cell{{text(QStringLiteral("row %1").arg(i))}}}});
            d.add(t);
        });
        const int pages = test::pageCount(bytes);
        // With a single page both variants would expect the header once, and the test could not
        // tell them apart.
        ASSERT_GE(pages, 2);
        const QString text = test::pdfText(bytes);
        EXPECT_EQ(text.count("HEADTEXT"), repeat ? pages : 1);
        // Every row must be printed exactly once, neither lost nor doubled at a page break. The
        // word boundary keeps "row 1" from matching inside "row 10".
        for (int i = 1; i <= 90; ++i)
            EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\brow %1\\b").arg(i))), 1) << i;
    }
}

TEST_F(PdfDocumentTest, ARowTallerThanAPageSplitsAtItsLines)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line%1").arg(i);
    const QByteArray bytes = build({false, 36, 36, 36, 57.6}, [&](Document &d) {
        d.add(Stack{text("Before")});
        Table t;
        t.repeatHeader = true;
        t.relativeWidths = {1, 4};
        t.header = TableRow{{Cell{{text("H1")}}, Cell{{text("H2")}}}};
        // All 150 lines sit in one cell, so the row can't fit on any page and has to be divided
        // between its lines.
        t.rows.append(TableRow{{Cell{{text("tall")}}, Cell{{text(lines.join('\n'))}}}});
        t.rows.append(TableRow{{Cell{{text("after")}}, Cell{{text("last row")}}}});
        d.add(t);
        // The value is 300 times "long value ", 600 words in all, so the summary row has to wrap
        // over many lines.
        d.add(summaryRow("Label:", QString("long value ").repeated(300)));
    });
    test::keep("builder_split.pdf", bytes);
    EXPECT_GE(test::pageCount(bytes), 3);
    const QStringList text = test::textLines(test::pdfText(bytes));
    // Anchored only at the end: the first line shares its text line with the cell beside it, as in
    // "tall line1", while the end anchor keeps "line1" from matching "line10".
    for (const QString &line : lines)
        EXPECT_EQ(text.filter(QRegularExpression("\\b" + line + "$")).size(), 1) << line.toStdString();
    // The row after the split one must still come out whole, with both its cells on one line.
    EXPECT_TRUE(text.contains("after last row"));
    // The header again above the tall row's continuation.
    EXPECT_GE(text.filter("H1 H2").size(), 2);
    // The label keeps its width; every word of the long value is there.
    EXPECT_EQ(text.filter(QRegularExpression("^Label: long value")).size(), 1);
    // Counted word by word over the whole text, since a wrap may fall between "long" and "value"
    // and break up the pair.
    EXPECT_EQ(test::pdfText(bytes).count(QRegularExpression("\\blong\\b")), 300);
    EXPECT_EQ(test::pdfText(bytes).count(QRegularExpression("\\bvalue\\b")), 300);
}

TEST_F(PdfDocumentTest, TheFontSetIsMadeOnceAndKeptForLaterReports)
{
    if (!fonts::installedFontFile("Noto Sans", false) || !assets::read(assets::kReportFontBold))
        GTEST_SKIP() << "needs Noto Sans and the report fonts";
    // The set outlives a single test, so one made earlier in this process has to be dropped before
    // the first load.
    resetFontSetForTesting();
    const FontSet first = runTask(loadFonts());
    EXPECT_EQ(first.base, (PdfFont{"Noto Sans", false, kInstalledOrigin}));
    EXPECT_EQ(first.bold, (PdfFont{"Noto Sans", true, kInstalledOrigin}));
    // Fatal on a mismatch, as the entries are indexed below. The order matters too: the regular
    // fallback comes first, the bold one second.
    ASSERT_EQ(first.fallbacks.size(), 2);
    EXPECT_EQ(first.fallbacks[0].family, "Abhaya Libre");
    EXPECT_EQ(first.fallbacks[0].origin, kAssetOrigin);
    EXPECT_TRUE(first.fallbacks[1].bold);
    // Later reports get the same set, even with the assets gone.
    assets::setFolder(dir.filePath("none"));
    // The asset folder now points to a place that doesn't exist, so an equal set can only be the
    // one that was kept.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runTask(loadFonts()), first);

    // Built afresh without the assets: the installed Sinhala font stands in.
    resetFontSetForTesting();
    const FontSet noAssets = runTask(loadFonts());
    EXPECT_EQ(noAssets.base, first.base);
    ASSERT_EQ(noAssets.fallbacks.size(), 2);
    EXPECT_EQ(noAssets.fallbacks[0], (PdfFont{"Noto Sans Sinhala", false, kInstalledOrigin}));
    EXPECT_EQ(noAssets.fallbacks[1], (PdfFont{"Noto Sans Sinhala", true, kInstalledOrigin}));
    resetFontSetForTesting();
}

TEST(PdfOutline, AnUnreadableFileComesBackUnchanged)
{
    // Starts and ends like a PDF, so only the missing cross-reference table makes it unreadable.
    // The outline is an extra: when it can't be added, the caller gets its bytes back rather than
    // an error or an empty result.
    const QByteArray junk = "%PDF-1.4\nno cross-reference table\n%%EOF\n";
    EXPECT_EQ(appendOutline(junk, {{"T", 0, 800}}), junk);
    EXPECT_EQ(appendOutline(QByteArray(), {{"T", 0, 800}}), QByteArray());
}

}  // namespace
