/*
 * Loads what the working-day rule needs and keeps the resulting days for the screens.
 * loadFiltersAndCalculate() fills the selectors and picks defaults, then passes to
 * loadDataAndCalculate(), which the selector changes also call directly. That method runs five
 * fetches side by side, each storing its own input, and then applies the rule to all of them.
 * Every load takes a new generation number, and after a wait a fetch writes to the members only if
 * the state still exists, is open and has had no newer load. changed() tells the screens to
 * redraw.
 */
#include "calendar/working_days_state.h"

#include "cloud/firestore.h"
#include "main/records/default_timetable.h"
#include "toolkit/error.h"

#include <QDebug>
#include <QPointer>

namespace korvane {

// The current year applies until a calendar is selected, and stays in use when the user has none.
WorkingDaysState::WorkingDaysState(Kind kind, std::optional<QString> uid, QObject *parent)
    : QObject(parent),
      kind_(kind),
      uid_(std::move(uid)),
      year_(QDate::currentDate().year())
{}

// Null means no calendars or no selection; an id that is not in the list falls back to the first
// calendar. The pointer leads into calendars_, so don't keep it across a load that replaces the
// list.
const SchoolCalendar *WorkingDaysState::shownCalendar() const
{
    if (calendars_.isEmpty() || !selectedCalendarId_)
        return nullptr;
    for (const SchoolCalendar &c : calendars_)
        if (c.id == *selectedCalendarId_)
            return &c;
    return &calendars_.first();
}

// Signals only a real change. loading_ starts as true, so the first setLoading(true) of a new
// state emits nothing.
void WorkingDaysState::setLoading(bool on)
{
    if (loading_ == on)
        return;
    loading_ = on;
    emit changed();
}

// Lines are written for the List kind only, which is why code shared by both kinds can log under
// the list's name.
void WorkingDaysState::log(const QString &line) const
{
    if (kind_ == Kind::List)
        qDebug().noquote() << line;
}

// The terms come from ruleCalendar_, which the last load stored, and not from shownCalendar(),
// which follows the selector at once.
WorkingDayInputs WorkingDaysState::ruleInputs() const
{
    WorkingDayInputs in;
    in.year = year_;
    in.weekdays = weekdays_;
    in.terms = termDays(ruleCalendar_);
    in.userHolidays = holidayNames(userHolidays_);
    in.publicHolidays = publicHolidays_;
    in.vacations = vacationSpans(vacations_);
    return in;
}

// Reads timetables, default timetable id and calendars one after the other into locals. The
// members change only when all three have arrived, so a failed read leaves the selectors as they
// were, and the inputs are still loaded for the present selection and year.
QCoro::Task<> WorkingDaysState::loadFiltersAndCalculate()
{
    // With nobody signed in there is nothing to read; changed() is emitted so that the spinner
    // gives way to the empty text.
    if (!uid_) {
        loading_ = false;
        emit changed();
        co_return;
    }
    setLoading(true);
    const QString uid = *uid_;
    // The state can be destroyed while a read is pending. Each wait is therefore followed by a
    // test of self, which must come before open_ because that is a member.
    QPointer<WorkingDaysState> self(this);
    try {
        QList<Timetable> timetables = co_await readTimetables(uid);
        if (!self || !open_)
            co_return;
        const std::optional<QString> defaultId = co_await readDefaultTimetableId(uid);
        if (!self || !open_)
            co_return;
        QList<SchoolCalendar> calendars = co_await readCalendarsNewestFirst(uid);
        if (!self || !open_)
            co_return;

        calendars_ = std::move(calendars);
        timetables_ = std::move(timetables);
        if (!calendars_.isEmpty()) {
            const int thisYear = QDate::currentDate().year();
            // The first calendar of the current year wins, else the first in the list, which is
            // the newest. With calendars for 2026, 2025 and 2024, a user in 2025 gets 2025; in
            // 2027 the same list gives 2026.
            const SchoolCalendar *chosen = &calendars_.first();
            for (const SchoolCalendar &c : calendars_) {
                if (c.year == thisYear) {
                    chosen = &c;
                    break;
                }
            }
            selectedCalendarId_ = chosen->id;
            year_ = int(chosen->year);
        }
        // The old id is dropped first, so an empty list leaves no timetable selected. The index is
        // asked for only when the list has entries.
        selectedTimetableId_.reset();
        if (!timetables_.isEmpty())
            selectedTimetableId_ = timetables_[defaultTimetableIndex(defaultId, timetables_)].id;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << (kind_ == Kind::List ? QStringLiteral("WorkingDaysList: Error loading filters: ")
                                                   : QStringLiteral("WorkingDaysSummary: Error loading filters: ")) +
                                  toolkit::errorText(e);
    }
    if (!self || !open_)
        co_return;
    // Shows the filled selectors while the inputs are still loading.
    emit changed();
    co_await loadDataAndCalculate();
}

// Can be started again while an earlier run is waiting; the newest run alone delivers its result.
QCoro::Task<> WorkingDaysState::loadDataAndCalculate()
{
    if (!uid_) {
        setLoading(false);
        co_return;
    }
    setLoading(true);
    // Makes earlier runs stale. If run 1 is waiting when a selector starts run 2, generation_
    // becomes 2, alive(1) turns false and whatever run 1 reads is dropped.
    const quint64 generation = ++generation_;
    QPointer<WorkingDaysState> self(this);
    log(QStringLiteral("WorkingDaysList: Starting data load..."));
    try {
        // Started in this order, awaited together; each catches its own failure.
        QCoro::Task<> timetable = fetchDefaultTimetable(generation);
        QCoro::Task<> holidays = fetchHolidays(generation, year_);
        QCoro::Task<> publicHolidays = fetchPublicHolidays(generation, year_);
        // A QCoro task runs from its call up to its first suspension. A timetable found in
        // timetables_ needs no wait, so selectedTimetable_ is already set here, before the List
        // kind filters the vacations by it. Keep the timetable fetch first.
        QCoro::Task<> vacations = fetchVacations(generation, year_);
        QCoro::Task<> calendar = fetchSchoolCalendar(generation, year_);
        co_await timetable;
        co_await holidays;
        co_await publicHolidays;
        co_await vacations;
        co_await calendar;
        // A stale run leaves without touching loading_, as the newer run still needs the spinner
        // and will clear it.
        if (!self || !alive(generation))
            co_return;
        log(QStringLiteral("WorkingDaysList: Data load complete."));
        calculateWorkingDays();
    } catch (const std::exception &e) {
        if (!self || !alive(generation))
            co_return;
        if (kind_ == Kind::List) {
            qDebug().noquote() << QStringLiteral("WorkingDaysList: Error loading data: ") + toolkit::errorText(e);
            emit message(QStringLiteral("දත්ත පූරණය කිරීමේ දෝෂයකි: ") + toolkit::errorText(e));
        } else {
            qDebug().noquote() << QStringLiteral("WorkingDaysSummary: Error: ") + toolkit::errorText(e);
        }
        // No days from an earlier calculation may remain after a failure.
        workingDays_.clear();
    }
    if (!self)
        co_return;
    log(QStringLiteral("WorkingDaysList: Entering finally block."));
    if (!alive(generation))
        co_return;
    log(QStringLiteral("WorkingDaysList: Setting isLoading = false and calling setState."));
    // Set directly, not through setLoading(), so that changed() goes out even if the flag was
    // already off: the days may be new.
    loading_ = false;
    emit changed();
}

// Derives the weekdays from selectedTimetable_, so that must be set before. Monday to Friday
// applies without a timetable; for the List kind, a timetable without school days leaves the set
// empty.
void WorkingDaysState::updateWorkingWeekdays()
{
    if (!selectedTimetable_) {
        weekdays_ = WorkingWeekdays::mondayToFriday();
        log(QStringLiteral("WorkingDaysList: No timetable found, using default working weekdays: ") +
            weekdays_.toString());
        return;
    }
    weekdays_ = WorkingWeekdays::fromSchoolDays(selectedTimetable_->schoolDays);
    if (kind_ == Kind::Summary && weekdays_.isEmpty())
        weekdays_ = WorkingWeekdays::mondayToFriday();
    log(QStringLiteral("WorkingDaysList: Updated working weekdays from timetable: ") + weekdays_.toString());
}

// Looks for the selected id in the loaded timetables first and reads the single document only if
// it isn't there. Without a selected id nothing is looked up and the weekdays become Monday to
// Friday.
QCoro::Task<> WorkingDaysState::fetchDefaultTimetable(quint64 generation)
{
    QPointer<WorkingDaysState> self(this);
    std::optional<Timetable> found;
    if (selectedTimetableId_) {
        const QString id = *selectedTimetableId_;
        for (const Timetable &t : timetables_)
            if (t.id == id) {
                found = t;
                break;
            }
        if (!found) {
            try {
                const cloud::DocumentSnapshot doc =
                    co_await userCollection(*uid_, QStringLiteral("timetables")).doc(id).get();
                if (!self || !alive(generation))
                    co_return;
                if (doc.exists)
                    found = Timetable::fromFirestore(doc);
            } catch (const std::exception &e) {
                if (!self || !alive(generation))
                    co_return;
                log(QStringLiteral("WorkingDaysList: Error fetching timetable %1: %2").arg(id, toolkit::errorText(e)));
            }
            // The list screen falls back to the first timetable; the summary does not.
            if (!found && kind_ == Kind::List && !timetables_.isEmpty())
                found = timetables_.first();
        }
    }
    // The Summary kind leaves selectedTimetable_ empty and takes just the weekdays from the
    // timetable, so it works them out from found below; updateWorkingWeekdays() would see no
    // timetable.
    selectedTimetable_ = kind_ == Kind::List ? found : std::nullopt;
    if (kind_ == Kind::Summary) {
        weekdays_ = found ? WorkingWeekdays::fromSchoolDays(found->schoolDays) : WorkingWeekdays::mondayToFriday();
        if (weekdays_.isEmpty())
            weekdays_ = WorkingWeekdays::mondayToFriday();
    } else {
        updateWorkingWeekdays();
    }
}

// Holidays are keyed by day, so of two on the same day the one inserted later remains. The map is
// built aside and moved in at the end; after a failure userHolidays_ keeps its content.
QCoro::Task<> WorkingDaysState::fetchHolidays(quint64 generation, int year)
{
    QPointer<WorkingDaysState> self(this);
    try {
        QHash<DayNumber, Holiday> map;
        if (kind_ == Kind::List) {
            map = co_await readHolidaysInYear(*uid_, year);
        } else {
            // Every holiday, kept when its date lies in the year.
            const cloud::QuerySnapshot snap = co_await userCollection(*uid_, QStringLiteral("holidays")).get();
            for (const cloud::DocumentSnapshot &doc : snap.docs) {
                Holiday h = Holiday::fromFirestore(doc);
                if (h.date.date().year() == year)
                    map.insert(dayNumberOf(h.date), std::move(h));
            }
        }
        if (!self || !alive(generation))
            co_return;
        userHolidays_ = std::move(map);
        log(QStringLiteral("WorkingDaysList: Fetched %1 user holidays.").arg(userHolidays_.size()));
    } catch (const std::exception &e) {
        if (self && alive(generation))
            log(QStringLiteral("WorkingDaysList: Error fetching user holidays: ") + toolkit::errorText(e));
    }
}

// The kinds read different places: List a collection per year, Summary one collection filtered by
// its year field. They also differ on failure, as List replaces publicHolidays_ with what it has
// and Summary leaves it alone.
QCoro::Task<> WorkingDaysState::fetchPublicHolidays(quint64 generation, int year)
{
    QPointer<WorkingDaysState> self(this);
    QHash<DayNumber, QString> map;
    if (kind_ == Kind::List) {
        log(QStringLiteral("WorkingDaysList: Fetching Public Holidays for %1...").arg(year));
        try {
            const cloud::QuerySnapshot snap =
                co_await cloud::Firestore::instance()
                    .collection(QStringLiteral("public_holidays/LK/years/%1/holidays").arg(year))
                    .get();
            for (const cloud::DocumentSnapshot &doc : snap.docs) {
                const veyra::Value name = doc.get(QStringLiteral("name"));
                const veyra::Value date = doc.get(QStringLiteral("date"));
                // An entry without a name or date is skipped, but a name of another type throws
                // and ends the loop. If the third of five entries has such a name, the first two
                // are kept and the last two are not read.
                if (name.isNull() || date.isNull())
                    continue;
                if (!name.isString())
                    throw std::runtime_error("name is not text");
                const cloud::Timestamp ts = cloud::Timestamp::fromValue(date);
                map.insert(dayNumberOf(ts.toDateTime()), name.toString());
            }
            if (!self || !alive(generation))
                co_return;
            log(QStringLiteral("WorkingDaysList: Fetched %1 public holidays.").arg(map.size()));
        } catch (const std::exception &e) {
            if (!self || !alive(generation))
                co_return;
            log(QStringLiteral("WorkingDaysList: Error fetching public holidays: ") + toolkit::errorText(e));
        }
        // What was collected replaces the map, also after a failure part of the way.
        publicHolidays_ = std::move(map);
        co_return;
    }
    try {
        const cloud::QuerySnapshot snap = co_await cloud::Firestore::instance()
                                              .collection(QStringLiteral("public_holidays"))
                                              .where(QStringLiteral("year"), QStringLiteral("=="), year)
                                              .get();
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            // A missing or wrong date fails the whole load.
            const cloud::Timestamp ts = cloud::Timestamp::fromValue(doc.get(QStringLiteral("date")));
            const veyra::Value name = doc.get(QStringLiteral("name"));
            map.insert(dayNumberOf(ts.toDateTime()),
                       name.isString() ? name.toString() : QStringLiteral("Public Holiday"));
        }
        if (!self || !alive(generation))
            co_return;
        publicHolidays_ = std::move(map);
    } catch (const std::exception &) {
        // The summary keeps what it had.
    }
}

