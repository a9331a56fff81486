#pragma once
// The rules of the period-entry editor: subject and class validation, the
// near-miss suggestion, the slot choices and the cell document.

#include "main/records/timetable_records.h"
#include "veyra/value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// Classic edit distance over UTF-16 characters.
int levenshtein(const QString &a, const QString &b);

// A name of the list within 2 edits of the input (case ignored), the nearest
// and, among equals, the first; none when the input is in the list as typed.
std::optional<QString> closestSubject(const QString &input, const QStringList &subjects);

// The field message, or none when valid. Both trim the input first.
std::optional<QString> validateSubject(const QString &input, const QStringList &subjects);
std::optional<QString> validateGrade(const QString &input);

// Used when the catalogue gives no subject names.
const QStringList &fallbackSubjects();
// The union of the names, sorted by character code; the fallback list when empty.
QStringList subjectList(const QStringList &names);

struct SlotChoice {
    QString value;  // slot number as text
    QString label;
    bool enabled = true;
    bool operator==(const SlotChoice &) const = default;
};
// One choice per slot 1..periodsPerDay; breaks are shown but cannot be chosen.
QList<SlotChoice> slotChoices(const Timetable &timetable);

// The six keys of a cell.
veyra::ValueMap periodDocument(const Timetable &timetable, const QString &day, const QString &slot,
                               const QString &subject, const QString &grade);

}  // namespace korvane
