// The full timetable report: its rows, its HTML, and both roads on a fixture week.

#include "report_support.h"
#include "reports/pdf_generator.h"
#include "reports/timetable_report.h"

using namespace korvane;
using namespace korvane::pdf;
using korvane::test::runTask;

namespace {

// Checks the timetable report on one fixture week, from the lookup of lessons by day and slot,
// through the row values and the HTML, to the PDF of each road. The fixture plants entries that
// must not be printed, namely one in a break slot, one on a day outside the school week and one
// above the day's slots, and later tests look for their absence. The PDF tests read the text back
// line by line, so their patterns depend on the fixture's times, days and breaks. The fallback
// road is taken unless a test asks for the real browser first.
TimetableEntry entry(const QString &day, const QString &slot, const QString &subject, const QString &grade)
{
    TimetableEntry e;
    e.day = day;
    e.periodNumber = slot;
    e.subject = subject;
    e.grade = grade;
    return e;
}

// Keys each entry as day-slot, for example "Monday-1", the form under which the report finds the
// lesson of a cell. Two entries for the same slot would leave the later one.
QHash<QString, TimetableEntry> entriesOf(const QList<TimetableEntry> &list)
{
    QHash<QString, TimetableEntry> map;
    for (const TimetableEntry &e : list)
        map.insert(e.day + "-" + e.periodNumber, e);
    return map;
}

// Six days of eight slots, breaks after the third and the sixth, Sinhala
// subjects, markup characters in names, and a slot without a time.
struct Week {
    Timetable timetable;
    QHash<QString, TimetableEntry> entries;
    // Keyed by slot number as text, starting from "1".
    QMap<QString, QString> times;
};

Week fixtureWeek()
{
    Week w;
    w.timetable.id = "T1";
    w.timetable.name = QStringLiteral("10 & <A> කාලසටහන");
    w.timetable.periodsPerDay = 8;
    w.timetable.schoolDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // Slot numbers count from 1, so these breaks are rows 3 and 6 in the zero-based row list.
    w.timetable.breakPeriods = {"4", "7"};
    // A narrow no-break space between the time and AM, so the time strings hold more than plain
    // ASCII.
    const QString nb = QString(QChar(0x202F));
    const QStringList starts = {"7:30", "8:10", "8:50", "9:30", "9:45", "10:25", "11:05"};
    const QStringList ends = {"8:10", "8:50", "9:30", "9:45", "10:25", "11:05", "11:20"};
    // Fills seven times for eight slots: i = 3 gives slot "4" the text from 9:30 to 9:45, and slot
    // 8 is left without a time.
    for (int i = 0; i < starts.size(); ++i)
        w.times.insert(QString::number(i + 1), starts[i] + nb + "AM - " + ends[i] + nb + "AM");
    // Nine entries, of which the first six are printed. Changing them shifts the dash count that
    // the browser test expects.
    w.entries = entriesOf({
        entry("Monday", "1", QStringLiteral("ගණිතය"), "10-A"),
        entry("Monday", "2", QStringLiteral("ශ්‍රී ලංකා ඉතිහාසය"), "11-B"),
        entry("Tuesday", "3", "Science & Tech", "9 <C>"), entry("Wednesday", "5", QStringLiteral("සිංහල"), "8-D"),
        entry("Friday", "8", "English", "10-A"), entry("Saturday", "6", QStringLiteral("නර්තනය"), "7-E"),
        entry("Monday", "4", "Art", "6-A"),    // a break slot
        entry("Sunday", "1", "Music", "6-A"),  // not a school day
        entry("Monday", "9", "Music", "6-A"),  // above the slots of the day
    });
    return w;
}

TEST(TimetableReport, RowValues)
{
    const Week w = fixtureWeek();
    const auto rows = timetableRows(w.timetable, w.entries, w.times);
    // One row per slot, so rows[n] is slot n + 1.
    ASSERT_EQ(rows.size(), 8);
    using K = TimetableCellValue::Kind;
    EXPECT_EQ(rows[0].cells[0].kind, K::Lesson);
    EXPECT_EQ(rows[0].cells[0].subject, QStringLiteral("ගණිතය"));
    EXPECT_EQ(rows[0].cells[0].grade, "10-A");
    // Tuesday has no lesson in slot 1, which gives an Empty cell and not a missing one.
    EXPECT_EQ(rows[0].cells[1].kind, K::Empty);
    EXPECT_TRUE(rows[3].isBreak);
    for (const auto &c : rows[3].cells)
        EXPECT_EQ(c.kind, K::Break);  // Monday's entry in the break slot is not printed
    EXPECT_FALSE(rows[4].isBreak);
    // Slot 8 has no time in the map, yet its row and its Friday lesson are kept.
    EXPECT_EQ(rows[7].time, "N/A");
    EXPECT_EQ(rows[7].cells[4].subject, "English");
    // Break rows carry one cell per school day too, so the columns stay aligned.
    for (const auto &r : rows)
        EXPECT_EQ(r.cells.size(), 6);

    // Without school days the eight rows remain but hold no cells, and the header shrinks to the
    // Time column. With zero slots there are no rows at all.
    Timetable bare = w.timetable;
    bare.schoolDays.clear();
    const auto noDays = timetableRows(bare, w.entries, w.times);
    EXPECT_EQ(noDays.size(), 8);
    EXPECT_TRUE(noDays[0].cells.isEmpty());
    EXPECT_TRUE(timetableHtml(bare, noDays).contains("<thead><tr><th>Time</th></tr></thead>"));
    bare.periodsPerDay = 0;
    EXPECT_TRUE(timetableRows(bare, w.entries, w.times).isEmpty());
    EXPECT_TRUE(timetableHtml(bare, {}).contains("<tbody>\n</tbody>"));
}

TEST(TimetableReport, HtmlMatchesItsGoldenFile)
{
    const Week w = fixtureWeek();
    const QString html = timetableHtml(w.timetable, timetableRows(w.timetable, w.entries, w.times));
    test::expectGolden("full_timetable.html", html);
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Full Timetable: 10 &amp; &lt;A&gt; කාලසටහන</h1>")));
    // Subject and grade are escaped separately, and the line break and span around the grade stay
    // real markup.
    EXPECT_TRUE(html.contains("<td class=\"tc\">Science &amp; Tech<br><span class=\"sm\">(9 &lt;C&gt;)</span></td>"));
}

class TimetableReportRoads : public test::ReportTest {};

TEST_F(TimetableReportRoads, TheBrowserPrintsTheWeekOnALandscapePage)
{
    if (!test::haveChromium())
        GTEST_SKIP() << "no chromium";
    // Has to come before the PDF is generated, since it selects the browser road.
    useRealBrowser();
    const Week w = fixtureWeek();
    const QByteArray bytes = runTask(PdfGenerator::generateFullTimetablePdf(w.timetable, w.entries, w.times), 120000);
    test::keep("full_timetable_browser.pdf", bytes);
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(test::isA4(test::pageSize(bytes), true)) << test::pageSize(bytes).width();
    const QString text = test::pdfText(bytes);
    const QStringList lines = test::textLines(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Full Timetable: 10 & <A> කාලසටහන")));
    // A single header line also shows that the week fits on one page, as the header is repeated on
    // each page of a longer table.
    EXPECT_EQ(lines.filter(QRegularExpression("^Time Monday Tuesday Wednesday Thursday Friday Saturday$")).size(), 1);
    // The break rows: "Break" in each of the six day columns.
    EXPECT_EQ(lines.filter(QRegularExpression("^9:30.*(Break ){5}Break$")).size(), 1);
    // The anchor matters: slot 6 ends at 11:05, but its line starts with 10:25, so it cannot
    // match. The pattern then wants six times Break at the end of the line.
    EXPECT_EQ(lines.filter(QRegularExpression("^11:05.*(Break ){5}Break$")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^N/A ")).size(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("ගණිතය")));
    EXPECT_TRUE(text.contains(QStringLiteral("සිංහල")));
    EXPECT_TRUE(text.contains("Science & Tech"));
    EXPECT_TRUE(text.contains("(9 <C>)"));
    // Eight slots by six days make 48 cells; less 12 break cells and 6 lessons, 30 remain empty
    // and print a dash.
    EXPECT_GE(text.count(QRegularExpression("(^|\\s)-(\\s|$)")), 30);
    // A browser can add its own page header and footer with the file address and date; none of
    // that may reach the report.
    EXPECT_FALSE(text.contains("file:"));
    EXPECT_FALSE(text.contains("report.html"));
    EXPECT_FALSE(text.contains(QRegularExpression("\\d{1,2}/\\d{1,2}/\\d{2}")));  // no date header
    EXPECT_FALSE(text.contains("Art"));
    EXPECT_FALSE(text.contains("Music"));
    // The conversion must leave no working folder behind once the task has finished.
    EXPECT_TRUE(conversionFolders().isEmpty());
}

TEST_F(TimetableReportRoads, TheFallbackPrintsTheSameWeekWithAnOutline)
{
    const Week w = fixtureWeek();
    // No browser was selected in this test, so this call takes the fallback road.
    const QByteArray bytes = runTask(PdfGenerator::generateFullTimetablePdf(w.timetable, w.entries, w.times), 30000);
    test::keep("full_timetable_fallback.pdf", bytes);
    EXPECT_TRUE(test::isA4(test::pageSize(bytes), true));
    EXPECT_EQ(test::bookmarks(bytes), QStringList{QStringLiteral("Full Timetable: 10 & <A> කාලසටහන")});
    const QStringList lines = test::textLines(test::pdfText(bytes));
    EXPECT_EQ(lines.filter("Full Timetable: 10 & <A>").size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^Time Monday Tuesday Wednesday Thursday Friday Saturday$")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^9:30.*(Break ){5}Break$")).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression("^N/A ")).size(), 1);
    EXPECT_EQ(lines.filter("Science & Tech").size(), 1);
    EXPECT_EQ(lines.filter("(9 <C>)").size(), 1);
    EXPECT_FALSE(lines.join('\n').contains("Music"));

    // A long day: the header row again on every page.
    Week longDay = w;
    // Forty slots overflow one page. The times map is unchanged, so slots from 8 on have no time.
    longDay.timetable.periodsPerDay = 40;
    const QByteArray more =
        runTask(PdfGenerator::generateFullTimetablePdf(longDay.timetable, longDay.entries, longDay.times), 30000);
    const int pages = test::pageCount(more);
    // With a single page the header count below would prove nothing about repetition.
    EXPECT_GE(pages, 2);
    EXPECT_EQ(test::textLines(test::pdfText(more)).filter(QRegularExpression("^Time Monday")).size(), pages);
}

}  // namespace
