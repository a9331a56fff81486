#pragma once
// How many working days the selected academic calendar's year has, and how they
// spread over months, terms and weekdays.

#include "calendar/working_days_screen.h"

namespace korvane {

class WorkingDaysSummaryPage : public WorkingDaysScreen {
    Q_OBJECT
public:
    // For the signed-in user.
    explicit WorkingDaysSummaryPage(QWidget *parent = nullptr);
    // For the given user (none: nobody signed in).
    explicit WorkingDaysSummaryPage(std::optional<QString> uid, QWidget *parent = nullptr);

protected:
    void rebuild() override;

private:
    void openAllDays();
    QWidget *buildTotalCard() const;
    QWidget *buildMonthlyChart() const;
    QWidget *buildTermCards() const;
    QWidget *buildWeekdayCards() const;
};

}  // namespace korvane
