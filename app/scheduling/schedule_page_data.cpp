/*
 * Reads what the scheduling screen needs from Firestore, turns the calendar data into working days
 * and writes a finished schedule back. fetchSchedulePageData() runs five reads side by side; the
 * calendar, holiday and vacation reads turn a standard exception into an empty or partial result,
 * while a failed timetable read reaches the caller. scheduleWorkingDays() then reduces the dates
 * to day numbers for workingDays() and does no reading itself. For saving, scheduleDocument()
 * builds the field map that writeSchedule() adds or updates under the user's schedules.
 */
#include "scheduling/schedule_page_data.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "toolkit/error.h"

#include <QDebug>

namespace korvane {

namespace {

cloud::Firestore &db() { return cloud::Firestore::instance(); }


// 00:00 UTC of 1 January.
veyra::Value yearStart(int year)
{
    // The product needs 64 bits: for 2025 it is 20089 days times 86,400,000, or 1,735,689,600,000
    // ms.
    return cloud::Timestamp::fromMillisecondsSinceEpoch(qint64(firstDayOfYear(year)) * kMsPerDay).toValue();
}

void logLine(const QString &line) { qDebug().noquote() << line; }

QCoro::Task<QList<TimetableEntry>> fetchTimetableEntries(QString uid, QString timetableId)
{
    // Has no catch, unlike the other reads: without the cells the page can't offer its slots, so
    // the failure must reach the caller.
    const cloud::QuerySnapshot snap = co_await db().collection(paths::timetableEntries(uid))
                                          .where(QStringLiteral("timetableId"), QStringLiteral("=="), timetableId)
                                          .get();
    QList<TimetableEntry> out;
    out.reserve(snap.docs.size());
    for (const cloud::DocumentSnapshot &doc : snap.docs)
        out.append(TimetableEntry::fromFirestore(doc));
    co_return out;
}

QCoro::Task<std::optional<SchoolCalendar>> fetchSchoolCalendar(QString uid, int year)
{
    try {
        // At most one calendar is used. If several exist for the year, the query sets no order to
        // choose between them.
        const cloud::QuerySnapshot snap = co_await db().collection(paths::academicCalendars(uid))
                                              .where(QStringLiteral("year"), QStringLiteral("=="), year)
                                              .limit(1)
                                              .get();
        if (snap.docs.isEmpty())
            co_return std::nullopt;
        const cloud::DocumentSnapshot doc = snap.docs.first();
        // The terms sit in a subcollection of the calendar document, so they need a second read
        // that can only start once the document's id is known.
        const cloud::QuerySnapshot termDocs = co_await db().collection(paths::academicCalendars(uid))
                                                  .doc(doc.id)
                                                  .collection(QStringLiteral("terms"))
                                                  .get();
        QList<SchoolTerm> terms;
        terms.reserve(termDocs.docs.size());
        for (const cloud::DocumentSnapshot &t : termDocs.docs)
            terms.append(SchoolTerm::fromFirestore(t));
        // A failure at either read, or in converting a single term, gives up the whole calendar
        // and not just that term.
        co_return SchoolCalendar::fromFirestore(doc, terms);
    } catch (const std::exception &) {
        // No calendar: the year has no working days.
        co_return std::nullopt;
    }
}

QCoro::Task<QHash<DayNumber, QString>> fetchHolidays(QString uid, int year)
{
    try {
        // The range includes its start and excludes its end. For 2025 it runs from 1 January 2025
        // up to, but not including, 1 January 2026, so no holiday falls into two years.
        const cloud::QuerySnapshot snap = co_await db().collection(paths::holidays(uid))
                                              .where(QStringLiteral("date"), QStringLiteral(">="), yearStart(year))
                                              .where(QStringLiteral("date"), QStringLiteral("<"), yearStart(year + 1))
                                              .get();
        QHash<DayNumber, QString> out;
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            const Holiday h = Holiday::fromFirestore(doc);
            // One name is kept per day; a second holiday on the same day replaces the first.
            out.insert(dayNumberOf(h.date), h.name);
        }
        co_return out;
    } catch (const std::exception &e) {
        // The map lives inside the try block, so a failure on one document drops the holidays
        // already gathered.
        logLine(QStringLiteral("Error fetching user holidays: ") + toolkit::errorText(e));
        co_return {};
    }
}

QCoro::Task<QHash<DayNumber, QString>> fetchPublicHolidays(int year)
{
    QHash<DayNumber, QString> out;
    try {
        // The year is part of the path, so no date filter is applied to the documents.
        const cloud::QuerySnapshot snap =
            co_await db().collection(QStringLiteral("public_holidays/LK/years/%1/holidays").arg(year)).get();
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            const veyra::Value name = doc.get(QStringLiteral("name"));
            const veyra::Value date = doc.get(QStringLiteral("date"));
            // An entry lacking a name or a date is skipped and the loop goes on.
            if (name.isNull() || date.isNull())
                continue;
            // A name of another type ends the loop: the exception is caught below, and the
            // documents after this one are not read.
            if (!name.isString())
                throw toolkit::ToolkitError(QStringLiteral("public holiday %1: name is not text").arg(doc.id));
            const QDateTime local = cloud::Timestamp::fromValue(date).toDateTime();
            out.insert(dayNumberOf(local.date()), name.toString());
        }
    } catch (const std::exception &e) {
        // What was gathered before the failure stays.
        logLine(QStringLiteral("Error fetching public holidays: ") + toolkit::errorText(e));
    }
    co_return out;
}

