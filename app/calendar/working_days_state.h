#pragma once
// The state and the loads of the working-days list and the working-days
// summary: two selectors (academic calendar and timetable), the rule's inputs
// read in five loads at once, and the working days they give.

#include "calendar/working_day_inputs.h"

#include <QObject>

#include <optional>

namespace korvane {

class WorkingDaysState : public QObject {
    Q_OBJECT
public:
    // The two screens differ in the sources of their inputs and in what they log.
    enum class Kind { List, Summary };

    WorkingDaysState(Kind kind, std::optional<QString> uid, QObject *parent = nullptr);

    // Loads the selectors and the default selection, then the inputs.
    QCoro::Task<> loadFiltersAndCalculate();
    // Loads the inputs for the selection, then applies the rule.
    QCoro::Task<> loadDataAndCalculate();
    // Selector changes; choosing the entry already selected does nothing.
    void selectCalendar(const QString &calendarId);
    void selectTimetable(const QString &timetableId);
    // Ends every running load's effect (the screen closed).
    void close() { open_ = false; }

    Kind kind() const { return kind_; }
    const std::optional<QString> &uid() const { return uid_; }
    bool loading() const { return loading_; }
    int year() const { return year_; }
    const QList<SchoolCalendar> &calendars() const { return calendars_; }
    const std::optional<QString> &selectedCalendarId() const { return selectedCalendarId_; }
    // The calendar the selector shows: the selected one, else the first.
    const SchoolCalendar *shownCalendar() const;
    const QList<Timetable> &timetables() const { return timetables_; }
    const std::optional<QString> &selectedTimetableId() const { return selectedTimetableId_; }
    const std::optional<Timetable> &selectedTimetable() const { return selectedTimetable_; }
    const WorkingWeekdays &weekdays() const { return weekdays_; }
    const QHash<DayNumber, Holiday> &userHolidays() const { return userHolidays_; }
    const QHash<DayNumber, QString> &publicHolidays() const { return publicHolidays_; }
    const QList<VacationPeriod> &vacations() const { return vacations_; }
    const std::optional<SchoolCalendar> &ruleCalendar() const { return ruleCalendar_; }
    const std::vector<DayNumber> &workingDays() const { return workingDays_; }

    WorkingDayInputs ruleInputs() const;

signals:
    void changed();
    // A message bar text.
    void message(const QString &text);

private:
    bool alive(quint64 generation) const { return open_ && generation == generation_; }
    void setLoading(bool on);
    void log(const QString &line) const;
    void updateWorkingWeekdays();
    void calculateWorkingDays();

    QCoro::Task<> fetchDefaultTimetable(quint64 generation);
    QCoro::Task<> fetchHolidays(quint64 generation, int year);
    QCoro::Task<> fetchPublicHolidays(quint64 generation, int year);
    QCoro::Task<> fetchVacations(quint64 generation, int year);
    QCoro::Task<> fetchSchoolCalendar(quint64 generation, int year);

    Kind kind_;
    std::optional<QString> uid_;
    bool open_ = true;
    quint64 generation_ = 0;

    bool loading_ = true;
    int year_;
    QList<SchoolCalendar> calendars_;
    std::optional<QString> selectedCalendarId_;
    QList<Timetable> timetables_;
    std::optional<QString> selectedTimetableId_;
    std::optional<Timetable> selectedTimetable_;
    WorkingWeekdays weekdays_ = WorkingWeekdays::mondayToFriday();
    QHash<DayNumber, Holiday> userHolidays_;
    QHash<DayNumber, QString> publicHolidays_;
    QList<VacationPeriod> vacations_;
    std::optional<SchoolCalendar> ruleCalendar_;
    std::vector<DayNumber> workingDays_;
};

}  // namespace korvane
