#pragma once
// The dialog that picks one timetable of a list.

#include "main/records/timetable_records.h"
#include "toolkit/modal.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

class SelectTimetableDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit SelectTimetableDialog(QList<Timetable> timetables, QWidget *parent = nullptr);
};

// The chosen timetable; none when cancelled or dismissed.
QCoro::Task<std::optional<Timetable>> selectTimetable(QWidget *context, QList<Timetable> timetables);

}  // namespace korvane