QCoro::Task<QList<VacationPeriod>> fetchVacations(QString uid, int year)
{
    try {
        // Finds vacations that overlap the year, not just those that start in it. One from 20
        // December 2024 to 5 January 2025 starts before 2026 and ends after 1 January 2025, so it
        // is returned for 2025 as well as for 2024.
        const cloud::QuerySnapshot snap =
            co_await db().collection(paths::vacations(uid))
                .where(QStringLiteral("startDate"), QStringLiteral("<"), yearStart(year + 1))
                .where(QStringLiteral("endDate"), QStringLiteral(">="), yearStart(year))
                .get();
        QList<VacationPeriod> out;
        out.reserve(snap.docs.size());
        for (const cloud::DocumentSnapshot &doc : snap.docs)
            out.append(VacationPeriod::fromFirestore(doc));
        co_return out;
    } catch (const std::exception &e) {
        logLine(QStringLiteral("Error fetching vacations: ") + toolkit::errorText(e));
        co_return {};
    }
}

}  // namespace

WorkingWeekdays scheduleWeekdays(const Timetable &timetable)
{
    WorkingWeekdays days = WorkingWeekdays::fromSchoolDays(timetable.schoolDays);
    // A timetable that yields no school days counts as Monday to Friday; an empty set would leave
    // no weekday to schedule on.
    return days.isEmpty() ? WorkingWeekdays::mondayToFriday() : days;
}

WorkingDayList scheduleWorkingDays(int year, const WorkingWeekdays &weekdays, const SchedulePageData &data)
{
    WorkingDayInputs in;
    in.year = year;
    in.weekdays = weekdays;
    // Without a calendar the list of terms stays empty, though holidays and vacations are still
    // passed on.
    if (data.schoolCalendar) {
        for (const SchoolTerm &term : data.schoolCalendar->terms) {
            // The term's breaks start out empty and are filled by the loop below, before the term
            // is moved into the list.
            TermDays t{term.termName, {dayNumberOf(term.startDate), dayNumberOf(term.endDate)}, {}};
            for (const MidTermBreak &b : term.midTermBreaks)
                t.breaks.append({dayNumberOf(b.start), dayNumberOf(b.end)});
            in.terms.append(std::move(t));
        }
    }
    in.userHolidays = data.userHolidays;
    in.publicHolidays = data.publicHolidays;
    for (const VacationPeriod &v : data.vacations)
        in.vacations.append({{dayNumberOf(v.startDate), dayNumberOf(v.endDate)}, v.name});
    return workingDays(in);
}

