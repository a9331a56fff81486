/*
 * Declares the screen that shows one year's vacations and keeps the year and user it was opened
 * with.
 */
#pragma once
// The vacations that start in one year, live.

#include "calendar/add_edit_vacation_page.h"
#include "main/records/calendar_records.h"
#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

namespace korvane {

namespace toolkit {
class LiveList;
}

class ManageVacationsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit ManageVacationsPage(int year, QWidget *parent = nullptr);
    toolkit::LiveList *list() const { return list_; }

private:
    void setupStream();
    QWidget *buildRow(const VacationPeriod &vacation);
    QCoro::Task<> deleteVacation(VacationPeriod vacation);
    void openEditor(std::optional<VacationPeriod> vacation);

    int year_;
    // Read once at construction. When empty, setupStream shows a fixed text instead of querying,
    // and deleteVacation returns at once.
    std::optional<QString> uid_;
    toolkit::LiveList *list_ = nullptr;
};

}  // namespace korvane
