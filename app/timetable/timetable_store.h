#pragma once
// The timetable documents of one user: the layout, its slot times, its cells,
// and the subject names of the catalogue.

#include "main/records/timetable_records.h"
#include "timetable/grid_model.h"
#include "timetable/period_entry.h"
#include "timetable/slot_times.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// Adds a new timetable (no id) or updates the given one's keys.
QCoro::Task<> saveTimetable(QString uid, std::optional<QString> id, veyra::ValueMap document);

// Replaces the slot-time document: `times` and the server's `updatedAt`.
QCoro::Task<> saveSlotTimesDocument(QString uid, QString timetableId, SlotTimes times);
// Writes the preference; false when it could not be stored.
QCoro::Task<bool> saveSlotTimesPreference(QString timetableId, SlotTimes times);

// Removes the cells (in batches), the slot-time document, the preference and,
// last, the timetable itself, so a failure leaves the timetable to delete again.
QCoro::Task<> deleteTimetable(QString uid, QString timetableId);

// The stored slot times: the cloud document's `times` (read within `limitMs`
// when it is above 0; no uid skips the read), else the preference.
QCoro::Task<std::optional<SlotTimes>> loadStoredSlotTimes(QString uid, QString timetableId, int limitMs = 0);
QCoro::Task<QList<TimetableEntry>> loadTimetableEntries(QString uid, QString timetableId);

struct GridData {
    SlotTimes slotTimes;
    std::optional<GridEntries> entries;  // none when the cells could not be read (logged)
};
// What the grid shows of a timetable.
QCoro::Task<GridData> loadGrid(QString uid, Timetable timetable);

// Writes a cell under its id as a whole document; when it was stored under
// another id before (moved to another timetable, day or slot), that one goes
// in the same batch.
QCoro::Task<> savePeriod(QString uid, QString id, veyra::ValueMap document, std::optional<QString> previousId);

// Subject names of the syllabuses and of `subjects`, sorted; the fallback list when none.
QCoro::Task<QStringList> loadSubjectNames();

}  // namespace korvane
