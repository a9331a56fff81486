#pragma once
// The plans screen's filters without widgets: the teacher's timetables and
// calendars, the chosen calendar, year and timetable, and the schedule map,
// with the load that fills them and the map's reload.

#include "planning/term_plan_list.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace korvane {

class TermPlanFilters : public QObject {
    Q_OBJECT
public:
    // The year starts as the current one; no calendar, all timetables.
    TermPlanFilters(std::optional<QString> uid, int currentYear, QObject *parent = nullptr);

    // Timetables, the default timetable, the calendars with their terms and the
    // schedule map, then the selections; a failure is logged and changes nothing.
    QCoro::Task<> loadInitialFilters();
    // Reads the schedule map again; a failure is logged and keeps the old map.
    QCoro::Task<> reloadScheduleMap();

    // The calendar with the id, and its year; an unknown id does nothing.
    void selectCalendar(const QString &calendarId);
    // None is all timetables. Starts the schedule map's reload.
    void selectTimetable(const std::optional<QString> &timetableId);
    // Results that arrive later are dropped (the screen closed).
    void close() { open_ = false; }

    const std::optional<QString> &uid() const { return uid_; }
    bool loaded() const { return loaded_; }
    const QList<Timetable> &timetables() const { return timetables_; }
    const QList<SchoolCalendar> &calendars() const { return calendars_; }
    const std::optional<QString> &selectedCalendarId() const { return selectedCalendarId_; }
    qint64 selectedYear() const { return selectedYear_; }
    const std::optional<QString> &selectedTimetableId() const { return selectedTimetableId_; }
    const ScheduleMap &scheduleMap() const { return scheduleMap_; }

signals:
    void changed();

private:
    QCoro::Task<ScheduleMap> readScheduleMap(QString uid);

    std::optional<QString> uid_;
    int currentYear_;
    bool open_ = true;
    bool loaded_ = false;
    QList<Timetable> timetables_;
    QList<SchoolCalendar> calendars_;
    std::optional<QString> selectedCalendarId_;
    qint64 selectedYear_;
    std::optional<QString> selectedTimetableId_;
    ScheduleMap scheduleMap_;
};

}  // namespace korvane