// List asks for the vacations reaching the year and keeps those of the selected timetable, or all
// of them when none is set. Summary takes every vacation, whatever its year or timetable.
QCoro::Task<> WorkingDaysState::fetchVacations(quint64 generation, int year)
{
    QPointer<WorkingDaysState> self(this);
    try {
        QList<VacationPeriod> list;
        if (kind_ == Kind::List) {
            list = co_await readVacationsReachingYear(*uid_, year);
            if (!self || !alive(generation))
                co_return;
            if (selectedTimetable_)
                list.removeIf([id = selectedTimetable_->id](const VacationPeriod &v) { return v.timetableId != id; });
        } else {
            const cloud::QuerySnapshot snap = co_await userCollection(*uid_, QStringLiteral("vacations")).get();
            if (!self || !alive(generation))
                co_return;
            for (const cloud::DocumentSnapshot &doc : snap.docs)
                list.append(VacationPeriod::fromFirestore(doc));
        }
        vacations_ = std::move(list);
        log(QStringLiteral("WorkingDaysList: Fetched %1 vacation periods.").arg(vacations_.size()));
    } catch (const std::exception &e) {
        if (self && alive(generation))
            log(QStringLiteral("WorkingDaysList: Error fetching vacations: ") + toolkit::errorText(e));
    }
}

