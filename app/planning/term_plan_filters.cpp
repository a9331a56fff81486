/*
 * Loads and keeps the state the plans screen filters by, and emits changed() when that state
 * moves. The initial load gathers everything in local variables and assigns the members only after
 * its last read, so observers see either the old state or the complete new one. Both loads then
 * check that the object still exists and is open before touching it. Selecting a timetable also
 * starts a map reload, while selecting a calendar works purely on what is already loaded.
 */
#include "planning/term_plan_filters.h"

#include "cloud/firestore.h"
#include "main/paths.h"
#include "main/records/default_timetable.h"
#include "services/preferences.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"

#include <QDebug>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

cloud::CollectionReference collection(const QString &path) { return cloud::Firestore::instance().collection(path); }

QCoro::Task<std::optional<QString>> readDocumentDefaultTimetableId(QString uid)
{
    try {
        const cloud::DocumentSnapshot user = co_await cloud::Firestore::instance().doc(paths::user(uid)).get();
        co_return documentDefaultTimetableId(user);
    } catch (...) {
        // A failed read looks the same as a user document without a default, so the caller goes on
        // to the local preference instead of abandoning the load.
        co_return std::nullopt;
    }
}

}  // namespace

TermPlanFilters::TermPlanFilters(std::optional<QString> uid, int currentYear, QObject *parent)
    : QObject(parent),
      uid_(std::move(uid)),
      currentYear_(currentYear),
      selectedYear_(currentYear)
{}

// Takes uid by value so that the text lives in the coroutine's own frame, and uses no members, so
// it does not depend on the object surviving the read.
QCoro::Task<ScheduleMap> TermPlanFilters::readScheduleMap(QString uid)
{
    const cloud::QuerySnapshot schedules = co_await collection(paths::userSchedule(uid)).get();
    co_return scheduleMapOf(schedules.docs);
}

QCoro::Task<> TermPlanFilters::loadInitialFilters()
{
    if (!uid_)
        co_return;
    // Copied before the first suspension: the object may be destroyed during a read, and the later
    // reads must not reach for uid_ then.
    const QString uid = *uid_;
    toolkit::Guard guard(this);
    try {
        const cloud::QuerySnapshot timetableDocs = co_await collection(paths::timetables(uid)).get();
        QList<Timetable> timetables;
        for (const cloud::DocumentSnapshot &doc : timetableDocs.docs)
            timetables.append(Timetable::fromFirestore(doc));

        std::optional<QString> defaultId = co_await readDocumentDefaultTimetableId(uid);
        if (!defaultId)
            defaultId = Preferences::instance().getString(kDefaultTimetableIdKey);

        const cloud::CollectionReference calendarsRef = collection(paths::academicCalendars(uid));
        const cloud::QuerySnapshot calendarDocs = co_await calendarsRef.orderBy(u"year"_s, true).get();
        QList<SchoolCalendar> calendars;
        for (const cloud::DocumentSnapshot &doc : calendarDocs.docs) {
            // Terms live in a subcollection of each calendar, so every calendar costs one more
            // query, run in turn: three calendars make four queries in all.
            const cloud::QuerySnapshot termDocs = co_await calendarsRef.doc(doc.id).collection(u"terms"_s).get();
            QList<SchoolTerm> terms;
            for (const cloud::DocumentSnapshot &term : termDocs.docs)
                terms.append(SchoolTerm::fromFirestore(term));
            calendars.append(SchoolCalendar::fromFirestore(doc, terms));
        }

        ScheduleMap scheduleMap = co_await readScheduleMap(uid);
        // guard has to be tested first, because open_ is itself a member of an object that may be
        // gone.
        if (!guard || !open_)
            co_return;
        // With no calendars the year stays the current one. With calendars for 2026 and 2024 in
        // that order and a current year of 2025, the first is taken and selectedYear_ becomes
        // 2026.
        const std::optional<qsizetype> calendar = initialCalendarIndex(calendars, currentYear_);
        if (calendar) {
            selectedCalendarId_ = calendars[*calendar].id;
            selectedYear_ = calendars[*calendar].year;
        }
        // Must come before the lists are moved into the members below, since it looks the default
        // id up in the local timetables.
        selectedTimetableId_ = initialTimetableFilter(defaultId, timetables);
        timetables_ = std::move(timetables);
        calendars_ = std::move(calendars);
        scheduleMap_ = std::move(scheduleMap);
        loaded_ = true;
        emit changed();
    } catch (...) {
        qDebug().noquote() << u"Error loading filters: "_s + toolkit::errorText(std::current_exception());
    }
}

QCoro::Task<> TermPlanFilters::reloadScheduleMap()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    try {
        ScheduleMap map = co_await readScheduleMap(*uid_);
        if (!guard || !open_)
            co_return;
        scheduleMap_ = std::move(map);
        emit changed();
    } catch (...) {
        qDebug().noquote() << u"Error reloading schedule map: "_s + toolkit::errorText(std::current_exception());
    }
}

void TermPlanFilters::selectCalendar(const QString &calendarId)
{
    for (const SchoolCalendar &calendar : std::as_const(calendars_)) {
        if (calendar.id == calendarId) {
            selectedCalendarId_ = calendar.id;
            selectedYear_ = calendar.year;
            emit changed();
            return;
        }
    }
}

// Listeners hear changed() at once, with the new timetable and the old map, and again when the
// reload succeeds. Without a uid, or after a failed reload, only the first signal comes.
void TermPlanFilters::selectTimetable(const std::optional<QString> &timetableId)
{
    selectedTimetableId_ = timetableId;
    emit changed();
    toolkit::launch(this, [this] { return reloadScheduleMap(); }, u"schedule map reload"_s);
}

}  // namespace korvane
