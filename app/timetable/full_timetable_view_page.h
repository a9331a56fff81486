#pragma once
// The weekly grid of one timetable: a status card of filled teaching slots and
// a grid of school days by slots, with cell edit and delete and timetable switching.

#include "main/records/timetable_records.h"
#include "timetable/grid_model.h"
#include "timetable/slot_times.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

class QStackedWidget;
class QToolButton;

namespace korvane {

namespace toolkit {
class DropDown;
}

class FullTimetableViewPage : public toolkit::Screen {
    Q_OBJECT
public:
    FullTimetableViewPage(std::optional<Timetable> timetable, QList<Timetable> timetables, QWidget *parent = nullptr);

    const std::optional<Timetable> &shownTimetable() const { return shown_; }
    const GridEntries &entries() const { return entries_; }
    const SlotTimes &slotTimes() const { return slotTimes_; }
    bool loading() const { return loading_; }
    bool detailsShown() const { return details_; }
    TimetableStats stats() const { return calculateTimetableStats(shown_ ? &*shown_ : nullptr, entries_); }

    QCoro::Task<> fetchTimetableData();
    QCoro::Task<> deleteTimetableEntry(QString entryId);
    QCoro::Task<> reloadCurrentTimetable();
    QCoro::Task<> openCell(QString day, QString slot);
    void chooseTimetable(const QString &id);
    void setDetailsShown(bool shown);
    void printFullTimetable();
    bool printing() const { return printing_; }

    toolkit::DropDown *timetableDropDown() const { return dropDown_; }
    QWidget *cell(const QString &day, int slot) const;

private:
    void rebuild();
    QWidget *buildStatusCard();
    QWidget *buildStatRow(const QString &label, const QString &value, const QColor &color = {});
    QWidget *buildTimetableCell(const QString &day, int slot);
    QWidget *buildTimeCell(int slot);
    QWidget *buildGrid();
    void refreshActions();
    QCoro::Task<> printTimetable();

    std::optional<Timetable> shown_;
    QList<Timetable> timetables_;
    std::optional<QString> uid_;
    bool loading_ = true;
    bool details_ = false;
    bool printing_ = false;
    GridEntries entries_;
    SlotTimes slotTimes_;
    toolkit::DropDown *dropDown_;
    QStackedWidget *content_;
    QToolButton *editAction_;
    QToolButton *printAction_;
    QWidget *printSpinner_;
    QHash<QString, QWidget *> cells_;
};

}  // namespace korvane
