#pragma once
// The sheet that rises when a day of the year calendar is tapped: the date, what
// kind of day it is with its term and break, a link to the full daily report
// and the daily report preview.

#include "calendar/year_calendar_model.h"
#include "toolkit/modal.h"

#include <optional>

namespace korvane {

class YearCalendarDaySheet : public toolkit::BottomSheet {
    Q_OBJECT
public:
    YearCalendarDaySheet(DayNumber day, const QString &description, std::optional<QString> timetableId,
                         QWidget *parent = nullptr);

    DayNumber day() const { return day_; }
    const QString &description() const { return description_; }
    const std::optional<QString> &timetableId() const { return timetableId_; }

signals:
    void fullReportRequested(DayNumber day);

private:
    DayNumber day_;
    QString description_;
    std::optional<QString> timetableId_;
};

}  // namespace korvane
