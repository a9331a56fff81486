#pragma once
// The teacher's academic calendars, newest year first, with their terms:
// opened for editing, created and deleted with their terms.

#include "main/records/calendar_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

// users/{uid}/academic_calendars by year, newest first, each with its terms
// read one calendar after the other; none without a user. Any failure fails it.
QCoro::Task<QList<SchoolCalendar>> fetchCalendars(std::optional<QString> uid);

class AcademicCalendarListPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit AcademicCalendarListPage(QWidget *parent = nullptr);

    void refreshCalendars();

private:
    void showCalendars(const QList<SchoolCalendar> &calendars);
    QWidget *calendarCard(const SchoolCalendar &calendar);
    void openEditor(std::optional<SchoolCalendar> calendar);
    QCoro::Task<> deleteCalendar(SchoolCalendar calendar);

    std::optional<QString> uid_;
    int generation_ = 0;
};

}  // namespace korvane
