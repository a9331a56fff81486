#pragma once
// The year calendar's state and loads: the timetables with the default choice,
// then five reads at once for the selected year (own holidays, public holidays,
// vacations, leave, the school calendar).

#include "calendar/working_day_inputs.h"
#include "calendar/year_calendar_model.h"

#include <QObject>

namespace korvane {

class YearCalendarState : public QObject {
    Q_OBJECT
public:
    explicit YearCalendarState(std::optional<QString> uid, QObject *parent = nullptr);

    QCoro::Task<> loadDataAndCalculate();
    // Only a year other than the selected one reloads.
    void chooseYear(int year);
    // Always reloads, also for the timetable already selected.
    void chooseTimetable(const QString &timetableId);
    // The tapped day becomes the selected and the focused day.
    void selectDay(DayNumber day);
    void close() { open_ = false; }

    const std::optional<QString> &uid() const { return uid_; }
    bool loading() const { return loading_; }
    const QList<Timetable> &timetables() const { return timetables_; }
    const std::optional<Timetable> &selectedTimetable() const { return selectedTimetable_; }
    const std::optional<QString> &defaultTimetableId() const { return defaultTimetableId_; }
    const std::optional<SchoolCalendar> &schoolCalendar() const { return schoolCalendar_; }
    const QHash<DayNumber, Holiday> &userHolidays() const { return userHolidays_; }
    const QHash<DayNumber, QString> &publicHolidays() const { return publicHolidays_; }
    const QList<LeaveRecord> &leaves() const { return leaves_; }
    const QList<VacationPeriod> &vacations() const { return vacations_; }
    DayNumber focusedDay() const { return focusedDay_; }
    const std::optional<DayNumber> &selectedDay() const { return selectedDay_; }
    int selectedYear() const { return selectedYear_; }
    const QList<int> &yearChoices() const { return yearChoices_; }
    const WorkingWeekdays &weekdays() const { return weekdays_; }

    YearCalendarInputs inputs() const;

signals:
    void changed();
    void message(const QString &text);

private:
    bool alive(quint64 generation) const { return open_ && generation == generation_; }
    QCoro::Task<> loadAllTimetables();
    void updateWorkingWeekdays();
    void clearYearData();
    QCoro::Task<> fetchHolidays(quint64 generation, int year);
    QCoro::Task<> fetchPublicHolidays(quint64 generation, int year);
    QCoro::Task<> fetchVacations(quint64 generation, int year);
    QCoro::Task<QList<LeaveRecord>> fetchLeaveData(quint64 generation, int year);
    QCoro::Task<std::optional<SchoolCalendar>> fetchSchoolCalendar(int year);

    std::optional<QString> uid_;
    bool open_ = true;
    quint64 generation_ = 0;

    bool loading_ = true;
    QList<Timetable> timetables_;
    std::optional<Timetable> selectedTimetable_;
    std::optional<QString> defaultTimetableId_;
    std::optional<SchoolCalendar> schoolCalendar_;
    QHash<DayNumber, Holiday> userHolidays_;
    QHash<DayNumber, QString> publicHolidays_;
    QList<LeaveRecord> leaves_;
    QList<VacationPeriod> vacations_;
    DayNumber focusedDay_;
    std::optional<DayNumber> selectedDay_;
    int selectedYear_;
    QList<int> yearChoices_;
    WorkingWeekdays weekdays_ = WorkingWeekdays::mondayToFriday();
};

}  // namespace korvane
