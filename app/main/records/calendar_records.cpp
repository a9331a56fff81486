#include "main/records/calendar_records.h"

#include "main/records/field_reader.h"

#include <QDate>

namespace korvane {

using records::FieldReader;
using veyra::ValueList;

SchoolTerm SchoolTerm::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("SchoolTerm", doc);
    SchoolTerm t;
    t.termName = r.text("termName", QStringLiteral("Unnamed Term"));
    t.startDate = r.localDateTime("startDate");
    t.endDate = r.localDateTime("endDate");
    const ValueList breaks = r.list("midTermBreaks");
    t.midTermBreaks.reserve(breaks.size());
    for (qsizetype i = 0; i < breaks.size(); ++i) {
        const QString where = QStringLiteral("midTermBreaks[%1]").arg(i);
        if (!breaks[i].isMap())
            r.fail(where, QStringLiteral("must be a map"));
        const FieldReader b("SchoolTerm", breaks[i].map(), where + QLatin1Char('.'));
        t.midTermBreaks.append(MidTermBreak{b.localDateTime("start"), b.localDateTime("end")});
    }
    return t;
}

SchoolCalendar SchoolCalendar::fromFirestore(const cloud::DocumentSnapshot &doc, const QList<SchoolTerm> &terms)
{
    const auto r = FieldReader::document("SchoolCalendar", doc);
    return {doc.id,
            r.text("name", QStringLiteral("Unnamed Calendar")),
            r.integer("year", QDate::currentDate().year()),
            r.text("timetableId", {}),
            r.text("timetableName", {}),
            terms};
}

Holiday Holiday::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("Holiday", doc);
    return {doc.id, r.calendarDate("date"), r.text("name", {})};
}

VacationPeriod VacationPeriod::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("VacationPeriod", doc);
    return {doc.id,
            r.calendarDate("startDate"),
            r.calendarDate("endDate"),
            r.text("name", {}),
            r.text("timetableId", {}),
            r.text("timetableName", {})};
}

SchoolEvent SchoolEvent::fromFirestore(const cloud::DocumentSnapshot &doc)
{
    const auto r = FieldReader::document("SchoolEvent", doc);
    return {doc.id,
            r.text("eventName", {}),
            r.calendarDate("eventDate"),
            r.text("eventType", QStringLiteral("Other")),
            r.truth("canTeach", false),
            r.optText("description")};
}

}  // namespace korvane
