#pragma once
// The PDF reports. Each generator builds the report's HTML, has a headless
// browser print it, and builds the document directly when no browser gives a
// PDF. The bytes are never empty; an error comes only from building the HTML
// or from the direct road, and the caller shows it.

#include "main/records/plan_records.h"
#include "main/records/staff_community_records.h"
#include "main/records/summary_records.h"
#include "main/records/timetable_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

class PdfGenerator {
public:
    PdfGenerator() = delete;

    // entries: weekday name "-" slot number -> cell; slotTimes: slot number -> time text.
    static QCoro::Task<QByteArray> generateFullTimetablePdf(Timetable timetable, QHash<QString, TimetableEntry> entries,
                                                            QMap<QString, QString> slotTimes);

    // parts: lesson-part key and placement, in print order; the titles come
    // from planLessons for a "manual" schedule, else from catalogue.
    static QCoro::Task<QByteArray> generateSchedulePdf(UserSchedule schedule,
                                                       QList<QPair<QString, ScheduleEntry>> parts,
                                                       QMap<QString, Lesson> catalogue,
                                                       QMap<QString, UserLesson> planLessons);

    static QCoro::Task<QByteArray> generatePeriodLogPdf(QString competencyLevel, QString competency, QDateTime date,
                                                        QString gradeName, std::optional<Lesson> lesson,
                                                        DailyLogEntry log, QString periodNumber, QString subjectName,
                                                        QString termName, QString timeText,
                                                        std::optional<UserProfile> profile);

    // times and logs by period number as text; lessons by period number;
    // entries by English weekday name "-" period number.
    static QCoro::Task<QByteArray>
    generateDailyReportPdf(QDateTime date, std::optional<UserProfile> profile, Timetable timetable, QList<int> periods,
                           QMap<QString, QString> times, QMap<int, ScheduledPeriodInfo> lessons,
                           QHash<QString, TimetableEntry> entries, QMap<QString, DailyLogEntry> logs);

    static QCoro::Task<QByteArray> generateLeaveRegisterPdf(QList<LeaveRecord> records, QString fullName, int year);

    static QCoro::Task<QByteArray> generateTeachingSummaryPdf(int year, int workingDays, int weeklyTotal,
                                                              int yearlyTotal, QList<SubjectSummary> subjects,
                                                              QStringList termNames, double weeksPerYear);
};

}  // namespace korvane
