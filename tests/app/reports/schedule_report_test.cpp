// The term plan schedule report.

#include "report_support.h"
#include "reports/pdf_generator.h"
#include "reports/schedule_report.h"

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

Lesson lesson(const QString &id, const QString &title)
{
    Lesson l;
    l.id = id;
    l.title = title;
    return l;
}

UserLesson userLesson(const QString &id, const QString &title) { return UserLesson{id, title, {}, 1}; }

struct Fixture {
    UserSchedule schedule;
    QList<ScheduledPart> parts;
    QMap<QString, Lesson> catalogue;
    QMap<QString, UserLesson> plan;
};

// The names carry characters that HTML must escape (&, <, > and quotes) and an invisible U+FEFF
// that must not reach the output. The three parts cover a lesson id with a hyphen, a plain id and
// an id found nowhere. The plan's own lessons stay empty, as a "master" schedule takes its titles
// from the catalogue.
Fixture fixture()
{
    Fixture f;
    f.schedule.subjectName = QStringLiteral("ගණිතය & <Maths>");
    f.schedule.gradeName = "Grade \"10\"";
    f.schedule.planName = QStringLiteral("Term 1\uFEFF plan");
    f.schedule.scheduleType = "master";
    // This id contains a hyphen, so the part id 1736150400000-2-3 must be split at its last one:
    // lesson 1736150400000-2, part 3. A split at the first hyphen would not find the lesson.
    f.catalogue.insert("1736150400000-2", lesson("1736150400000-2", QStringLiteral("භාග & <Fractions>")));
    f.catalogue.insert("L7", lesson("L7", "Decimals"));
    // Not in date order: printed as given.
    f.parts = {{"1736150400000-2-3", ScheduleEntry{test::localDate(2025, 3, 14), 2}},
               {"L7-1", ScheduleEntry{test::localDate(2025, 1, 6), 11}},
               {"missing-1", ScheduleEntry{test::localDate(2025, 12, 31), 1}}};
    return f;
}

TEST(ScheduleReport, RowValues)
{
    const Fixture f = fixture();
    const ScheduleValues v = scheduleValues(f.schedule, f.parts, f.catalogue, f.plan);
    EXPECT_EQ(v.total, "3 parts scheduled");
    ASSERT_EQ(v.rows.size(), 3);
    // Row values are still raw text: the & and the angle brackets are escaped only when the HTML
    // is made. Dates are month/day/year without leading zeros, as 1/6/2025 in the next row shows.
    EXPECT_EQ(v.rows[0], (ScheduleRowValues{"3", QStringLiteral("භාග & <Fractions>"), "3/14/2025", "2"}));
    EXPECT_EQ(v.rows[1], (ScheduleRowValues{"1", "Decimals", "1/6/2025", "11"}));
    // A part whose lesson is unknown keeps its row and counts in the total; only its title is
    // replaced.
    EXPECT_EQ(v.rows[2].title, "Lesson Not Found");

    // A manual schedule looks only in the plan's own lessons.
    UserSchedule manual = f.schedule;
    // The catalogue is still handed over, yet no title may come from it once the type is "manual".
    manual.scheduleType = "manual";
    for (const auto &r : scheduleValues(manual, f.parts, f.catalogue, {}).rows)
        EXPECT_EQ(r.title, "Lesson Not Found");
    // L7-1 is the second part given, so its title from the plan's own lessons appears in row 1.
    const auto own = scheduleValues(manual, f.parts, {}, {{"L7", userLesson("L7", "Own decimals")}});
    EXPECT_EQ(own.rows[1].title, "Own decimals");

    // Without parts the report is still made: the total reads "0 parts scheduled" and the table
    // keeps its empty body.
    const ScheduleValues none = scheduleValues(f.schedule, {}, f.catalogue, f.plan);
    EXPECT_EQ(none.total, "0 parts scheduled");
    EXPECT_TRUE(scheduleHtml(none).contains("<tbody>\n</tbody>"));
    EXPECT_TRUE(scheduleHtml(none).contains("<b>Total Lessons:</b> 0 parts scheduled"));
}

TEST(ScheduleReport, HtmlMatchesItsGoldenFile)
{
    // The golden file fixes the whole page, while the two checks after it keep quote escaping and
    // the removal of U+FEFF tested even when the golden file is being rewritten.
    const Fixture f = fixture();
    const QString html = scheduleHtml(scheduleValues(f.schedule, f.parts, f.catalogue, f.plan));
    test::expectGolden("term_plan_schedule.html", html);
    EXPECT_TRUE(html.contains("<b>Grade:</b> Grade &quot;10&quot;"));
    EXPECT_FALSE(html.contains(QChar(0xFEFF)));
}

class ScheduleReportRoads : public test::ReportTest {};

TEST_F(ScheduleReportRoads, BothRoadsPrintTheSummaryAndTheRowsInOrder)
{
    const Fixture f = fixture();
    // The texts are in reading order, and each is searched for after the end of the one before, so
    // a swapped row would break the chain. Only Latin text is listed because both roads share this
    // list; the Sinhala names are checked on the browser's output alone.
    const QStringList latin = {"Term Plan Schedule",
                               "Schedule Summary",
                               "Subject:",
                               "<Maths>",
                               "Grade:",
                               "Grade \"10\"",
                               "Plan Name:",
                               "Term 1 plan",
                               "Total Lessons:",
                               "3 parts scheduled",
                               "Scheduled Lessons",
                               "Part",
                               "Lesson Title",
                               "Date",
                               "Period",
                               "3",
                               "<Fractions>",
                               "3/14/2025",
                               "2",
                               "1",
                               "Decimals",
                               "1/6/2025",
                               "11",
                               "Lesson Not Found",
                               "12/31/2025"};
    // Without Chromium this half is left out and the test still covers the fallback.
    if (test::haveChromium()) {
        // The fixture's SetUp leaves no browser to be found, so the real one has to be switched on
        // first.
        useRealBrowser();
        const QByteArray bytes =
            runTask(PdfGenerator::generateSchedulePdf(f.schedule, f.parts, f.catalogue, f.plan), 120000);
        test::keep("term_plan_schedule_browser.pdf", bytes);
        EXPECT_TRUE(test::isA4(test::pageSize(bytes), false));
        const QString text = test::pdfText(bytes);
        test::expectInOrder(text, latin);
        EXPECT_TRUE(text.contains(QStringLiteral("ගණිතය & <Maths>")));
        EXPECT_TRUE(text.contains(QStringLiteral("භාග & <Fractions>")));
        // An empty search takes the browser away again, so the same call below has to use the
        // fallback.
        pdf::setBrowserSearchForTesting(BrowserSearch{});
    }
    const QByteArray fallback =
        runTask(PdfGenerator::generateSchedulePdf(f.schedule, f.parts, f.catalogue, f.plan), 30000);
    test::keep("term_plan_schedule_fallback.pdf", fallback);
    EXPECT_TRUE(test::isA4(test::pageSize(fallback), false));
    EXPECT_EQ(test::bookmarks(fallback), QStringList{"Term Plan Schedule"});
    // The fallback is read in drawing order, which follows the rows; the browser's PDF is read by
    // its layout instead.
    test::expectInOrder(test::pdfRawText(fallback), latin);
    EXPECT_FALSE(test::pdfText(fallback).contains(QChar(0xFEFF)));
}

}  // namespace
