/*
 * Loads and holds the data behind the year calendar and hands it out as plain inputs. Choosing a
 * year or timetable clears the year's data, emits changed() with loading set and starts
 * loadDataAndCalculate(), which runs the separate fetches and emits changed() again at the end.
 * Loads can overlap, so the year's fetches carry a generation number and check it after waiting,
 * before they store a result. Code that touches members after a co_await first checks a QPointer,
 * as the object may be gone by then.
 */
#include "calendar/year_calendar_state.h"

#include "cloud/firestore.h"
#include "toolkit/error.h"

#include <QDebug>
#include <QPointer>

namespace korvane {

namespace {

void log(const QString &line) { qDebug().noquote() << line; }

}  // namespace

YearCalendarState::YearCalendarState(std::optional<QString> uid, QObject *parent)
    : QObject(parent),
      uid_(std::move(uid))
{
    const QDate today = QDate::currentDate();
    focusedDay_ = dayNumberOf(today);
    selectedYear_ = today.year();
    // Runs from next year down to two years back: in 2025 the choices are 2026, 2025, 2024 and
    // 2023.
    yearChoices_ = {selectedYear_ + 1, selectedYear_, selectedYear_ - 1, selectedYear_ - 2};
}

YearCalendarInputs YearCalendarState::inputs() const
{
    YearCalendarInputs in;
    in.rule.year = selectedYear_;
    in.rule.weekdays = weekdays_;
    in.rule.terms = termDays(schoolCalendar_);
    in.rule.userHolidays = holidayNames(userHolidays_);
    in.rule.publicHolidays = publicHolidays_;
    in.rule.vacations = vacationSpans(vacations_);
    in.leaves.reserve(leaves_.size());
    for (const LeaveRecord &l : leaves_)
        in.leaves.append(leaveSpan(l));
    return in;
}

QCoro::Task<> YearCalendarState::loadDataAndCalculate()
{
    // The fetches below read *uid_ untested, so a signed-out state has to leave here.
    if (!uid_) {
        loading_ = false;
        emit changed();
        co_return;
    }
    // After chooseYear() or chooseTimetable() the flag is already set and signalled, so a second
    // signal is spared.
    if (!loading_) {
        loading_ = true;
        emit changed();
    }
    // Raising the number sets this load apart from earlier ones still waiting; each passes its own
    // number to alive() before it goes on.
    const quint64 generation = ++generation_;
    QPointer<YearCalendarState> self(this);
    log(QStringLiteral("YearCalendar: Loading data for %1").arg(selectedYear_));
    if (timetables_.isEmpty()) {
        co_await loadAllTimetables();
        if (!self || !alive(generation))
            co_return;
    }
    // Has to follow the timetable load, which may just have set the selection that the weekdays
    // come from.
    updateWorkingWeekdays();

    // Copied because selectedYear_ can change while this waits, and all the fetches must ask for
    // the same year.
    const int year = selectedYear_;
    std::optional<SchoolCalendar> calendar;
    try {
        // QCoro tasks start running when called, so all five requests are under way before the
        // first co_await, and the wait is about as long as the slowest one.
        QCoro::Task<> holidays = fetchHolidays(generation, year);
        QCoro::Task<> publicHolidays = fetchPublicHolidays(generation, year);
        QCoro::Task<> vacations = fetchVacations(generation, year);
        QCoro::Task<QList<LeaveRecord>> leave = fetchLeaveData(generation, year);
        QCoro::Task<std::optional<SchoolCalendar>> schoolCalendar = fetchSchoolCalendar(year);
        co_await holidays;
        co_await publicHolidays;
        co_await vacations;
        co_await leave;
        calendar = co_await schoolCalendar;
    } catch (const std::exception &e) {
        if (!self || !alive(generation))
            co_return;
        log(QStringLiteral("YearCalendar: Error during data loading: ") + toolkit::errorText(e));
        emit message(QStringLiteral("Error loading calendar data: ") + toolkit::errorText(e));
        calendar.reset();
    }
    if (!self || !alive(generation))
        co_return;
    // The other fetches have stored their results without a signal. The calendar goes in last and
    // loading_ falls just before changed(), so a rebuild sees the full set at once.
    schoolCalendar_ = std::move(calendar);
    log(QStringLiteral("YearCalendar: Working weekdays %1, %2 terms")
            .arg(weekdays_.toString())
            .arg(schoolCalendar_ ? schoolCalendar_->terms.size() : 0));
    loading_ = false;
    emit changed();
}

// Tests open_ and not the generation, so a list fetched for an older load is still kept. A failure
// is logged and the load goes on; timetables_ may then still be empty, in which case the next load
// tries again.
QCoro::Task<> YearCalendarState::loadAllTimetables()
{
    QPointer<YearCalendarState> self(this);
    const QString uid = *uid_;
    try {
        QList<Timetable> timetables = co_await readTimetables(uid);
        if (!self || !open_)
            co_return;
        timetables_ = std::move(timetables);
        if (timetables_.isEmpty())
            co_return;
        const std::optional<QString> defaultId = co_await readDefaultTimetableId(uid);
        if (!self || !open_)
            co_return;
        defaultTimetableId_ = defaultId;
        // A selection made earlier is kept. Otherwise the default timetable is taken, or the first
        // one when there is no default or its id matches none.
        if (!selectedTimetable_) {
            selectedTimetable_ = timetables_.first();
            if (defaultId)
                for (const Timetable &t : timetables_)
                    if (t.id == *defaultId) {
                        selectedTimetable_ = t;
                        break;
                    }
        }
    } catch (const std::exception &e) {
        if (self)
            log(QStringLiteral("Error loading timetables: ") + toolkit::errorText(e));
    }
}

void YearCalendarState::updateWorkingWeekdays()
{
    weekdays_ = selectedTimetable_ ? WorkingWeekdays::fromSchoolDays(selectedTimetable_->schoolDays)
                                   : WorkingWeekdays::mondayToFriday();
}

// A failure is logged but not shown, and userHolidays_ keeps what it had, which is nothing after
// clearYearData().
QCoro::Task<> YearCalendarState::fetchHolidays(quint64 generation, int year)
{
    QPointer<YearCalendarState> self(this);
    try {
        QHash<DayNumber, Holiday> map = co_await readHolidaysInYear(*uid_, year);
        if (!self || !alive(generation))
            co_return;
        userHolidays_ = std::move(map);
        log(QStringLiteral("YearCalendar: Fetched %1 user holidays.").arg(userHolidays_.size()));
    } catch (const std::exception &e) {
        if (self && alive(generation))
            log(QStringLiteral("Error fetching user holidays: ") + toolkit::errorText(e));
    }
}

QCoro::Task<> YearCalendarState::fetchPublicHolidays(quint64 generation, int year)
{
    QPointer<YearCalendarState> self(this);
    QHash<DayNumber, QString> map;
    try {
        const cloud::QuerySnapshot snap = co_await cloud::Firestore::instance()
                                              .collection(QStringLiteral("public_holidays_lk"))
                                              .where(QStringLiteral("year"), QStringLiteral("=="), year)
                                              .get();
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            const veyra::Value name = doc.get(QStringLiteral("name"));
            const veyra::Value date = doc.get(QStringLiteral("date"));
            if (!name.isString() || !cloud::Timestamp::isTimestamp(date))
                continue;
            // insert() replaces an existing entry, so of two documents for one day the later in
            // the result gives the name.
            map.insert(dayNumberOf(cloud::Timestamp::fromValue(date).toDateTime()), name.toString());
        }
    } catch (const std::exception &e) {
        if (!self || !alive(generation))
            co_return;
        log(QStringLiteral("Error fetching public holidays for %1: %2").arg(year).arg(toolkit::errorText(e)));
        emit message(QStringLiteral("Error loading public holidays: ") + toolkit::errorText(e));
    }
    // Reached after a failed read too, so the holidays stored before are replaced even then.
    if (self && alive(generation))
        publicHolidays_ = std::move(map);
}

