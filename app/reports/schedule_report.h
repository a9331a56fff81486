#pragma once
// The term plan schedule report: the plan's summary and one row per
// scheduled lesson part.

#include "main/records/plan_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>

namespace korvane::pdf {

using ScheduledPart = QPair<QString, ScheduleEntry>;

struct ScheduleRowValues {
    QString part;
    QString title;
    QString date;
    QString period;
    bool operator==(const ScheduleRowValues &) const = default;
};

struct ScheduleValues {
    QString subject;
    QString grade;
    QString planName;
    QString total;  // "n parts scheduled"
    QList<ScheduleRowValues> rows;
};

// Keys split at their last "-"; titles from the plan's own lessons for a
// "manual" schedule, else from the catalogue; dates in "yMd".
ScheduleValues scheduleValues(const UserSchedule &schedule, const QList<ScheduledPart> &parts,
                              const QMap<QString, Lesson> &catalogue, const QMap<QString, UserLesson> &planLessons);

QString scheduleHtml(const ScheduleValues &values);

inline constexpr PageFormat kSchedulePage{false, 50.4, 50.4, 50.4, 86.4};
void layoutSchedule(Document &document, const ScheduleValues &values);
QCoro::Task<QByteArray> scheduleFallback(ScheduleValues values);

}  // namespace korvane::pdf
