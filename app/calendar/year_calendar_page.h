#pragma once
// One calendar year of the teacher's school life for one timetable: the
// selectors, the colour legend, the month view and the year summary. Tapping
// a day opens the day sheet.

#include "calendar/year_calendar_state.h"
#include "toolkit/navigator.h"

namespace korvane {

class YearCalendarView;

class YearCalendarPage : public toolkit::Screen {
    Q_OBJECT
public:
    // For the signed-in user.
    explicit YearCalendarPage(QWidget *parent = nullptr);
    // For the given user (none: nobody signed in).
    explicit YearCalendarPage(std::optional<QString> uid, QWidget *parent = nullptr);

    YearCalendarState *state() const { return state_; }
    YearCalendarView *calendarView() const { return view_; }
    // Opens the day sheet of a day (as a tap on it does).
    void showDayDetails(DayNumber day);

private:
    void rebuild();
    QWidget *buildTimetableSelector();
    QWidget *buildYearSelector();
    QWidget *buildLegend();

    YearCalendarState *state_;
    YearCalendarView *view_ = nullptr;
};

}  // namespace korvane
