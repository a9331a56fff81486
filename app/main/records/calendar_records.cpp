/*
 * Turns store documents into calendar records, with one fromFirestore for each record that has its
 * own document. Each makes a FieldReader from the record's name and the document, then reads the
 * fields by key, some with a fallback value. A calendar's terms are not read here: the caller must
 * read them first and pass them in.
 */
#include "main/records/calendar_records.h"

#include "main/records/field_reader.h"

#include <QDate>

namespace korvane {

using namespace Qt::StringLiterals;

using records::FieldReader;

SchoolTerm SchoolTerm::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("SchoolTerm", doc);
    SchoolTerm t;
    t.termName = r.text(u"termName"_s, QStringLiteral("Unnamed Term"));
    t.startDate = r.localDateTime(u"startDate"_s);
    t.endDate = r.localDateTime(u"endDate"_s);
    // Each map in the list comes with its own reader b, so start and end are looked up in the
    // break and not in the term.
    r.forEachMapInList(u"midTermBreaks"_s, [&t](const FieldReader &b) {
        t.midTermBreaks.append(MidTermBreak{b.localDateTime(u"start"_s), b.localDateTime(u"end"_s)});
    });
    return t;
}

SchoolCalendar SchoolCalendar::fromFirestore(const cloud::DocumentSnapshot &doc, const QList<SchoolTerm> &terms)
{
    const auto r = FieldReader::document("SchoolCalendar", doc);
    // The values fill the struct's fields by position, so a field added or moved in the header
    // must be added or moved here too.
    return {doc.id,
            r.text(u"name"_s, QStringLiteral("Unnamed Calendar")),
            r.integer(u"year"_s, QDate::currentDate().year()),
            r.text(u"timetableId"_s, {}),
            r.text(u"timetableName"_s, {}),
            terms};
}

Holiday Holiday::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Holiday", doc);
    return {doc.id, r.calendarDate(u"date"_s), r.text(u"name"_s, {})};
}

VacationPeriod VacationPeriod::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("VacationPeriod", doc);
    // The two dates have the same type and stand side by side; swapping them would still compile.
    return {doc.id,
            r.calendarDate(u"startDate"_s),
            r.calendarDate(u"endDate"_s),
            r.text(u"name"_s, {}),
            r.text(u"timetableId"_s, {}),
            r.text(u"timetableName"_s, {})};
}

SchoolEvent SchoolEvent::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("SchoolEvent", doc);
    // The fallbacks for eventType and canTeach repeat the defaults in the header and should change
    // together with them.
    return {doc.id,
            r.text(u"eventName"_s, {}),
            r.calendarDate(u"eventDate"_s),
            r.text(u"eventType"_s, QStringLiteral("Other")),
            r.truth(u"canTeach"_s, false),
            r.optText(u"description"_s)};
}

}  // namespace korvane
