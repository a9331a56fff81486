// The pieces of the period log and the daily report that need no screen: the
// slot-time preference, the term and competency rules, the saved entry, the
// cards of the daily report and the preview's lines.

#include "reports/daily_report_cards.h"
#include "reports/day_schedule.h"
#include "reports/period_log_state.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

TEST(PeriodLogRules, SlotTimePreference)
{
    // The preference is a JSON object from period number to time range, both as text, so looking
    // up "2" gives the second range whole and not split into start and end.
    EXPECT_EQ(slotTimesFromPreference(uR"({"1":"7:30 AM - 8:10 AM","2":"8:10 AM - 8:50 AM"})"_s).value(u"2"_s),
              u"8:10 AM - 8:50 AM"_s);
    // An empty object is a valid preference without times. It differs from empty text, which is
    // not JSON and has to throw like the other bad inputs below.
    EXPECT_TRUE(slotTimesFromPreference(u"{}"_s).isEmpty());
    // Not an object of texts: the load's failure.
    for (const QString &bad : {u"[\"7:30\"]"_s, uR"({"1":7})"_s, uR"({"1":null})"_s, u"not json"_s, u""_s})
        EXPECT_ANY_THROW(slotTimesFromPreference(bad)) << bad.toStdString();
}

TEST(PeriodLogRules, TermNameAndParentCompetency)
{
    struct Case {
        QString term, plan;
        bool matches;
    };
    // Matching ignores case and blanks, so "TERM  2" is found in "2025 term2 maths". "Term 2"
    // against "2025 Term 1 - Science" guards against looking for the number alone, since the year
    // already holds a 2. A plan name without a term matches nothing here.
    const Case cases[] = {
        {u"Term 1"_s, u"2025 Term 1 - Science"_s, true},
        {u"TERM  2"_s, u"2025 term2 maths"_s, true},
        {u"Term 2"_s, u"2025 Term 1 - Science"_s, false},
        {u"Term 3"_s, u"Science plan"_s, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(termNameMatchesPlan(c.term, c.plan), c.matches) << c.term.toStdString();

    // The parent is the id cut at its last underscore, so C1_2_3 leads to C1_2 and that to C1. An
    // id without an underscore has no parent (nullopt), while "_" has one whose id is the empty
    // string; callers must keep the two apart.
    EXPECT_EQ(parentCompetencyId(u"C1_2_3"_s), u"C1_2"_s);
    EXPECT_EQ(parentCompetencyId(u"C1_2"_s), u"C1"_s);
    EXPECT_EQ(parentCompetencyId(u"C5"_s), std::nullopt);
    EXPECT_EQ(parentCompetencyId(u"_"_s), QString());
}

TEST(PeriodLogRules, EntriesForSaveAndPrint)
{
    PeriodLogInputs in;
    in.date = QDateTime(QDate(2025, 3, 14), QTime(0, 0), Qt::UTC);
    in.periodNumber = u"2"_s;
    // The form is filled by position, so reordering its fields would silently move texts between
    // them. The blanks, tab and line breaks at the ends are there to be trimmed on saving.
    PeriodLogForm form{u"completed"_s, u" a "_s, u"\tb"_s, u"c\n"_s, u"  Good lesson\n"_s, u"line 1\nline 2 "_s, u""_s};
    PeriodLogState without(in, u"u1"_s);
    const ValueMap none = without.entryForSave(form).toFirestore();
    // The saved map carries all nine keys even when no lesson is shown. The names are compared in
    // order, and the expected list is alphabetical.
    EXPECT_EQ(none.keys(), (QStringList{u"assignment"_s, u"lessonId"_s, u"lessonPartKey"_s, u"notes"_s,
                                        u"observerNotes"_s, u"status"_s, u"studentActivities"_s, u"summary"_s,
                                        u"teacherActivities"_s}));
    // Without a display lesson both lesson fields are still written, as an empty Value, instead of
    // being left out of the map.
    EXPECT_EQ(none.value(u"lessonId"_s), Value());
    EXPECT_EQ(none.value(u"lessonPartKey"_s), Value());
    EXPECT_EQ(none.value(u"notes"_s), Value(u"Good lesson"_s));
    EXPECT_EQ(none.value(u"assignment"_s), Value(u"line 1\nline 2"_s));
    EXPECT_EQ(none.value(u"observerNotes"_s), Value(u""_s));

    Lesson l;
    // The lesson id has a hyphen of its own. The saved part key is the id, a hyphen and the part,
    // here 1736150400000-3 and 2, so only the last hyphen separates the two.
    l.id = u"1736150400000-3"_s;
    in.displayLesson = DisplayLesson{l, u"2"_s};
    PeriodLogState with(in, u"u1"_s);
    EXPECT_EQ(with.entryForSave(form).lessonPartKey, u"1736150400000-3-2"_s);
    EXPECT_EQ(with.entryForPrint(form).lessonId, u"1736150400000-3"_s);
    // The entry for print names the lesson but leaves the part key unset, unlike the entry for
    // saving made from the same form.
    EXPECT_EQ(with.entryForPrint(form).lessonPartKey, std::nullopt);
    // The day key is the value's own date; the print name follows it.
    EXPECT_EQ(with.dayKey(), u"2025-03-14"_s);
    // Half an hour before midnight UTC it is already the 15th in zones further east. A conversion
    // to local time would therefore show up there as a wrong day in the file name.
    in.date = QDateTime(QDate(2025, 3, 14), QTime(23, 30), Qt::UTC);
    in.periodNumber = u"3"_s;
    EXPECT_EQ(PeriodLogState(in, u"u1"_s).printName(), u"Log_2025-03-14_P3.pdf"_s);
}

// A Friday of a six-period timetable with a break in 3.
DailyReportDay prepared()
{
    // Each period stands for one case: 1 is scheduled and logged, 2 has only a log naming a
    // catalogue lesson, 3 is a logged break, 4 is scheduled with a plan and activities but no log,
    // 5 is empty, and 6 has a log with an unknown lesson. Both the card and the preview tests
    // count on this, so a change here alters both expectations.
    DailyReportDay d;
    Timetable t;
    t.id = u"T1"_s;
    t.periodsPerDay = 6;
    t.schoolDays = {u"Friday"_s};
    t.breakPeriods = {u"3"_s};
    d.timetable = t;
    d.periodNumbers = {1, 2, 3, 4, 5, 6};
    // Cells are keyed by day and number, as in "Friday-1". Parts use the number as an int, and
    // logs, plans and activities use it as text.
    const auto cell = [&d](const QString &n, const QString &subject, const QString &grade) {
        d.cells.insert(u"Friday-"_s + n, {u"T1-Friday-"_s + n, u"Friday"_s, n, subject, grade, std::nullopt, u"T1"_s});
    };
    cell(u"1"_s, u"Science"_s, u"9-B"_s);
    cell(u"2"_s, u"Maths"_s, u"10"_s);
    // The subject is the same as the title of the lesson scheduled in this period, which lets the
    // card test show that it is not printed twice.
    cell(u"4"_s, u"Fractions"_s, u""_s);
    Lesson fractions;
    fractions.id = u"L7"_s;
    fractions.title = u"Fractions"_s;
    fractions.lessonPlan = u"Use paper strips"_s;
    d.parts.insert(4, {{fractions, u"2"_s}, u"P1"_s, u"S1"_s});
    Lesson cells;
    cells.id = u"L8"_s;
    cells.title = u"Cells"_s;
    d.parts.insert(1, {{cells, u"1"_s}, u"P2"_s, u"S2"_s});
    d.catalogueLessons.insert(u"L9"_s, Lesson{u"L9"_s, u"Angles"_s});
    DailyLogEntry logged;
    logged.status = u"completed"_s;
    logged.notes = u"Good"_s;
    logged.assignment = u"Ex 3"_s;
    d.logs.insert(u"1"_s, logged);
    // No status is set, and the card is expected to show "incomplete" for it.
    DailyLogEntry angles;
    angles.lessonId = u"L9"_s;
    d.logs.insert(u"2"_s, angles);
    DailyLogEntry onBreak;
    onBreak.status = u"completed"_s;
    onBreak.notes = u"Duty"_s;
    d.logs.insert(u"3"_s, onBreak);
    DailyLogEntry other;
    // L404 is neither among the parts nor in the day's catalogue, so the title cannot be resolved
    // although the log itself counts.
    other.lessonId = u"L404"_s;
    d.logs.insert(u"6"_s, other);
    // The empty teachingMaterials must give no row, which leaves two plan rows from three fields.
    d.lessonPlans.insert(u"4"_s, ValueMap{{u"plannedApproach"_s, u"Story"_s},
                                          {u"teachingMaterials"_s, u""_s},
                                          {u"plannedHomework"_s, u"Page 4"_s}});
    // The activities differ in shape: a title with a numeric duration, a name with a description,
    // and a duration alone. The card has to make a heading for each of them.
    d.activities.insert(u"4"_s, ValueList{ValueMap{{u"title"_s, u"Fold"_s}, {u"duration"_s, 10}},
                                          ValueMap{{u"name"_s, u"Share"_s}, {u"description"_s, u"In pairs"_s}},
                                          ValueMap{{u"duration"_s, u"5 min"_s}}});
    return d;
}

TEST(DailyReportCards, TitlesStatusesAndSections)
{
    const DailyReportDay day = prepared();
    struct Case {
        int period;
        QString title, status, subjectLine, grade;
        bool tappable;
    };
    const Case cases[] = {
        // Scheduled and logged: the lesson's title under the class's subject.
        {1, u"Cells"_s, u"completed"_s, u"Science"_s, u"9-B"_s, true},
        // Logged without a part: the day's catalogue lesson named by the log.
        {2, u"Angles"_s, u"incomplete"_s, u"Maths"_s, u"10"_s, true},
        // A break keeps its title with a log's status, and cannot be tapped.
        {3, u"විවේක කාලය"_s, u"completed"_s, u""_s, u""_s, false},
        // Scheduled, unlogged; the subject equals the title and is not repeated.
        {4, u"Fractions"_s, u"unlogged"_s, u""_s, u""_s, true},
        // No cell, nothing scheduled.
        {5, u"පන්තියක් නියමිත නැත"_s, u"unlogged"_s, u""_s, u""_s, true},
        // A log naming a lesson not loaded for the day, without a cell.
        {6, u"පන්තියක් නියමිත නැත"_s, u"incomplete"_s, u""_s, u""_s, true},
    };
    for (const Case &c : cases) {
        const DailyReportCardModel m = dailyReportCard(day, u"Friday"_s, c.period);
        SCOPED_TRACE(c.period);
        EXPECT_EQ(m.title, c.title);
        EXPECT_EQ(m.status, c.status);
        EXPECT_EQ(m.subjectLine, c.subjectLine);
        EXPECT_EQ(m.grade, c.grade);
        EXPECT_EQ(m.tappable(), c.tappable);
    }

    const DailyReportCardModel logged = dailyReportCard(day, u"Friday"_s, 1);
    // The lesson in period 1 has no plan text, so the rows start with the teacher's notes; period
    // 4 below shows the extra row.
    EXPECT_EQ(logged.details, (QList<QPair<QString, QString>>{{u"ගුරුවරයාගේ සටහන්"_s, u"Good"_s},
                                                              {u"ගෙදර වැඩ / පැවරුම"_s, u"Ex 3"_s}}));
    EXPECT_FALSE(logged.showsNote());
    EXPECT_EQ(logged.termPlanId, u"P2"_s);

    // Unlogged with a part: the note, no detail rows, and the own plan and activities.
    const DailyReportCardModel planned = dailyReportCard(day, u"Friday"_s, 4);
    EXPECT_TRUE(planned.showsNote());
    EXPECT_TRUE(planned.details.isEmpty());
    EXPECT_TRUE(planned.hasOwnPlan);
    EXPECT_EQ(planned.planRows,
              (QList<QPair<QString, QString>>{{u"ක්රමවේදය"_s, u"Story"_s}, {u"ගෙදර වැඩ"_s, u"Page 4"_s}}));
    // Headings are numbered from 1 and use the title, else the name, else a general word with the
    // number again. The duration 10 becomes "10", while "5 min" is kept as written.
    EXPECT_EQ(planned.activities,
              (QList<DailyReportActivityBox>{{u"1. Fold"_s, u"10"_s, u""_s},
                                             {u"2. Share"_s, u""_s, u"In pairs"_s},
                                             {u"3. ක්රියාකාරකම 3"_s, u"5 min"_s, u""_s}}));
    ASSERT_TRUE(planned.displayLesson);
    EXPECT_EQ(planned.displayLesson->partKey, u"2"_s);

    // A logged period shows the scheduled lesson's plan text first.
    DailyReportDay withLog = day;
    // The log goes into a copy, because the checks above need period 4 of the shared day without
    // one.
    withLog.logs.insert(u"4"_s, DailyLogEntry{u"incomplete"_s, u"Ran out of time"_s});
    EXPECT_EQ(dailyReportCard(withLog, u"Friday"_s, 4).details,
              (QList<QPair<QString, QString>>{{u"පාඩම් සටහන්"_s, u"Use paper strips"_s},
                                              {u"ගුරුවරයාගේ සටහන්"_s, u"Ran out of time"_s}}));
    // An unlogged break: status "break", nothing under it.
    DailyReportDay unloggedBreak = day;
    // With its log the break showed "completed"; only once the log is gone does the status become
    // "break".
    unloggedBreak.logs.remove(u"3"_s);
    const DailyReportCardModel rest = dailyReportCard(unloggedBreak, u"Friday"_s, 3);
    EXPECT_EQ(rest.status, u"break"_s);
    EXPECT_FALSE(rest.showsNote());
    EXPECT_TRUE(rest.details.isEmpty());
}

TEST(DailyReportPreviewLines, OneLinePerPeriod)
{
    DailyReportDay day = prepared();
    // The preview ranks its sources differently from the card: a break stays a break even with a
    // log. Otherwise a log wins, showing its notes or "Logged", then comes the scheduled part, and
    // last "Not scheduled".
    const QList<PreviewLine> expected = {
        {u"Period 1"_s, u"Good"_s, PreviewMark::Logged},
        {u"Period 2"_s, u"Logged"_s, PreviewMark::Logged},
        {u"Period 3 - Break"_s, u""_s, PreviewMark::Break},
        {u"Period 4"_s, u"Fractions (Part 2)"_s, PreviewMark::Scheduled},
        {u"Period 5"_s, u"Not scheduled"_s, PreviewMark::NotScheduled},
        {u"Period 6"_s, u"Logged"_s, PreviewMark::Logged},
    };
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(previewLine(day, u"Friday"_s, n), expected[n - 1]) << n;
    // With logs and parts gone, the timetable cell is what remains for period 1, and the line
    // names its subject and grade.
    day.logs.clear();
    day.parts.clear();
    EXPECT_EQ(previewLine(day, u"Friday"_s, 1), (PreviewLine{u"Period 1"_s, u"Science - Grade 9-B"_s, PreviewMark::Class}));

    // Notes by UTF-16 units: 30 whole, 31 cut to 30 and "...".
    const QString thirty = QString(29, u'x') + QChar(0x0DC3);
    // The last letter is one UTF-16 unit but three bytes in UTF-8, so this text has 30 units and
    // 32 bytes. Counting bytes would cut it too early.
    EXPECT_EQ(previewNotes(thirty), thirty);
    EXPECT_EQ(previewNotes(thirty + u'y'), thirty + u"..."_s);
    EXPECT_EQ(previewNotes(QString()), u"Logged"_s);
}

}  // namespace
}  // namespace korvane