QCoro::Task<> YearCalendarState::fetchVacations(quint64 generation, int year)
{
    QPointer<YearCalendarState> self(this);
    try {
        QList<VacationPeriod> list = co_await readVacationsReachingYear(*uid_, year);
        if (!self || !alive(generation))
            co_return;
        // With a timetable selected, the periods of others are dropped here, after the read;
        // without one, all are kept.
        if (selectedTimetable_)
            list.removeIf([id = selectedTimetable_->id](const VacationPeriod &v) { return v.timetableId != id; });
        vacations_ = std::move(list);
        log(QStringLiteral("YearCalendar: Fetched %1 vacation periods.").arg(vacations_.size()));
    } catch (const std::exception &e) {
        if (self && alive(generation))
            log(QStringLiteral("Error fetching vacations: ") + toolkit::errorText(e));
    }
}

QCoro::Task<QList<LeaveRecord>> YearCalendarState::fetchLeaveData(quint64 generation, int year)
{
    QPointer<YearCalendarState> self(this);
    try {
        // Selects by start date in a half-open range: for 2025, a leave that starts on 31 December
        // 2025 is in and one that starts on 1 January 2026 is not.
        cloud::Query q = userCollection(*uid_, QStringLiteral("leave_records"))
                             .where(QStringLiteral("leaveDateFrom"), QStringLiteral(">="), yearStartTimestamp(year))
                             .where(QStringLiteral("leaveDateFrom"), QStringLiteral("<"), yearStartTimestamp(year + 1));
        if (selectedTimetable_)
            q = q.where(QStringLiteral("timetableId"), QStringLiteral("=="), selectedTimetable_->id);
        const cloud::QuerySnapshot snap = co_await q.get();
        QList<LeaveRecord> list;
        for (const cloud::DocumentSnapshot &doc : snap.docs)
            list.append(LeaveRecord::fromFirestore(doc));
        if (self && alive(generation)) {
            leaves_ = list;
            log(QStringLiteral("YearCalendar: Fetched %1 leave records.").arg(leaves_.size()));
        }
        co_return list;
    } catch (const std::exception &e) {
        if (self && alive(generation))
            log(QStringLiteral("Error fetching leave data: ") + toolkit::errorText(e));
    }
    co_return {};
}

