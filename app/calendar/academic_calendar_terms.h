#pragma once
// Terms of an academic calendar as the editor handles them: their order, the
// documents it writes and the public terms it imports.

#include "cloud/firestore.h"
#include "main/records/calendar_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// By term name, character code by character code; equal names keep their order.
void sortTerms(QList<SchoolTerm> &terms);

// The trimmed text as a whole number (an optional sign and decimal digits).
std::optional<qint64> parseYear(const QString &text);

// users/{uid}/academic_calendars/{id}: exactly name, year, timetableId, timetableName.
cloud::ValueMap calendarDocument(const QString &name, qint64 year, const QString &timetableId,
                                 const QString &timetableName);
// A term document: exactly termName, startDate, endDate and midTermBreaks.
cloud::ValueMap termDocument(const SchoolTerm &term);

// users/{uid}/academic_calendars
cloud::CollectionReference calendarsOf(const QString &uid);

// public_academic_calendars/LK/years/{year}/terms
QString publicTermsPath(qint64 year);
// Terms of the public documents in their order; a document without a text
// termName or a timestamp startDate or endDate is left out.
QList<SchoolTerm> publicTerms(const QList<cloud::DocumentSnapshot> &docs);

}  // namespace korvane