// A selected calendar that is already loaded is copied without any read. Otherwise one is looked
// up by year, and finding none or failing empties ruleCalendar_, so no terms of an earlier
// calendar stay in the rule.
QCoro::Task<> WorkingDaysState::fetchSchoolCalendar(quint64 generation, int year)
{
    QPointer<WorkingDaysState> self(this);
    if (selectedCalendarId_) {
        for (const SchoolCalendar &c : calendars_) {
            if (c.id == *selectedCalendarId_) {
                log(QStringLiteral("WorkingDaysList: Using pre-loaded calendar '%1'.").arg(c.name));
                ruleCalendar_ = c;
                co_return;
            }
        }
    }
    log(QStringLiteral("WorkingDaysList: Fetching School Calendar for %1...").arg(year));
    std::optional<SchoolCalendar> found;
    try {
        found = co_await readCalendarOfYear(*uid_, year);
        if (!self || !alive(generation))
            co_return;
        if (found)
            log(QStringLiteral("WorkingDaysList: School calendar loaded with %1 terms.").arg(found->terms.size()));
        else
            log(QStringLiteral("WorkingDaysList: No school calendar found."));
    } catch (const std::exception &e) {
        if (!self || !alive(generation))
            co_return;
        log(QStringLiteral("WorkingDaysList: Error fetching school calendar: ") + toolkit::errorText(e));
        found.reset();
    }
    ruleCalendar_ = std::move(found);
}

