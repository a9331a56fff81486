/*
 * Free functions without state that stand between the calendar editor and Firestore. sortTerms and
 * parseYear put the editor's input in order, calendarDocument and termDocument turn it into the
 * maps to be written, and publicTermsPath and publicTerms deal with the shared terms of a year.
 */
#include "calendar/academic_calendar_terms.h"

#include "calendar/calendar_common.h"

#include <algorithm>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

void sortTerms(QList<SchoolTerm> &terms)
{
    // Names are compared as text and not as numbers, so "Term 10" comes before "Term 2".
    std::stable_sort(terms.begin(), terms.end(), [](const SchoolTerm &a, const SchoolTerm &b) {
        return QString::compare(a.termName, b.termName, Qt::CaseSensitive) < 0;
    });
}

std::optional<qint64> parseYear(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Skips one leading sign. A lone "-" leaves digitsFrom equal to the length and is rejected
    // just below.
    const qsizetype digitsFrom = (t.front() == u'+' || t.front() == u'-') ? 1 : 0;
    if (digitsFrom == t.size())
        return std::nullopt;
    // Checked by hand so that nothing but the digits 0 to 9 gets through: "+2025" passes, while
    // "20 25" stops at the space.
    for (qsizetype i = digitsFrom; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 year = t.toLongLong(&ok);
    // The form has been checked by now, so this catches numbers too large for 64 bits. The range
    // is not limited otherwise: "-5" gives -5.
    if (!ok)
        return std::nullopt;
    return year;
}

ValueMap calendarDocument(const QString &name, qint64 year, const QString &timetableId, const QString &timetableName)
{
    return {{u"name"_s, Value(name)},
            {u"year"_s, Value(year)},
            {u"timetableId"_s, Value(timetableId)},
            {u"timetableName"_s, Value(timetableName)}};
}

ValueMap termDocument(const SchoolTerm &term)
{
    // A term without breaks is written with an empty list, so the field is still present.
    ValueList breaks;
    breaks.reserve(term.midTermBreaks.size());
    for (const MidTermBreak &b : term.midTermBreaks) {
        breaks.append(Value(ValueMap{{u"start"_s, Timestamp::fromDateTime(b.start).toValue()},
                                     {u"end"_s, Timestamp::fromDateTime(b.end).toValue()}}));
    }
    return {{u"termName"_s, Value(term.termName)},
            {u"startDate"_s, Timestamp::fromDateTime(term.startDate).toValue()},
            {u"endDate"_s, Timestamp::fromDateTime(term.endDate).toValue()},
            {u"midTermBreaks"_s, Value(breaks)}};
}

cloud::CollectionReference calendarsOf(const QString &uid) { return userCollection(uid, u"academic_calendars"_s); }

QString publicTermsPath(qint64 year) { return u"public_academic_calendars/LK/years/%1/terms"_s.arg(year); }

QList<SchoolTerm> publicTerms(const QList<cloud::DocumentSnapshot> &docs)
{
    QList<SchoolTerm> terms;
    for (const cloud::DocumentSnapshot &doc : docs) {
        const Value name = doc.data.value(u"termName"_s);
        const Value start = doc.data.value(u"startDate"_s);
        const Value end = doc.data.value(u"endDate"_s);
        if (!name.isString() || !Timestamp::isTimestamp(start) || !Timestamp::isTimestamp(end))
            continue;
        // Mid-term breaks are not read from public documents, so that member keeps its default.
        SchoolTerm term;
        term.termName = name.toString();
        term.startDate = Timestamp::fromValue(start).toDateTime();
        term.endDate = Timestamp::fromValue(end).toDateTime();
        terms.append(term);
    }
    return terms;
}

}  // namespace korvane
