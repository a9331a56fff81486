#pragma once
// The lesson parts that a timetable's schedules place on one day, with their
// lessons, as the daily report and its preview read them.

#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QMap>

namespace korvane {

struct DaySchedule {
    // Whether the timetable has any schedule at all.
    bool hasSchedules = false;
    // Period number -> the part placed there; a later part replaces an earlier one.
    QMap<int, ScheduledPeriodInfo> parts;
    // Catalogue lessons read for the day, by id.
    QMap<QString, Lesson> catalogueLessons;
};

// Reads users/{uid}/user_schedule of the timetable and keeps the parts whose
// date falls on `day` (the placement's local date). Lessons come from the
// teacher's term plan for "manual" schedules, else from the catalogue's
// `lessons` by id, 30 per query and each id once; a part whose lesson is not
// found is dropped.
QCoro::Task<DaySchedule> loadDaySchedule(QString uid, QString timetableId, QDate day);

// The timetable's cells, keyed by weekday name "-" period number; only those
// of `weekday` when it is given.
QCoro::Task<QHash<QString, TimetableEntry>> loadTimetableCells(QString uid, QString timetableId,
                                                               QString weekday = {});

}  // namespace korvane