// Works on the members as the five fetches left them, so it must run after all of them. Apart from
// the log lines the kinds are treated alike.
void WorkingDaysState::calculateWorkingDays()
{
    const WorkingDayInputs in = ruleInputs();
    if (kind_ == Kind::List) {
        log(QStringLiteral("--- WorkingDaysList: Starting Calculation for %1 ---").arg(year_));
        log(QStringLiteral("Working Weekdays: ") + weekdays_.toString());
        log(QStringLiteral("Terms found: %1").arg(in.terms.size()));
        if (weekdays_.isEmpty())
            log(QStringLiteral("WARNING: No working weekdays defined, calculation might be empty."));
        if (in.terms.isEmpty()) {
            const QString warning =
                QStringLiteral("Warning: No school calendar or terms found for %1. All days treated as outside terms.")
                    .arg(year_);
            // Logs one line for each working weekday of the year, not one in all: 261 lines for
            // 2025 with Monday to Friday.
            for (DayNumber d = firstDayOfYear(year_); d <= lastDayOfYear(year_); ++d)
                if (weekdays_.contains(weekdayOf(d)))
                    log(warning);
        }
    }
    // The namespace is needed because the member workingDays() hides the free function of that
    // name.
    workingDays_ = korvane::workingDays(in);
    log(QStringLiteral("--- WorkingDaysList: Calculation Complete ---"));
    log(QStringLiteral("Total working days found: %1").arg(workingDays_.size()));
}

