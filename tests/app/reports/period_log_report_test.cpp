// The period log report.

#include "report_support.h"
#include "reports/pdf_generator.h"
#include "reports/period_log_report.h"

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

// Builds the one record the tests share. Its values are edge cases: markup characters, double
// quotes, line feeds, Sinhala text and an "N/A" competency. The expected strings and the golden
// file repeat these values, so a change here must be carried into them.
PeriodLogArguments fixture()
{
    PeriodLogArguments a;
    a.competencyLevel = QStringLiteral("1.2 සංඛ්යා");
    a.competency = "N/A";
    a.date = QDateTime(QDate(2025, 3, 14), QTime(8, 10));
    a.gradeName = "10-A";
    Lesson l;
    l.title = QStringLiteral("භාග & <Fractions>");
    l.unit = QString();  // an empty unit still gives its row
    l.learningOutcomesCognitive = "Adds \"like\" fractions\nand more";
    // The affective outcome stays unset, which lets the first test expect a plan with cognitive
    // and psychomotor outcomes but no affective one.
    l.learningOutcomesPsychomotor = QStringLiteral("කපයි");
    l.teachingTechniques = "Group work";
    l.plannedApproach = QStringLiteral("ප්රශ්නයකින් ආරම්භ කරයි");
    l.plannedHomework = "Page 12";
    a.lesson = l;
    a.log.status = "completed";
    // The note ends in U+FEFF to prove that the mark is dropped: the HTML check expects the
    // closing span straight after the last quote.
    a.log.notes = "Line one\nLine <two> & \"three\"\uFEFF";
    a.log.teacherActivities = "Explained";
    a.periodNumber = "2";
    a.subjectName = QStringLiteral("ගණිතය");
    a.termName = "Term 1";
    a.timeText = "8:10 AM - 8:50 AM";
    UserProfile p;
    p.fullName = "Nimal & <Co> \"Perera\"";
    a.profile = p;
    return a;
}

// Keeps the row order, so a comparison fails on a missing, an extra or a moved row.
QStringList labels(const QList<LabelledText> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.label;
    return out;
}

TEST(PeriodLogReport, ValuesWithAndWithoutALesson)
{
    const PeriodLogValues v = periodLogValues(fixture());
    EXPECT_EQ(v.teacher, "Nimal & <Co> \"Perera\"");
    EXPECT_EQ(v.date, "Friday, March 14, 2025");
    // The period text joins the period number "2" with timeText in brackets. The 8:10 held in the
    // date has no part in the expected date text.
    EXPECT_EQ(v.period, QStringLiteral("කාලච්ඡේදය: 2 (8:10 AM - 8:50 AM)"));
    EXPECT_EQ(v.status, "COMPLETED");
    // Competency "N/A" gives no row; the level does.
    EXPECT_EQ(labels(v.classRows),
              (QStringList{QStringLiteral("විෂය:"), QStringLiteral("ශ්රේණිය:"), QStringLiteral("වාරය:"),
                           QStringLiteral("නිපුණතා මට්ටම:"), QStringLiteral("පාඩම:"), QStringLiteral("ඒකකය:")}));
    // Asserted rather than expected, because the next line reads through the optional.
    ASSERT_TRUE(v.plan.has_value());
    EXPECT_TRUE(v.plan->cognitive && !v.plan->affective && v.plan->psychomotor);
    EXPECT_EQ(v.observerNotes, "-");

    // Takes away the lesson, profile, level and log. The competency is still "N/A", so three class
    // rows are left.
    PeriodLogArguments bare = fixture();
    bare.lesson.reset();
    bare.profile.reset();
    bare.competencyLevel.clear();
    bare.log = DailyLogEntry{};
    const PeriodLogValues b = periodLogValues(bare);
    EXPECT_EQ(b.teacher, "N/A");
    EXPECT_EQ(b.status, "INCOMPLETE");
    EXPECT_EQ(labels(b.classRows),
              (QStringList{QStringLiteral("විෂය:"), QStringLiteral("ශ්රේණිය:"), QStringLiteral("වාරය:")}));
    EXPECT_FALSE(b.plan.has_value());
    for (const auto &r : b.actual)
        EXPECT_EQ(r.value, "-");
    const QString html = periodLogHtml(b);
    EXPECT_FALSE(html.contains(QStringLiteral("පාඩම:")));
    EXPECT_FALSE(html.contains(QStringLiteral("පාඩම් සැලසුමේ විස්තර")));
    // The count pins the dashes that an empty log puts on the page, so a lost or an added row
    // changes the six.
    EXPECT_EQ(html.count("</b><span>-</span></div>"), 6);

    // Outcomes all empty: no outcomes block, the other plan rows stay.
    PeriodLogArguments noOutcomes = fixture();
    // Empty text and an unset value must both count as no outcome, so one of each is used here.
    noOutcomes.lesson->learningOutcomesCognitive = "";
    noOutcomes.lesson->learningOutcomesPsychomotor.reset();
    const QString planned = periodLogHtml(periodLogValues(noOutcomes));
    EXPECT_FALSE(planned.contains(QStringLiteral("ඉගෙනුම්ඵල:")));
    EXPECT_TRUE(planned.contains(QStringLiteral("<b>ඉගෙනුම් ශිල්පක්රම:</b> Group work")));
}

