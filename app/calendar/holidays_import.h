#pragma once
// Copying the public holidays of a year into the teacher's own holidays:
// one new holiday per public date she does not have yet, written in batches
// of at most 100.

#include "cloud/types.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

namespace korvane {

inline constexpr int kHolidayImportBatchSize = 100;

// public_holidays/LK/years/{year}/holidays
QString publicHolidaysPath(int year);

// Day keys (msecs since the epoch of the local date at 00:00 UTC) of the
// documents' `date`; a document without a timestamp `date` gives none.
QSet<qint64> holidayDays(const QList<cloud::DocumentSnapshot> &docs);

struct HolidayImportCount {
    int added = 0;
    int skipped = 0;
    bool operator==(const HolidayImportCount &) const = default;
};

// Writes one batch of new holiday documents (each exactly name, date, userId, year).
using CommitHolidays = std::function<QCoro::Task<>(QList<cloud::ValueMap>)>;

// Goes through the public documents in order: a document without a text `name`
// or a timestamp `date` is skipped; one whose day is already among `existing`
// (or was added before it) is skipped; every other one is added. A batch is
// committed, and awaited, as soon as it holds 100 holidays, and the rest at the
// end. A failed commit ends the import with its error; earlier batches stay.
QCoro::Task<HolidayImportCount> importHolidays(QList<cloud::DocumentSnapshot> publicDocs, QSet<qint64> existing,
                                               QString uid, int year, CommitHolidays commit);

// The message bar's text after an import.
QString holidayImportMessage(const HolidayImportCount &count);

}  // namespace korvane
