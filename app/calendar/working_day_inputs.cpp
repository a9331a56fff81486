/*
 * Turns stored calendar records into day numbers and named spans, and reads those records from the
 * user's collections. The converters are plain functions without state, while the readers are
 * coroutines that take their arguments by value, so these stay valid across each suspension. Apart
 * from readDefaultTimetableId, which tolerates a failed read, the readers let exceptions reach the
 * caller.
 */
#include "calendar/working_day_inputs.h"

#include "cloud/firestore.h"
#include "main/records/default_timetable.h"
#include "services/preferences.h"
#include "main/paths.h"

namespace korvane {

cloud::CollectionReference userCollection(const QString &uid, const QString &name)
{
    return cloud::Firestore::instance().collection(paths::userCollection(uid, name));
}

TermDays termDays(const SchoolTerm &term)
{
    TermDays t{term.termName, {dayNumberOf(term.startDate), dayNumberOf(term.endDate)}, {}};
    t.breaks.reserve(term.midTermBreaks.size());
    for (const MidTermBreak &b : term.midTermBreaks)
        t.breaks.append({dayNumberOf(b.start), dayNumberOf(b.end)});
    return t;
}

// No calendar and a calendar without terms give the same empty list, so callers need not tell them
// apart.
QList<TermDays> termDays(const std::optional<SchoolCalendar> &calendar)
{
    QList<TermDays> out;
    if (!calendar)
        return out;
    out.reserve(calendar->terms.size());
    for (const SchoolTerm &t : calendar->terms)
        out.append(termDays(t));
    return out;
}

NamedSpan vacationSpan(const VacationPeriod &vacation)
{
    return {{dayNumberOf(vacation.startDate), dayNumberOf(vacation.endDate)}, vacation.name};
}

QList<NamedSpan> vacationSpans(const QList<VacationPeriod> &vacations)
{
    QList<NamedSpan> out;
    out.reserve(vacations.size());
    for (const VacationPeriod &v : vacations)
        out.append(vacationSpan(v));
    return out;
}

NamedSpan leaveSpan(const LeaveRecord &leave)
{
    return {{dayNumberOf(leave.leaveDateFrom), dayNumberOf(leave.leaveDateTo)}, leave.leaveType};
}

// Keeps the day keys and reduces each holiday to its name.
QHash<DayNumber, QString> holidayNames(const QHash<DayNumber, Holiday> &holidays)
{
    QHash<DayNumber, QString> out;
    out.reserve(holidays.size());
    for (auto it = holidays.cbegin(); it != holidays.cend(); ++it)
        out.insert(it.key(), it->name);
    return out;
}

veyra::Value yearStartTimestamp(int year)
{
    // Day numbers count from 1 January 1970, so 2025 starts on day 20089, which gives
    // 1,735,689,600,000 ms. The cast widens the day before multiplying, as such a product does not
    // fit in 32 bits.
    return cloud::Timestamp::fromMillisecondsSinceEpoch(qint64(firstDayOfYear(year)) * kMsPerDay).toValue();
}

// The limit lies one day before the year so that ends stored as local midnight east of UTC still
// count: 1 January 2025 at UTC+5:30 is 31 December 18:30 UTC and passes for 2025. An end at
// exactly 31 December 00:00 UTC does not.
bool reachesIntoYear(const VacationPeriod &vacation, int year)
{
    // After 31 December of the year before, 00:00 UTC.
    return vacation.endDate.toMSecsSinceEpoch() > qint64(firstDayOfYear(year) - 1) * kMsPerDay;
}

// The query limits the start alone, so it also fetches vacations that ended long ago;
// reachesIntoYear drops those afterwards.
QCoro::Task<QList<VacationPeriod>> readVacationsReachingYear(QString uid, int year)
{
    const cloud::QuerySnapshot snap =
        co_await userCollection(uid, QStringLiteral("vacations"))
            .where(QStringLiteral("startDate"), QStringLiteral("<"), yearStartTimestamp(year + 1))
            .get();
    QList<VacationPeriod> out;
    for (const cloud::DocumentSnapshot &doc : snap.docs) {
        VacationPeriod v = VacationPeriod::fromFirestore(doc);
        // The test must come before the move, which leaves v without dependable content.
        if (reachesIntoYear(v, year))
            out.append(std::move(v));
    }
    co_return out;
}

QCoro::Task<QList<Timetable>> readTimetables(QString uid)
{
    const cloud::QuerySnapshot snap = co_await userCollection(uid, QStringLiteral("timetables")).get();
    QList<Timetable> out;
    out.reserve(snap.docs.size());
    for (const cloud::DocumentSnapshot &doc : snap.docs)
        out.append(Timetable::fromFirestore(doc));
    co_return out;
}

QCoro::Task<std::optional<QString>> readDefaultTimetableId(QString uid)
{
    // Stays empty when the read throws a std::exception, so the code after the try block falls
    // back to the local preference. Other exception types still propagate.
    std::optional<QString> fromDocument;
    try {
        const cloud::DocumentSnapshot user = co_await cloud::Firestore::instance().doc(paths::user(uid)).get();
        fromDocument = documentDefaultTimetableId(user);
    } catch (const std::exception &) {
        // A failed read counts as no id.
    }
    co_return defaultTimetableId(fromDocument, Preferences::instance());
}

QCoro::Task<QList<SchoolTerm>> readTerms(QString uid, QString calendarId)
{
    // Terms live in a subcollection, which Firestore does not deliver with the calendar document,
    // so they take a read of their own.
    const cloud::QuerySnapshot snap = co_await userCollection(uid, QStringLiteral("academic_calendars"))
                                          .doc(calendarId)
                                          .collection(QStringLiteral("terms"))
                                          .get();
    QList<SchoolTerm> terms;
    terms.reserve(snap.docs.size());
    for (const cloud::DocumentSnapshot &doc : snap.docs)
        terms.append(SchoolTerm::fromFirestore(doc));
    co_return terms;
}

QCoro::Task<QList<SchoolCalendar>> readCalendarsNewestFirst(QString uid)
{
    const cloud::QuerySnapshot snap =
        co_await userCollection(uid, QStringLiteral("academic_calendars")).orderBy(QStringLiteral("year"), true).get();
    QList<SchoolCalendar> out;
    for (const cloud::DocumentSnapshot &doc : snap.docs) {
        // Terms are read one calendar after another, which keeps the order of the query but costs
        // one more read per calendar: four calendars mean five reads.
        const QList<SchoolTerm> terms = co_await readTerms(uid, doc.id);
        out.append(SchoolCalendar::fromFirestore(doc, terms));
    }
    co_return out;
}

QCoro::Task<std::optional<SchoolCalendar>> readCalendarOfYear(QString uid, int year, std::optional<QString> timetableId)
{
    cloud::Query q = userCollection(uid, QStringLiteral("academic_calendars"))
                         .where(QStringLiteral("year"), QStringLiteral("=="), year);
    // where returns a new query, so the result has to be assigned back for the extra condition to
    // apply.
    if (timetableId)
        q = q.where(QStringLiteral("timetableId"), QStringLiteral("=="), *timetableId);
    // There is no orderBy, so when several calendars match, Firestore's default order decides
    // which one is taken.
    const cloud::QuerySnapshot snap = co_await q.limit(1).get();
    if (snap.empty())
        co_return std::nullopt;
    const cloud::DocumentSnapshot doc = snap.docs.first();
    const QList<SchoolTerm> terms = co_await readTerms(uid, doc.id);
    co_return SchoolCalendar::fromFirestore(doc, terms);
}

QCoro::Task<QHash<DayNumber, Holiday>> readHolidaysInYear(QString uid, int year)
{
    const cloud::QuerySnapshot snap =
        co_await userCollection(uid, QStringLiteral("holidays"))
            .where(QStringLiteral("date"), QStringLiteral(">="), yearStartTimestamp(year))
            .where(QStringLiteral("date"), QStringLiteral("<"), yearStartTimestamp(year + 1))
            .get();
    QHash<DayNumber, Holiday> out;
    for (const cloud::DocumentSnapshot &doc : snap.docs) {
        Holiday h = Holiday::fromFirestore(doc);
        out.insert(dayNumberOf(h.date), std::move(h));
    }
    co_return out;
}

}  // namespace korvane
