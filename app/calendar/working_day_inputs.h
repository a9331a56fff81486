#pragma once
// From the calendar records to the days the rule and the year calendar look at,
// and the reads that the working-days screens and the year calendar share.

#include "main/working_day_rule.h"
#include "main/records/calendar_records.h"
#include "main/records/staff_community_records.h"
#include "main/records/timetable_records.h"

#include "cloud/firestore.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

// Terms and breaks by the local dates of their stored date-times.
TermDays termDays(const SchoolTerm &term);
QList<TermDays> termDays(const std::optional<SchoolCalendar> &calendar);
NamedSpan vacationSpan(const VacationPeriod &vacation);
QList<NamedSpan> vacationSpans(const QList<VacationPeriod> &vacations);
// The leave's days by the local dates of its first and last day, named by its type.
NamedSpan leaveSpan(const LeaveRecord &leave);
QHash<DayNumber, QString> holidayNames(const QHash<DayNumber, Holiday> &holidays);

// 00:00 UTC of 1 January of the year, as a stored timestamp.
veyra::Value yearStartTimestamp(int year);
// Whether a vacation of the year's query still reaches into the year.
bool reachesIntoYear(const VacationPeriod &vacation, int year);

// users/{uid}/<name>
cloud::CollectionReference userCollection(const QString &uid, const QString &name);

// users/{uid}/vacations that start before the next year and end on or after
// 1 January of the year.
QCoro::Task<QList<VacationPeriod>> readVacationsReachingYear(QString uid, int year);

// users/{uid}/timetables, every document in read order.
QCoro::Task<QList<Timetable>> readTimetables(QString uid);
// The default timetable id: the user document's `preferences.defaultTimetableId`
// (a failed read counts as none), else the local preference.
QCoro::Task<std::optional<QString>> readDefaultTimetableId(QString uid);
// A calendar's terms, in the order the database gives them.
QCoro::Task<QList<SchoolTerm>> readTerms(QString uid, QString calendarId);
// Every academic calendar, the highest year first, each with its terms.
QCoro::Task<QList<SchoolCalendar>> readCalendarsNewestFirst(QString uid);
// The first calendar of the year (of the timetable, when one is given), with its terms.
QCoro::Task<std::optional<SchoolCalendar>> readCalendarOfYear(QString uid, int year,
                                                              std::optional<QString> timetableId = std::nullopt);
// users/{uid}/holidays dated within the year (by 00:00 UTC bounds), keyed by date;
// a later document of a date replaces an earlier one.
QCoro::Task<QHash<DayNumber, Holiday>> readHolidaysInYear(QString uid, int year);

}  // namespace korvane
