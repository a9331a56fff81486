/*
 * Builds the stored form of a default timetable as a value map, which tests write as a starting
 * document or compare whole with the result of a save.
 */
#pragma once
// The document a new timetable "A" starting at 7:30 is saved as when nothing else changes.

#include "veyra/value.h"

#include <QStringList>

namespace korvane::test {

inline veyra::ValueMap defaultTimetableDocument()
{
    using veyra::Value;
    // Builds a nested map from slot number to minutes, with the same 64-bit integers as the
    // top-level numbers.
    auto minutes = [](std::initializer_list<std::pair<const char *, int>> entries) {
        veyra::ValueMap m;
        for (const auto &[k, v] : entries)
            m.insert(QString::fromUtf8(k), Value(qint64(v)));
        return m;
    };
    // Lengths appear twice and must agree: break slot 7 has 15 minutes in both slotDurations and
    // breakDurations, and slots 1 and 2 repeat assemblyDuration and attendanceDuration.
    return veyra::ValueMap{
        {"name", "A"},
        {"periodsPerDay", qint64(11)},
        {"periodDuration", qint64(40)},
        {"startTime", "07:30"},
        {"schoolDays", Value(QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})},
        {"breakPeriods", Value(QStringList{"7"})},
        {"attendancePeriods", Value(QStringList{"2"})},
        {"attendanceDuration", qint64(10)},
        {"assemblyPeriods", Value(QStringList{"1"})},
        {"assemblyDuration", qint64(20)},
        {"slotDurations", minutes({{"1", 20}, {"2", 10}, {"7", 15}})},
        {"breakDurations", minutes({{"7", 15}})},
    };
}

}  // namespace korvane::test