// Everything that depends on the year is cleared before changed(), so the screen never shows the
// new calendar's title over the old days. The year follows the calendar; an id that is not in the
// list leaves it as it is.
void WorkingDaysState::selectCalendar(const QString &calendarId)
{
    if (selectedCalendarId_ == calendarId)
        return;
    selectedCalendarId_ = calendarId;
    for (const SchoolCalendar &c : calendars_)
        if (c.id == calendarId)
            year_ = int(c.year);
    workingDays_.clear();
    // Set directly so that this change sends one signal; setLoading(true) in the load then finds
    // the flag on and stays silent.
    loading_ = true;
    userHolidays_.clear();
    publicHolidays_.clear();
    vacations_.clear();
    ruleCalendar_.reset();
    emit changed();
    // The coroutine goes on after its task object is destroyed, so the load needs no owner here.
    auto task = loadDataAndCalculate();
    Q_UNUSED(task);
}

// Holidays and the calendar don't depend on the timetable and stay until the new load replaces
// them. The weekdays return to Monday to Friday until the timetable has been found.
void WorkingDaysState::selectTimetable(const QString &timetableId)
{
    if (selectedTimetableId_ == timetableId)
        return;
    selectedTimetableId_ = timetableId;
    workingDays_.clear();
    loading_ = true;
    selectedTimetable_.reset();
    weekdays_ = WorkingWeekdays::mondayToFriday();
    emit changed();
    auto task = loadDataAndCalculate();
    Q_UNUSED(task);
}

}  // namespace korvane
