/*
 * Produces the PDF bytes of six reports along one path. A generator prepares the report's data
 * once, renders it as HTML, then gives toPdf that HTML and a lambda that can lay out the same data
 * directly. Both roads start from the prepared data, so a change to what a report says belongs in
 * the step that prepares it. The class holds no state: parameters come by value and live in the
 * coroutine frame, so they outlast a suspension.
 */
#include "reports/pdf_generator.h"

#include "reports/daily_report_pdf.h"
#include "reports/leave_register_report.h"
#include "reports/pdf_conversion.h"
#include "reports/period_log_report.h"
#include "reports/schedule_report.h"
#include "reports/teaching_summary_report.h"
#include "reports/timetable_report.h"

// The tasks are made in statements of their own: g++ 12 destroys the
// temporaries of a co_await expression twice.

namespace korvane {

QCoro::Task<QByteArray> PdfGenerator::generateFullTimetablePdf(Timetable timetable,
                                                               QHash<QString, TimetableEntry> entries,
                                                               QMap<QString, QString> slotTimes)
{
    // entries and slotTimes go no further than this call: both layouts get the timetable and the
    // finished rows.
    auto rows = pdf::timetableRows(timetable, entries, slotTimes);
    QString html = pdf::timetableHtml(timetable, rows);
    // The lambda puts off the direct layout until it is called. Its own copies of timetable and
    // rows keep it independent of this frame.
    auto task = pdf::toPdf(std::move(html), [timetable, rows] { return pdf::timetableFallback(timetable, rows); });
    co_return co_await std::move(task);
}

QCoro::Task<QByteArray> PdfGenerator::generateSchedulePdf(UserSchedule schedule,
                                                          QList<QPair<QString, ScheduleEntry>> parts,
                                                          QMap<QString, Lesson> catalogue,
                                                          QMap<QString, UserLesson> planLessons)
{
    // The choice between catalogue and planLessons has to be made here, as the later steps get
    // values alone.
    auto values = pdf::scheduleValues(schedule, parts, catalogue, planLessons);
    QString html = pdf::scheduleHtml(values);
    auto task = pdf::toPdf(std::move(html), [values] { return pdf::scheduleFallback(values); });
    co_return co_await std::move(task);
}

QCoro::Task<QByteArray> PdfGenerator::generatePeriodLogPdf(QString competencyLevel, QString competency, QDateTime date,
                                                           QString gradeName, std::optional<Lesson> lesson,
                                                           DailyLogEntry log, QString periodNumber, QString subjectName,
                                                           QString termName, QString timeText,
                                                           std::optional<UserProfile> profile)
{
    // The braces fill the argument struct by position. Several neighbours are plain strings, so
    // swapping two of them still compiles and puts a text under the wrong label.
    auto values = pdf::periodLogValues({competencyLevel, competency, date, gradeName, lesson, log, periodNumber,
                                        subjectName, termName, timeText, profile});
    QString html = pdf::periodLogHtml(values);
    auto task = pdf::toPdf(std::move(html), [values] { return pdf::periodLogFallback(values); });
    co_return co_await std::move(task);
}

QCoro::Task<QByteArray> PdfGenerator::generateDailyReportPdf(QDateTime date, std::optional<UserProfile> profile,
                                                             Timetable timetable, QList<int> periods,
                                                             QMap<QString, QString> times,
                                                             QMap<int, ScheduledPeriodInfo> lessons,
                                                             QHash<QString, TimetableEntry> entries,
                                                             QMap<QString, DailyLogEntry> logs)
{
    // The maps name the same periods in two ways: period 3 is the text "3" in times and logs but
    // the number 3 in lessons.
    auto values = pdf::dailyReportValues({date, profile, timetable, periods, times, lessons, entries, logs});
    QString html = pdf::dailyReportHtml(values);
    auto task = pdf::toPdf(std::move(html), [values] { return pdf::dailyReportFallback(values); });
    co_return co_await std::move(task);
}

QCoro::Task<QByteArray> PdfGenerator::generateLeaveRegisterPdf(QList<LeaveRecord> records, QString fullName, int year)
{
    auto values = pdf::leaveRegisterValues(records, fullName, year);
    // leaveRegisterNow() goes to the HTML alone; the direct layout gets the values without it.
    QString html = pdf::leaveRegisterHtml(values, pdf::leaveRegisterNow());
    auto task = pdf::toPdf(std::move(html), [values] { return pdf::leaveRegisterFallback(values); });
    co_return co_await std::move(task);
}

QCoro::Task<QByteArray> PdfGenerator::generateTeachingSummaryPdf(int year, int workingDays, int weeklyTotal,
                                                                 int yearlyTotal, QList<SubjectSummary> subjects,
                                                                 QStringList termNames, double weeksPerYear)
{
    // Four ints lead the braces and are filled by position, so the compiler cannot notice two of
    // them swapped.
    auto values =
        pdf::teachingSummaryValues({year, workingDays, weeklyTotal, yearlyTotal, subjects, termNames, weeksPerYear});
    QString html = pdf::teachingSummaryHtml(values);
    auto task = pdf::toPdf(std::move(html), [values] { return pdf::teachingSummaryFallback(values); });
    co_return co_await std::move(task);
}

}  // namespace korvane
