#pragma once
// The full timetable report: one row per slot with its time, one column per
// school day.

#include "main/records/timetable_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>

namespace korvane::pdf {

struct TimetableCellValue {
    enum class Kind { Break, Empty, Lesson };
    Kind kind = Kind::Empty;
    QString subject;
    QString grade;
};

struct TimetableRowValues {
    QString time;
    bool isBreak = false;
    QList<TimetableCellValue> cells;  // one per school day, in their order
};

// Slots 1..periodsPerDay: the time or "N/A"; per day "Break", the entry under
// day-slot, or empty.
QList<TimetableRowValues> timetableRows(const Timetable &timetable, const QHash<QString, TimetableEntry> &entries,
                                        const QMap<QString, QString> &slotTimes);

QString timetableHtml(const Timetable &timetable, const QList<TimetableRowValues> &rows);

inline constexpr PageFormat kTimetablePage{true, 50.4, 50.4, 50.4, 86.4};
void layoutTimetable(Document &document, const Timetable &timetable, const QList<TimetableRowValues> &rows);
QCoro::Task<QByteArray> timetableFallback(Timetable timetable, QList<TimetableRowValues> rows);

}  // namespace korvane::pdf
