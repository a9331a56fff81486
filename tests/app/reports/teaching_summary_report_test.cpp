// The teaching summary report.

#include "report_support.h"
#include "reports/pdf_generator.h"
#include "reports/teaching_summary_report.h"

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

// Builds one sample year of teaching data and follows it through the report's stages. The
// fixture's numbers first become printable strings, those strings become HTML, and the finished
// PDF comes from a single call that can go down either of two roads, a real browser or a built-in
// fallback. The value and HTML tests need no PDF, while the last test runs the same arguments down
// both roads and looks for the same texts in the same order.
GradeSummary grade(qint64 weekly, qint64 yearly, QMap<QString, qint64> terms) { return {weekly, yearly, terms}; }

TeachingSummaryArguments fixture()
{
    TeachingSummaryArguments a;
    a.year = 2025;
    a.workingDays = 190;
    a.weeklyTotal = 14;
    a.yearlyTotal = 583;
    // Has more decimals than are printed, so the rounding shows: 41.6666 becomes "41.7".
    a.weeksPerYear = 41.6666;
    // The first two names have the "Term " prefix that the headings shorten to "T"; "Spring" lacks
    // it and must come through unchanged.
    a.termNames = {"Term 1", "Term 2", "Spring"};
    // Mixes Sinhala with & and angle brackets, so one name tests both the script and the HTML
    // escaping.
    SubjectSummary maths{QStringLiteral("ගණිතය & <Maths>"), {}};
    // Three grades, in label order whatever order they were added in.
    maths.grades.insert("11-B", grade(3, 125, {{"Term 1", 40}, {"Term 2", 42}, {"Spring", 43}}));
    // Gives a count for Term 1 alone; the other two term columns of this row must read "0".
    maths.grades.insert("10-A", grade(5, 208, {{"Term 1", 70}}));
    maths.grades.insert("10-C \"x\"", grade(4, 167, {{"Term 1", 55}, {"Term 2", 56}}));
    SubjectSummary science{"Science", {}};
    science.grades.insert("9-A", grade(2, 83, {{"Term 2", 30}}));
    a.subjects = {maths, science};
    return a;
}

TEST(TeachingSummary, RowValues)
{
    const TeachingSummaryValues v = teachingSummaryValues(fixture());
    EXPECT_EQ(v.weeks, "41.7");
    EXPECT_EQ(v.termHeadings, (QStringList{"T1", "T2", "Spring"}));
    // Rows go subject by subject in list order and by grade label within a subject, so 11-B comes
    // last although it was inserted first. The names are still raw here, because escaping belongs
    // to the HTML step.
    const QList<SummaryRowValues> expected = {
        {QStringLiteral("ගණිතය & <Maths>"), "10-A", "5", {"70", "0", "0"}, "208"},
        {QStringLiteral("ගණිතය & <Maths>"), "10-C \"x\"", "4", {"55", "56", "0"}, "167"},
        {QStringLiteral("ගණිතය & <Maths>"), "11-B", "3", {"40", "42", "43"}, "125"},
        {"Science", "9-A", "2", {"0", "30", "0"}, "83"},
    };
    EXPECT_EQ(v.rows, expected);

    TeachingSummaryArguments other = fixture();
    other.weeksPerYear = 40;
    other.subjects.clear();
    // One "Term " is shortened per name, wherever it stands: "Term Term 3" keeps its second
    // "Term", and "Final Term 4" becomes "Final T4".
    other.termNames = {"Term Term 3", "Final Term 4"};
    const TeachingSummaryValues o = teachingSummaryValues(other);
    EXPECT_EQ(o.weeks, "40.0");
    EXPECT_EQ(o.termHeadings, (QStringList{"TTerm 3", "Final T4"}));
    EXPECT_TRUE(o.rows.isEmpty());
    EXPECT_TRUE(teachingSummaryHtml(o).contains("<tbody>\n</tbody>"));

    // Without terms the Weekly heading must be followed directly by Yearly Est., with no empty
    // column between them.
    other.termNames.clear();
    EXPECT_TRUE(teachingSummaryHtml(teachingSummaryValues(other))
                    .contains("<th class=\"tr\">Weekly</th><th class=\"tr\">Yearly Est.</th>"));
}

TEST(TeachingSummary, HtmlMatchesItsGoldenFile)
{
    const QString html = teachingSummaryHtml(teachingSummaryValues(fixture()));
    test::expectGolden("teaching_summary.html", html);
    EXPECT_TRUE(html.contains("<b>Estimated Working Weeks (per year):</b> 41.7</div>"));
    EXPECT_TRUE(html.contains("<td>10-C &quot;x&quot;</td>"));
}

class TeachingSummaryRoads : public test::ReportTest {};

TEST_F(TeachingSummaryRoads, BothRoadsPrintTheBreakdown)
{
    const TeachingSummaryArguments a = fixture();
    // Called once per road with identical arguments; the browser search in force at the time of
    // the call decides which road is taken.
    auto generate = [&] {
        return runTask(PdfGenerator::generateTeachingSummaryPdf(a.year, a.workingDays, a.weeklyTotal, a.yearlyTotal,
                                                                a.subjects, a.termNames, a.weeksPerYear),
                       120000);
    };
    // Listed in printed order, row by row, so a new fixture row has to be added at its printed
    // place. The list leaves out Sinhala text, which the browser branch checks on its own.
    const QStringList latin = {"Teaching Summary for 2025",
                               "Total Calculated Working Days:",
                               "190 days",
                               "Estimated Working Weeks (per year):",
                               "41.7",
                               "Total Weekly Periods (All Subjects):",
                               "14 periods",
                               "Total Yearly Periods Est. (All Subjects):",
                               "583 periods",
                               "Detailed Breakdown by Subject",
                               "Subject",
                               "Grade/Class",
                               "Weekly",
                               "T1",
                               "T2",
                               "Spring",
                               "Yearly Est.",
                               "<Maths>",
                               "10-A",
                               "5",
                               "70",
                               "208",
                               "10-C \"x\"",
                               "11-B",
                               "Science",
                               "9-A",
                               "83"};
    if (test::haveChromium()) {
        useRealBrowser();
        const QByteArray bytes = generate();
        test::keep("teaching_summary_browser.pdf", bytes);
        EXPECT_TRUE(test::isA4(test::pageSize(bytes), true));
        const QString text = test::pdfText(bytes);
        test::expectInOrder(text, latin);
        // The subject name is repeated on each of its three grade rows.
        EXPECT_EQ(text.count(QStringLiteral("ගණිතය & <Maths>")), 3);
        // Puts back a default search, so the next generate() takes the fallback road even after
        // the browser has been used.
        pdf::setBrowserSearchForTesting(BrowserSearch{});
    }
    const QByteArray fallback = generate();
    test::keep("teaching_summary_fallback.pdf", fallback);
    EXPECT_TRUE(test::isA4(test::pageSize(fallback), true));
    // The report title is the single entry of the outline.
    EXPECT_EQ(test::bookmarks(fallback), QStringList{"Teaching Summary for 2025"});
    test::expectInOrder(test::pdfRawText(fallback), latin);
}

}  // namespace
