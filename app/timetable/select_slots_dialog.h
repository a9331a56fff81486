#pragma once
// Ticks day-and-slot combinations among a timetable's cells, grouped by weekday.

#include "main/records/timetable_records.h"
#include "toolkit/modal.h"

#include <QCoroTask>
#include <QSet>

#include <optional>

class QCheckBox;

namespace korvane {

class SelectSlotsDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    SelectSlotsDialog(QList<TimetableEntry> entries, const QList<TimetableEntry> &selected, QWidget *parent = nullptr);

    const QSet<QString> &selectedKeys() const { return selectedKeys_; }
    void setSelected(const QString &key, bool selected);
    // Rows of one day and slot, in order (widget tests).
    QList<QCheckBox *> rows(const QString &key) const { return rows_.values(key); }
    QList<TimetableEntry> result() const;

private:
    QList<TimetableEntry> entries_;
    QSet<QString> selectedKeys_;
    QMultiHash<QString, QCheckBox *> rows_;
};

// The ticked cells; none when cancelled or dismissed.
QCoro::Task<std::optional<QList<TimetableEntry>>> selectSlots(QWidget *context, QList<TimetableEntry> entries,
                                                              QList<TimetableEntry> selected);

}  // namespace korvane