QCoro::Task<std::optional<SchoolCalendar>> YearCalendarState::fetchSchoolCalendar(int year)
{
    // Kept out of the awaited call: g++ 12 destroys a ?: temporary there twice.
    std::optional<QString> timetableId;
    if (selectedTimetable_)
        timetableId = selectedTimetable_->id;
    // The co_await stays inside the try so that a failed read is caught here; it then counts as a
    // year without a calendar. No member is touched after the wait, so no QPointer is needed.
    try {
        co_return co_await readCalendarOfYear(*uid_, year, timetableId);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// Empties what belongs to one year and timetable but keeps the timetable list and the selection.
// It sets loading_ without a signal, so the callers emit changed() themselves.
void YearCalendarState::clearYearData()
{
    userHolidays_.clear();
    publicHolidays_.clear();
    leaves_.clear();
    vacations_.clear();
    schoolCalendar_.reset();
    loading_ = true;
}

void YearCalendarState::chooseYear(int year)
{
    if (year == selectedYear_)
        return;
    selectedYear_ = year;
    clearYearData();
    // Today's month and day in the chosen year; 29 February rolls over to 1 March.
    const QDate today = QDate::currentDate();
    // Counting on from the first of the month avoids an invalid date: 29 February taken into 2023
    // is 1 February plus 28 days.
    focusedDay_ = dayNumberOf(year, today.month(), 1) + today.day() - 1;
    selectedDay_.reset();
    emit changed();
    // The task object is dropped at the end of the function; the coroutine runs on by itself and
    // reports through changed().
    auto task = loadDataAndCalculate();
    Q_UNUSED(task);
}

// Unlike chooseYear(), picking the current entry again reloads. An id that matches no timetable
// leaves none selected, and the weekdays fall back to Monday to Friday.
void YearCalendarState::chooseTimetable(const QString &timetableId)
{
    selectedTimetable_.reset();
    for (const Timetable &t : timetables_)
        if (t.id == timetableId)
            selectedTimetable_ = t;
    updateWorkingWeekdays();
    clearYearData();
    emit changed();
    auto task = loadDataAndCalculate();
    Q_UNUSED(task);
}

// Emits nothing, so the caller has to update the view itself.
void YearCalendarState::selectDay(DayNumber day)
{
    selectedDay_ = day;
    focusedDay_ = day;
}

}  // namespace korvane
