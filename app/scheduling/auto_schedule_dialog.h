#pragma once
// The dialogs of automatic scheduling: the notice that no cell teaches the plan,
// and the choice of slots and date range.

#include "main/records/timetable_records.h"
#include "toolkit/modal.h"

#include <QCoroTask>
#include <QDate>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace korvane {

namespace scheduling {
class TapRow;
}

struct AutoScheduleOptions {
    QString planName;
    QString subjectName;
    QString gradeName;
    QList<TimetableEntry> matchedEntries;  // in slot order
    QList<TimetableEntry> allEntries;
    QDate firstDate;
    QDate lastDate;
    std::optional<QDate> initialStartDate;
};

// The dialog's result: the range and the slots to fill, in slot order.
struct DateRange {
    QDate start;
    QDate end;
    QList<TimetableEntry> slotEntries;
};

class AutoScheduleDateRangeDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit AutoScheduleDateRangeDialog(AutoScheduleOptions options, QWidget *parent = nullptr);

    // The slots shown and handed on, in slot order.
    QList<TimetableEntry> slotList() const;
    const std::optional<QDate> &startDate() const { return startDate_; }
    const std::optional<QDate> &endDate() const { return endDate_; }
    bool isManualSelection() const { return manualSelection_; }
    QString errorText() const { return errorText_; }
    QLabel *slotHeading() const { return heading_; }
    scheduling::TapRow *startRow() const { return startRow_; }
    scheduling::TapRow *endRow() const { return endRow_; }

    QCoro::Task<> openSlotPicker();
    enum class Side { Start, End };
    QCoro::Task<> pickDate(Side side);
    // "Run Schedule".
    void confirm();

private:
    void refresh();

    AutoScheduleOptions options_;
    std::optional<QDate> startDate_;
    std::optional<QDate> endDate_;
    QString errorText_;
    QList<TimetableEntry> manualEntries_;
    bool manualSelection_ = false;

    QLabel *heading_;
    QVBoxLayout *slotLines_;
    scheduling::TapRow *startRow_;
    scheduling::TapRow *endRow_;
    QLabel *error_;
};

// The chosen slots and range; none when cancelled or dismissed.
QCoro::Task<std::optional<DateRange>> askAutoScheduleRange(QWidget *context, AutoScheduleOptions options);

// Tells the teacher that no cell of the timetable teaches the plan's subject and grade.
QCoro::Task<> showNoMatchingSlots(QWidget *context, QString subjectName, QString gradeName);

}  // namespace korvane