TEST(PeriodLogReport, HtmlMatchesItsGoldenFile)
{
    const QString html = periodLogHtml(periodLogValues(fixture()));
    // Compares the whole page with the stored one. The checks that follow name the single rule
    // that broke when the page differs.
    test::expectGolden("period_log.html", html);
    // The note's line feed is one break; the outcome's is not.
    EXPECT_TRUE(html.contains("<span>Line one<br>Line &lt;two&gt; &amp; &quot;three&quot;</span>"));
    EXPECT_TRUE(html.contains("Adds &quot;like&quot; fractions\nand more"));
    EXPECT_TRUE(html.contains(QStringLiteral("• පුජානන: ")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>නියමිත ප්රෙව්ශය:</b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<b>ප්රත්යවේෂණ සටහන්:</b>")));
    EXPECT_TRUE(html.contains("<title>" + QStringLiteral("පාඩම් සටහන") + "</title>"));
}

class PeriodLogReportRoads : public test::ReportTest {};

// The browser part runs where Chromium is found, and the fallback part runs either way. Both print
// the same record.
TEST_F(PeriodLogReportRoads, BothRoadsPrintTheRecord)
{
    const PeriodLogArguments a = fixture();
    // Both calls take the same arguments, so the two files differ by the road taken and not by
    // their input.
    auto generate = [&] {
        return runTask(PdfGenerator::generatePeriodLogPdf(a.competencyLevel, a.competency, a.date, a.gradeName,
                                                          a.lesson, a.log, a.periodNumber, a.subjectName, a.termName,
                                                          a.timeText, a.profile),
                       120000);
    };
    if (test::haveChromium()) {
        useRealBrowser();
        const QByteArray bytes = generate();
        test::keep("period_log_browser.pdf", bytes);
        EXPECT_TRUE(test::isA4(test::pageSize(bytes), false));
        test::expectInOrder(test::pdfText(bytes),
                            {QStringLiteral("පාඩම් සටහන සහ සැලැස්ම"), QStringLiteral("ගුරුවරයා: Nimal & <Co> \"Perera\""),
                             QStringLiteral("දිනය: Friday, March 14, 2025"), QStringLiteral("කාලච්ඡේදය: 2"),
                             QStringLiteral("තත්වය: COMPLETED"), QStringLiteral("පන්ති තොරතුරු"),
                             QStringLiteral("විෂය: ගණිතය"), QStringLiteral("නිපුණතා මට්ටම:"),
                             QStringLiteral("පාඩම: භාග & <Fractions>"), QStringLiteral("පාඩම් සැලසුමේ විස්තර"),
                             QStringLiteral("ඉගෙනුම්ඵල:"), "Adds \"like\" fractions", "Group work",
                             QStringLiteral("සැබෑ සටහන (ක්රියාත්මක කිරීම)"), "Explained", "Line one",
                             "Line <two> & \"three\"", QStringLiteral("ගුරුවරයාගේ අත්සන")});
        // A default search replaces the real browser, so the next generate() takes the fallback
        // road.
        pdf::setBrowserSearchForTesting(BrowserSearch{});
    }
    const QByteArray fallback = generate();
    test::keep("period_log_fallback.pdf", fallback);
    EXPECT_TRUE(test::isA4(test::pageSize(fallback), false));
    // Looks for the Latin-script values in the raw text. The Sinhala labels are checked on the
    // browser road above.
    test::expectInOrder(test::pdfRawText(fallback),
                        {"Nimal & <Co> \"Perera\"", "Friday, March 14, 2025", "8:10 AM - 8:50 AM", "COMPLETED", "10-A",
                         "Term 1", "<Fractions>", "Adds \"like\" fractions", "Group work", "Page 12", "Explained",
                         "Line one", "Line <two> & \"three\""});
    EXPECT_FALSE(test::pdfText(fallback).contains(QChar(0xFEFF)));
}

}  // namespace
