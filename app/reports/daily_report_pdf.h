#pragma once
// The daily report PDF: one teaching day of one timetable, a row per period
// with its time, what was taught, the logged activities and the status.

#include "main/records/plan_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>

#include <optional>

namespace korvane::pdf {

struct DailyReportArguments {
    QDateTime date;
    std::optional<UserProfile> profile;
    Timetable timetable;
    QList<int> periods;
    QMap<QString, QString> times;            // period number -> time text
    QMap<int, ScheduledPeriodInfo> lessons;  // period number -> scheduled lesson
    QHash<QString, TimetableEntry> entries;  // English weekday "-" period -> cell
    QMap<QString, DailyLogEntry> logs;       // period number -> log
};

struct DailyRowValues {
    QString period;
    QString time;
    QString subject;
    QString detail;
    QString log;
    QString status;  // upper case
    bool isBreak = false;
    bool operator==(const DailyRowValues &) const = default;
};

struct DailyReportValues {
    QString teacher;
    QString date;  // "yMMMMEEEEd"
    QString timetableName;
    QList<DailyRowValues> rows;
};

DailyReportValues dailyReportValues(const DailyReportArguments &args);

QString dailyReportHtml(const DailyReportValues &values);

inline constexpr PageFormat kDailyReportPage{false, 36, 36, 36, 57.6};
void layoutDailyReport(Document &document, const DailyReportValues &values);
QCoro::Task<QByteArray> dailyReportFallback(DailyReportValues values);

}  // namespace korvane::pdf