QCoro::Task<SchedulePageData> fetchSchedulePageData(QString uid, QString timetableId, int year)
{
    // Tasks start when made: the five reads run at once.
    QCoro::Task<QList<TimetableEntry>> cells = fetchTimetableEntries(uid, timetableId);
    QCoro::Task<std::optional<SchoolCalendar>> calendar = fetchSchoolCalendar(uid, year);
    QCoro::Task<QHash<DayNumber, QString>> holidays = fetchHolidays(uid, year);
    QCoro::Task<QHash<DayNumber, QString>> publicHolidays = fetchPublicHolidays(year);
    QCoro::Task<QList<VacationPeriod>> vacations = fetchVacations(uid, year);
    SchedulePageData data;
    // The others are awaited first so that none is left running when the cells fail.
    data.schoolCalendar = co_await std::move(calendar);
    data.userHolidays = co_await std::move(holidays);
    data.publicHolidays = co_await std::move(publicHolidays);
    data.vacations = co_await std::move(vacations);
    // A failed timetable read is rethrown here, and the four results gathered above are lost with
    // it.
    data.timetableEntries = co_await std::move(cells);
    co_return data;
}

veyra::ValueMap scheduleDocument(const UserTermPlan &plan, const Timetable &timetable, const PlacementMap &placements,
                                 bool isNew)
{
    veyra::ValueMap lessons;
    // Each part key maps to its date as a timestamp and its period as a number, so a part without
    // a placement has no key at all.
    for (auto it = placements.cbegin(); it != placements.cend(); ++it)
        lessons.insert(it.key(), veyra::ValueMap{
                                     {QStringLiteral("date"), cloud::Timestamp::fromDateTime(it->date).toValue()},
                                     {QStringLiteral("period"), veyra::Value(it->period)},
                                 });
    veyra::ValueMap doc{
        {QStringLiteral("userTimetableId"), veyra::Value(timetable.id)},
        {QStringLiteral("userTimetableName"), veyra::Value(timetable.name)},
        {QStringLiteral("termPlanId"), veyra::Value(plan.id)},
        {QStringLiteral("lastUpdatedAt"), cloud::FieldValue::serverTimestamp()},
        {QStringLiteral("scheduled_lessons"), veyra::Value(lessons)},
        {QStringLiteral("planName"), veyra::Value(plan.name)},
        {QStringLiteral("subjectName"), veyra::Value(plan.subjectName)},
        {QStringLiteral("gradeName"), veyra::Value(plan.gradeName)},
        {QStringLiteral("scheduleType"), veyra::Value(QStringLiteral("manual"))},
    };
    // Left out for an existing schedule, so that an update doesn't overwrite the stored creation
    // time.
    if (isNew)
        doc.insert(QStringLiteral("createdAt"), cloud::FieldValue::serverTimestamp());
    return doc;
}

QCoro::Task<> writeSchedule(QString uid, std::optional<QString> existingId, veyra::ValueMap document)
{
    auto schedules = db().collection(paths::userSchedule(uid));
    if (existingId) {
        logLine(QStringLiteral("Updating existing schedule: ") + *existingId);
        // Replaces the fields named in the document and leaves others as stored. scheduled_lessons
        // is one field, so its map is replaced as a whole and parts no longer placed disappear.
        // Firestore rejects an update of a document that doesn't exist, so a deleted schedule
        // isn't created again here.
        co_await schedules.doc(*existingId).update(document);
    } else {
        logLine(QStringLiteral("Adding new schedule."));
        // Firestore picks the id, which is not returned; another call without an id would add a
        // second schedule.
        co_await schedules.add(document);
    }
}

}  // namespace korvane
