#pragma once
// The default-timetable rule: the user document's preferences first, then the
// local preference; an id naming no timetable gives the first; none without timetables.

#include "main/records/timetable_records.h"

#include <QList>

#include <functional>
#include <optional>

namespace korvane {

class Preferences;

// The text `defaultTimetableId` of the user document's `preferences` value; none
// when the value is not a map or holds no text there.
std::optional<QString> documentDefaultTimetableId(const veyra::Value &preferences);
// The same for the whole user document (none when it does not exist).
std::optional<QString> documentDefaultTimetableId(const cloud::DocumentSnapshot &userDocument);

// The default id: the document's, else the local preference (asked only then).
std::optional<QString> defaultTimetableId(const std::optional<QString> &documentId,
                                          const std::function<std::optional<QString>()> &localPreference);
// Reads the local preference `defaultTimetableId` of the store.
std::optional<QString> defaultTimetableId(const std::optional<QString> &documentId, const Preferences &preferences);

// Index in timetables (read order) of the default: the one the id names, else the
// first; -1 without timetables.
qsizetype defaultTimetableIndex(const std::optional<QString> &id, const QList<Timetable> &timetables);
std::optional<Timetable> defaultTimetable(const std::optional<QString> &id, const QList<Timetable> &timetables);

inline const QString kDefaultTimetableIdKey = QStringLiteral("defaultTimetableId");

}  // namespace korvane
