// Pictures of the period log, the daily report and the day sheet's preview
// for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "main/working_day_rule.h"
#include "calendar/year_calendar_day_sheet.h"
#include "report_screens_fixture.h"
#include "reports/daily_report_page.h"
#include "reports/period_log_page.h"
#include "toolkit/guard.h"
#include "toolkit/modal.h"
#include "toolkit/text_area.h"
#include "toolkit/theme.h"

#include <QApplication>

namespace korvane::test {
namespace {

class ReportScreenshots : public ReportScreens {};

TEST_F(ReportScreenshots, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    // Ordinary runs skip here, before any data is seeded or a window is opened.
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    // The event loop runs for 300 ms before the picture, to give layout and painting time to
    // finish. The whole window is taken, so bars and sheets around the page are included.
    const auto shot = [&](const QString &name) {
        spin(300);
        navigator->window()->grab().save(folder + u"/"_s + name + u".png"_s);
    };
    const QDate day(2025, 3, 14);
    const Value dayValue = localDay(2025, 3, 14);
    // The default timetable T1 ties the data together: the timetable, its times, the schedule and
    // the entries below all refer to that id.
    seed(paths::user(uid), {{u"preferences"_s, ValueMap{{u"defaultTimetableId"_s, u"T1"_s}}}});
    seedUser(u"timetables/T1"_s, {{u"name"_s, u"Main"_s},
                                  {u"periodsPerDay"_s, 6},
                                  {u"schoolDays"_s, ValueList{u"Friday"_s}},
                                  {u"breakPeriods"_s, ValueList{u"3"_s}},
                                  {u"periodDuration"_s, 40}});
    seedUser(u"timetable_times/T1"_s, {{u"times"_s, ValueMap{{u"1"_s, u"7:30 AM - 8:10 AM"_s}}}});
    // Scheduled lessons are keyed by lesson id and part, so L7-2 is part 2 of L7 in period 4, and
    // L8-1 is part 1 of L8 in period 1.
    seedUser(u"user_schedule/S1"_s,
             {{u"userTimetableId"_s, u"T1"_s},
              {u"termPlanId"_s, u"P1"_s},
              {u"scheduled_lessons"_s, ValueMap{{u"L7-2"_s, ValueMap{{u"date"_s, dayValue}, {u"period"_s, 4}}},
                                                {u"L8-1"_s, ValueMap{{u"date"_s, dayValue}, {u"period"_s, 1}}}}}});
    // Tags and 300 letters without a break let a person see whether markup appears as plain text
    // and how an overlong title is laid out.
    const QString longTitle = u"<b>භාග</b> "_s + QString(300, u'x');
    seed(u"lessons/L7"_s, {{u"title"_s, longTitle}, {u"lessonPlan"_s, u"කඩදාසි තීරු"_s}});
    seed(u"lessons/L8"_s, {{u"title"_s, u"සෛල"_s}, {u"description"_s, u"සෛලයේ කොටස් නම් කරයි"_s},
                           {u"learningOutcomesCognitive"_s, u"කොටස් හඳුනා ගනී"_s}, {u"unit"_s, u"ඒකකය 2"_s}});
    seed(u"term_plans/P1"_s, {{u"name"_s, u"2025 Term 1 - Science"_s}, {u"subjectId"_s, u""_s}, {u"year"_s, 2025}});
    // The period number is text here, while the schedule above stores it as a number.
    seedUser(u"timetable_entries/e1"_s, {{u"timetableId"_s, u"T1"_s}, {u"day"_s, u"Friday"_s},
                                         {u"periodNumber"_s, u"1"_s}, {u"subject"_s, u"විද්යාව"_s},
                                         {u"grade"_s, u"9-B"_s}});
    // Period 5 has a class but no lesson and no log, so the pictures also show a period known only
    // from the timetable.
    seedUser(u"timetable_entries/e5"_s, {{u"timetableId"_s, u"T1"_s}, {u"day"_s, u"Friday"_s},
                                         {u"periodNumber"_s, u"5"_s}, {u"subject"_s, u"Maths"_s},
                                         {u"grade"_s, u"10"_s}});
    // The document id is the day in year-month-day form, the same form as the state's day key, and
    // the periods inside are keyed by number as text.
    seedUser(u"daily_logs/2025-03-14"_s,
             {{u"periods"_s, ValueMap{{u"1"_s, ValueMap{{u"status"_s, u"completed"_s},
                                                        {u"notes"_s, u"හොඳින් සිදු විය, සිසුන් උනන්දු විය."_s},
                                                        {u"assignment"_s, u"පිටුව 12"_s}}}}}});
    // The leave runs from the 13th to the 15th, three days with both ends counted, so the pictured
    // 14th lies inside it.
    seedUser(u"leave_records/l1"_s, {{u"leaveDateFrom"_s, localDay(2025, 3, 13)},
                                     {u"leaveDateTo"_s, localDay(2025, 3, 15)},
                                     {u"leaveDays"_s, 3},
                                     {u"leaveType"_s, u"Medical"_s}});

    // The period log of the first period, with its lesson and a long text typed in.
    PeriodLogInputs in;
    in.date = QDateTime(day, QTime(9, 0));
    in.periodNumber = u"1"_s;
    Lesson handed;
    handed.id = u"L8"_s;
    handed.title = u"සෛල"_s;
    in.displayLesson = DisplayLesson{handed, u"1"_s};
    in.termPlanId = u"P1"_s;
    in.timetableId = u"T1"_s;
    auto *log = open(new PeriodLogPage(in));
    // The size stays for the later pictures too, as they all use this window.
    navigator->window()->resize(900, 1000);
    // A picture taken before loading ends would show the waiting state instead of the content.
    ASSERT_TRUE(waitFor([&] { return !log->state()->loading(); }));
    log->input(u"summary"_s)->setText(u"<b>x</b> "_s + QString(2000, u'ස'));
    shot(u"period_log"_s);
    navigator->pop();

    // The daily report of the day, with the leave badge.
    auto *report = open(new DailyReportPage(std::nullopt, day));
    ASSERT_TRUE(waitFor([&] { return !report->state()->loading(); }));
    shot(u"daily_report_leave"_s);
    navigator->pop();

    // The year calendar's day sheet with its preview.
    auto *sheet = new YearCalendarDaySheet(dayNumberOf(2025, 3, 14), u"Working Day\nTerm: Term 1"_s, u"T1"_s);
    // The sheet's task is launched instead of awaited, because this body is no coroutine and has
    // to go on to take the picture while the sheet is open.
    toolkit::launch(
        navigator, [this, sheet]() -> QCoro::Task<> { co_await toolkit::showBottomSheet(navigator, sheet); },
        u"day sheet"_s);
    // Here a fixed wait takes the place of a loading check, and it covers both the opening of the
    // sheet and the filling of its preview.
    spin(800);
    shot(u"day_sheet_preview"_s);
    // Closing the sheet and running the loop once more gives the launched task a chance to end
    // before the fixture is taken down.
    sheet->dismiss();
    spin(300);
}

}  // namespace
}  // namespace korvane::test
