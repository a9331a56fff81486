// Escaping, the small builders, the common head and the report font's rules.

#include "report_support.h"
#include "reports/pdf_html.h"

using namespace korvane;
using namespace korvane::pdf;

namespace {

TEST(PdfHtml, EscapingAndBreaks)
{
    struct Case {
        QString in, esc, nl2br;
    };
    // Each input goes through both functions. esc() keeps line feeds and nl2br() turns each into a
    // break, so two in a row give two. The breaks themselves stay unescaped while a typed `<b>`
    // does not, and U+FEFF vanishes in both.
    const QList<Case> cases = {
        {QStringLiteral("Tom & \"Jerry\" <b>\uFEFF"), "Tom &amp; &quot;Jerry&quot; &lt;b&gt;",
         "Tom &amp; &quot;Jerry&quot; &lt;b&gt;"},
        {"a\nb", "a\nb", "a<br>b"},
        // An entity in the input is text: its & is escaped again.
        {"&lt;\uFEFF\uFEFF", "&amp;lt;", "&amp;lt;"},
        {QStringLiteral("ශ්‍රී\n\n"), QStringLiteral("ශ්‍රී\n\n"),
         QStringLiteral("ශ්‍රී<br><br>")},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(esc(c.in), c.esc) << c.in.toStdString();
        EXPECT_EQ(nl2br(c.in), c.nl2br) << c.in.toStdString();
    }
    // Only U+FEFF is removed. The zero-width joiner U+200D must stay, because Sinhala needs it to
    // form joined letters such as the one in the table above.
    EXPECT_EQ(clean(QStringLiteral("\uFEFFa\u200Db\uFEFF")), QStringLiteral("a\u200Db"));
}

TEST(PdfHtml, SmallBuilders)
{
    // Values and headings are escaped by the builders, so callers pass plain text; escaping it
    // beforehand would show the entities in the report. Of the values tested here, only the one
    // for blk() has its line feed turned into a break.
    EXPECT_EQ(sr("Subject:", "<Art>"), "<div class=\"sr\"><b>Subject:</b> &lt;Art&gt;</div>\n");
    EXPECT_EQ(sh("A & B"), "<div class=\"sh\">A &amp; B</div>\n");
    EXPECT_EQ(blk("Note:", "one\ntwo <i>"), "<div class=\"blk\"><b>Note:</b><span>one<br>two &lt;i&gt;</span></div>\n");
}

TEST(PdfHtml, HeadCarriesPageRuleFamiliesAndNoOutsideLoads)
{
    const QString portrait = htmlHead(QStringLiteral("A \"title\" & <x>"));
    const QString landscape = htmlHead(QStringLiteral("T"), true);
    EXPECT_TRUE(portrait.startsWith("<!DOCTYPE html>\n<html lang=\"si\">"));
    EXPECT_TRUE(portrait.contains("<title>A &quot;title&quot; &amp; &lt;x&gt;</title>"));
    EXPECT_TRUE(portrait.contains("@page { size: A4; margin: 15mm 18mm 15mm 22mm; }"));
    EXPECT_TRUE(landscape.contains("@page { size: A4 landscape; margin: 15mm 18mm 15mm 22mm; }"));
    EXPECT_TRUE(portrait.contains("font-family: 'ZvkSinhala', 'Noto Sans Sinhala', 'Nirmala UI', 'Iskoola Pota', "
                                  "'Abhaya Libre', sans-serif; font-size: 10pt; line-height: 1.55;"));
    // This policy blocks every load except inline styles and fonts given as data URLs. That is why
    // the report font has to be embedded in the page: a font linked by file or address would not
    // be loaded.
    EXPECT_TRUE(portrait.contains("content=\"default-src 'none'; style-src 'unsafe-inline'; font-src data:\""));
    // The trailing space is part of the match: without it, ".sig" would also be found in
    // ".sig-line" and a missing rule could go unnoticed.
    for (const char *cls : {".sr ", ".sh ", ".blk ", ".fr ", ".sig ", ".sig-line ", ".tc ", ".tr ", ".brk td ", ".sm "})
        EXPECT_TRUE(portrait.contains(QLatin1String(cls))) << cls;
    // The head ends with the body open, so whoever calls it appends the content and the closing
    // body and html tags.
    EXPECT_TRUE(portrait.endsWith("</head>\n<body>\n"));
    EXPECT_EQ(portrait.count("<style>"), 1);
}

TEST(PdfHtml, FontRulesGoBeforeTheFirstStyleOnly)
{
    const QString html = "<head><style>a{}</style><style>b{}</style></head>";
    // The two fonts get different data so that the checks can tell which one landed in the normal
    // rule and which in the bold one.
    const QString both = withFontRules(html, "UkVH", QByteArray("Qk9MRA=="));
    EXPECT_EQ(both.count("@font-face"), 2);
    EXPECT_TRUE(both.contains("font-weight: normal; font-style: normal; font-display: block; "
                              "src: url(data:font/truetype;base64,UkVH) format('truetype');"));
    EXPECT_TRUE(both.contains("font-weight: bold; font-style: normal; font-display: block; "
                              "src: url(data:font/truetype;base64,Qk9MRA==) format('truetype');"));
    EXPECT_TRUE(both.contains(" !important;"));
    // The rules' own element, a line feed, then the template's first style untouched; the second too.
    EXPECT_TRUE(both.startsWith("<head><style>\n@font-face"));
    EXPECT_TRUE(both.endsWith("</style>\n<style>a{}</style><style>b{}</style></head>"));

    // Without a bold font the regular data serves both weights, so it appears twice and bold text
    // still has a rule to match.
    const QString regularOnly = withFontRules(html, "UkVH", std::nullopt);
    EXPECT_EQ(regularOnly.count("base64,UkVH)"), 2);
    // With no style element there is no place to insert the rules, and the HTML comes back
    // unchanged.
    EXPECT_EQ(withFontRules("<p>no style</p>", "UkVH", std::nullopt), "<p>no style</p>");
}

class PdfFontCache : public test::ReportTest {
protected:
    // The font cache lasts longer than one test. It is emptied before and after each, so that
    // neither fonts loaded earlier nor a cache filled here can affect another test.
    void SetUp() override
    {
        ReportTest::SetUp();
        resetFontCacheForTesting();
    }
    void TearDown() override
    {
        resetFontCacheForTesting();
        ReportTest::TearDown();
    }
};

TEST_F(PdfFontCache, EmbedsTheAssetsOnceAndLeavesTheHtmlWithoutThem)
{
    const QString html = htmlHead("T") + "</body></html>";
    const auto regular = assets::read(QString::fromLatin1(assets::kReportFontRegular));
    const auto bold = assets::read(QString::fromLatin1(assets::kReportFontBold));
    if (!regular || !bold)
        GTEST_SKIP() << "report fonts not fetched (scripts/fetch-assets.sh)";
    const QString embedded = test::runTask(embedFont(html));
    // The page must hold each font file's full bytes in base64, regular and bold alike, not merely
    // a rule that names them.
    EXPECT_TRUE(embedded.contains(QString::fromLatin1(regular->toBase64())));
    EXPECT_TRUE(embedded.contains(QString::fromLatin1(bold->toBase64())));

    // Filled once: a missing asset folder later changes nothing.
    assets::setFolder(dir.filePath("none"));
    EXPECT_EQ(test::runTask(embedFont(html)), embedded);

    // With the cache emptied and the folder still missing, no font can be found and the HTML
    // passes through untouched. This also proves that the equal result just before came from the
    // cache and not from the files.
    resetFontCacheForTesting();
    EXPECT_EQ(test::runTask(embedFont(html)), html);
}

}  // namespace
