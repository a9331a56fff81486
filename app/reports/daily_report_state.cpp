/*
 * Holds all that the daily report shows for one day, loads it and prints it. A day change sets
 * selectedDate_ and calls loadDataForSelectedDate, which takes a new generation number, empties
 * day_ and runs loadDay; that fills day_ step by step and emits changed() in between, so partial
 * results can be shown. A load stores further results only while the object exists, is open and
 * its generation is the latest, so a slow older load cannot overwrite a newer day. Printing works
 * on its own copy of the day.
 */
#include "reports/daily_report_state.h"

#include "cloud/firestore.h"
#include "main/in_query.h"
#include "main/paths.h"
#include "cloud/json.h"
#include "services/dates.h"
#include "main/records/record_error.h"
#include "main/records/default_timetable.h"
#include "main/records/keys.h"
#include "services/preferences.h"
#include "plugins/printing_client.h"
#include "reports/day_schedule.h"
#include "reports/pdf_generator.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"

#include <QDebug>
#include <QSet>

namespace korvane {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {

cloud::CollectionReference userCollection(const QString &uid, const QString &name)
{
    return cloud::Firestore::instance().collection(paths::userCollection(uid, name));
}


// Passes each value through storedText, so that times from the store and from the local preference
// end up as the same kind of map.
QMap<QString, QString> textMap(const ValueMap &map)
{
    QMap<QString, QString> out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), cloud::storedText(it.value()));
    return out;
}

}  // namespace

// A missing or invalid initial date becomes today, read from the clock that was passed in or from
// the system clock. Nothing is loaded here: loading_ starts as true, and the owner has to call
// loadDataForSelectedDate.
DailyReportState::DailyReportState(std::optional<QString> uid, std::optional<UserProfile> profile,
                                   std::optional<QDate> initialDate, Clock now, QObject *parent)
    : QObject(parent),
      uid_(std::move(uid)),
      profile_(std::move(profile)),
      now_(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); }))
{
    selectedDate_ = dates::utcDateKey(initialDate && initialDate->isValid() ? *initialDate : today());
}

QDate DailyReportState::today() const { return now_().toLocalTime().date(); }

QDate DailyReportState::firstPickableDate() const { return QDate(today().year() - 5, 1, 1); }

QString DailyReportState::weekdayName() const { return dates::format(selectedDate_, u"EEEE"_s); }

// False as well while no timetable is loaded, so this alone does not tell a free day from a day
// still loading.
bool DailyReportState::isSchoolDay() const
{
    return day_.timetable && day_.timetable->schoolDays.contains(weekdayName());
}

QString DailyReportState::printName() const
{
    return u"Daily_Report_"_s + dates::dayKey(selectedDay()) + u".pdf"_s;
}

void DailyReportState::log(const QString &line) const { qDebug().noquote() << line; }

// Emits changed() only on a real change. Callers that must announce something else too emit it
// again themselves.
void DailyReportState::setLoading(bool on)
{
    if (loading_ == on)
        return;
    loading_ = on;
    emit changed();
}

QCoro::Task<> DailyReportState::previousDay()
{
    // selectedDate_ is midnight UTC, where each day has 86400 seconds, so the step lands on
    // midnight of the neighbouring date even when local clocks change. It is set before the flag,
    // so the first changed() already carries the new day.
    selectedDate_ = selectedDate_.addSecs(-86400);
    setLoading(true);
    emit changed();
    co_await loadDataForSelectedDate();
}

QCoro::Task<> DailyReportState::nextDay()
{
    const QDateTime next = selectedDate_.addSecs(86400);
    // Both sides are midnight UTC keys, so they compare as whole dates: with today the 10th, going
    // from the 9th to the 10th passes, and going from the 10th to the 11th returns with nothing
    // changed.
    if (next > dates::utcDateKey(today()))
        co_return;
    selectedDate_ = next;
    setLoading(true);
    emit changed();
    co_await loadDataForSelectedDate();
}

QCoro::Task<> DailyReportState::showDay(QDate day)
{
    const QDateTime picked = dates::utcDateKey(day);
    // Choosing the shown day again starts no load; loadDataForSelectedDate is the way to reload
    // it.
    if (!day.isValid() || picked == selectedDate_)
        co_return;
    selectedDate_ = picked;
    setLoading(true);
    emit changed();
    co_await loadDataForSelectedDate();
}

QCoro::Task<> DailyReportState::loadDataForSelectedDate()
{
    // Raising the number makes every earlier load stale at its next alive() test. It happens
    // before the user test so that loadFinished() also speaks of this call.
    const quint64 generation = ++generation_;
    if (!uid_) {
        finished_ = generation;
        setLoading(false);
        co_return;
    }
    if (open_)
        setLoading(true);
    // The old day is dropped at once, so its rows never stand under the new date. Without a
    // timetable canPrint() is false as well.
    day_ = DailyReportDay();
    emit changed();
    co_await loadDay(generation);
}

// Runs the steps in order, since the later ones need the timetable id and the parts found earlier.
// After a wait the guard is tested before alive(), because alive() reads members that are gone
// once the object is destroyed.
QCoro::Task<> DailyReportState::loadDay(quint64 generation)
{
    const toolkit::Guard guard(this);
    const QString uid = *uid_;
    const QDate shown = selectedDay();
    // The exception is kept for after the try block, where a stale or closed load can return
    // before it reports anything.
    std::exception_ptr failure;
    bool ended = false;
    try {
        std::optional<Timetable> timetable = co_await findTimetable(generation);
        // This test also covers the empty result that findTimetable returns for a stale load,
        // which must not be taken for a user without timetables.
        if (!guard || !alive(generation))
            co_return;
        if (!timetable) {
            log(u"DailyReport: No timetable found."_s);
            ended = true;
        } else {
            day_.timetable = timetable;
            for (int n = 1; n <= timetable->periodsPerDay; ++n)
                day_.periodNumbers.append(n);
            // Each result is held in a local variable until the test after the wait has passed,
            // and only then moved into day_.
            QMap<QString, QString> times = co_await findSlotTimes(timetable->id);
            if (!guard || !alive(generation))
                co_return;
            day_.slotTimes = std::move(times);
            emit changed();

            DaySchedule schedule = co_await loadDaySchedule(uid, timetable->id, shown);
            if (!guard || !alive(generation))
                co_return;
            // The loading flag clears early here, as the grid can be shown without parts. The load
            // goes on with the cells, logs and leave, and loadFinished() stays false until the
            // end.
            if (!schedule.hasSchedules) {
                log(u"DailyReport: No schedules found for this timetable."_s);
                setLoading(false);
            }
            day_.parts = std::move(schedule.parts);
            day_.catalogueLessons = std::move(schedule.catalogueLessons);
            emit changed();

            // Plans and activities are looked up by the titles of scheduled lessons, so a day
            // without parts skips that work.
            if (!day_.parts.isEmpty()) {
                QHash<QString, TimetableEntry> cells = co_await loadTimetableCells(uid, timetable->id);
                if (!guard || !alive(generation))
                    co_return;
                day_.cells = std::move(cells);
                co_await matchPlansAndActivities(generation);
                if (!guard || !alive(generation))
                    co_return;
            }
            // Loads the cells for a day without parts. It also asks a second time when the first
            // query gave no cells.
            if (day_.cells.isEmpty()) {
                QHash<QString, TimetableEntry> cells = co_await loadTimetableCells(uid, timetable->id);
                if (!guard || !alive(generation))
                    co_return;
                day_.cells = std::move(cells);
            }

            const auto logRef = userCollection(uid, u"daily_logs"_s).docById(dates::dayKey(shown));
            const cloud::DocumentSnapshot logs = co_await logRef.get();
            if (!guard || !alive(generation))
                co_return;
            if (logs.exists) {
                const Value periods = logs.data.value(u"periods"_s);
                if (periods.isMap()) {
                    // Filled apart from day_: if one entry is not a map or cannot be converted,
                    // the throw leaves day_.logs empty instead of half filled.
                    QMap<QString, DailyLogEntry> entries;
                    for (auto it = periods.map().cbegin(); it != periods.map().cend(); ++it) {
                        if (!it.value().isMap())
                            throw RecordError(u"DailyLogEntry"_s, it.key(), u"must be a map"_s);
                        entries.insert(it.key(), DailyLogEntry::fromFirestore(it.value().map()));
                    }
                    day_.logs = std::move(entries);
                }
            }
            emit changed();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !alive(generation))
        co_return;
    // The parts of day_ loaded before the failure stay in place, and the leave is not looked up. A
    // load that ended for want of a timetable skips the leave too, but without a message.
    if (failure) {
        const QString text = toolkit::errorText(failure);
        log(u"Error loading daily report: "_s + text);
        emit message(u"වාර්තාව පූරණයේ දෝෂයකි: "_s + text);
    } else if (!ended) {
        std::optional<LeaveRecord> leave = co_await findLeave();
        if (!guard || !alive(generation))
            co_return;
        day_.leave = std::move(leave);
    }
    // Set before the signals, so a listener to changed() already sees loadFinished() as true.
    finished_ = generation;
    setLoading(false);
    // Needed besides setLoading, which emits nothing when the flag was already cleared on a day
    // without schedules.
    emit changed();
}

// Tries the user document's default id, then the id in the local preferences, then the first
// timetable the store returns. A failed read of the user document only moves on to the preference,
// while a failure in the later reads is thrown to loadDay.
QCoro::Task<std::optional<Timetable>> DailyReportState::findTimetable(quint64 generation)
{
    const toolkit::Guard guard(this);
    const QString uid = *uid_;
    std::optional<QString> id;
    try {
        const auto userRef = cloud::Firestore::instance().doc(paths::user(uid));
        const cloud::DocumentSnapshot user = co_await userRef.get();
        id = documentDefaultTimetableId(user);
    } catch (...) {
        log(u"Error loading from Firebase: "_s + toolkit::errorText(std::current_exception()));
    }
    if (!guard || !alive(generation))
        co_return std::nullopt;
    if (!id)
        id = Preferences::instance().getString(kDefaultTimetableIdKey);
    // An id whose document does not exist falls through to the query below. If that id came from
    // the user document, the one in the preferences is not tried.
    if (id) {
        const auto ref = userCollection(uid, u"timetables"_s).docById(*id);
        const cloud::DocumentSnapshot doc = co_await ref.get();
        if (doc.exists)
            co_return Timetable::fromFirestore(doc);
    }
    const auto first = userCollection(uid, u"timetables"_s).limit(1);
    const cloud::QuerySnapshot snap = co_await first.get();
    if (snap.empty())
        co_return std::nullopt;
    co_return Timetable::fromFirestore(snap.docs.first());
}

// Times are an extra, so a failed read does not fail the load. A missing document, a value that is
// not a map or an error leads to the copy in the preferences, and without that to an empty map.
QCoro::Task<QMap<QString, QString>> DailyReportState::findSlotTimes(QString timetableId)
{
    const toolkit::Guard guard(this);
    try {
        const auto ref = userCollection(*uid_, u"timetable_times"_s).docById(timetableId);
        const cloud::DocumentSnapshot doc = co_await ref.get();
        const Value times = doc.data.value(u"times"_s);
        if (doc.exists && times.isMap())
            co_return textMap(times.map());
    } catch (...) {
        log(u"Error loading times from Firebase: "_s + toolkit::errorText(std::current_exception()));
    }
    if (!guard)
        co_return {};
    if (const auto json = Preferences::instance().getString(u"timetable_times_"_s + timetableId)) {
        // A preference that is not a JSON object counts as none.
        try {
            const Value decoded = cloud::decodeJson(*json);
            if (decoded.isMap())
                co_return textMap(decoded.map());
        } catch (const std::exception &) {
        }
    }
    co_return {};
}

// Joins plans and activities to periods by lesson title. If periods 2 and 5 both hold "Fractions",
// the title is asked for once, and the entries found are stored under both "2" and "5".
QCoro::Task<> DailyReportState::matchPlansAndActivities(quint64 generation)
{
    const toolkit::Guard guard(this);
    const QString uid = *uid_;
    // Period number text -> the title of the lesson scheduled there.
    QMap<QString, QString> periodTitles;
    QStringList titles;
    for (auto it = day_.parts.cbegin(); it != day_.parts.cend(); ++it) {
        const QString title = it->displayLesson.lesson.title;
        periodTitles.insert(QString::number(it.key()), title);
        if (!title.isEmpty() && !titles.contains(title))
            titles.append(title);
    }
    if (titles.isEmpty())
        co_return;

    QHash<QString, ValueMap> plans;
    // An "in" query takes a limited number of values, so the titles are sent in chunks and the
    // answers collected in one table. When two plans share a title, the one read last is kept.
    for (const QStringList &chunk : idChunks(titles)) {
        const auto query = userCollection(uid, u"my_lesson_plans"_s).where(u"title"_s, u"in"_s, Value(chunk));
        const cloud::QuerySnapshot snap = co_await query.get();
        if (!guard || !alive(generation))
            co_return;
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            const QString title = doc.data.value(u"title"_s).toString();
            if (!title.isEmpty())
                plans.insert(title, doc.data);
        }
    }
    QHash<QString, ValueList> activities;
    for (const QStringList &chunk : idChunks(titles)) {
        const auto query =
            userCollection(uid, u"lesson_activities"_s).where(u"lessonTitle"_s, u"in"_s, Value(chunk));
        const cloud::QuerySnapshot snap = co_await query.get();
        if (!guard || !alive(generation))
            co_return;
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            const QString title = doc.data.value(u"lessonTitle"_s).toString();
            const Value list = doc.data.value(u"activities"_s);
            if (title.isEmpty() || !list.isList() || list.list().isEmpty())
                continue;
            // Elements that are not maps are left out. A list with no maps at all still gives the
            // title an entry, an empty one.
            ValueList maps;
            for (const Value &element : list.list())
                if (element.isMap())
                    maps.append(element);
            activities.insert(title, maps);
        }
    }
    // Nothing is awaited from here on, so the last alive() test still holds and the results go
    // into day_ together. Periods with an empty title find nothing, as neither table has an empty
    // key.
    for (auto it = periodTitles.cbegin(); it != periodTitles.cend(); ++it) {
        if (const auto plan = plans.constFind(it.value()); plan != plans.cend())
            day_.lessonPlans.insert(it.key(), *plan);
        if (const auto list = activities.constFind(it.value()); list != activities.cend())
            day_.activities.insert(it.key(), *list);
    }
}

// Returns the first leave that covers the shown day. An error is logged and counts as no leave, so
// the rest of the day stays usable.
QCoro::Task<std::optional<LeaveRecord>> DailyReportState::findLeave()
{
    const QDate shown = selectedDay();
    try {
        // The query limits only the start of the leave; the end is tested in the loop. For the
        // 10th, a leave from the 8th to the 10th matches, and one that ended on the 9th is passed
        // over.
        const auto query = userCollection(*uid_, u"leave_records"_s)
                               .where(u"leaveDateFrom"_s, u"<="_s,
                                      cloud::Timestamp::fromDateTime(selectedDate_).toValue());
        const cloud::QuerySnapshot snap = co_await query.get();
        for (const cloud::DocumentSnapshot &doc : snap.docs) {
            LeaveRecord leave = LeaveRecord::fromFirestore(doc);
            if (leave.leaveDateTo.toLocalTime().date() >= shown)
                co_return leave;
        }
    } catch (...) {
        log(u"Error checking leave for date: "_s + toolkit::errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<> DailyReportState::printDailyReport()
{
    const toolkit::Guard guard(this);
    // The printing_ test keeps a second call from starting another print while one is running.
    if (!day_.timetable || printing_ || !open_)
        co_return;
    printing_ = true;
    emit changed();
    // The day as it stands now; a day change meanwhile does not reach the print.
    const QString name = printName();
    // The copy outlives the waits below, while day_ may be emptied and refilled by a day change.
    const DailyReportDay day = day_;
    std::exception_ptr failure;
    try {
        auto generate = PdfGenerator::generateDailyReportPdf(selectedDate_, profile_, *day.timetable,
                                                             day.periodNumbers, day.slotTimes, day.parts, day.cells,
                                                             day.logs);
        const QByteArray bytes = co_await std::move(generate);
        auto print = plugins::printPdfBytes(name, bytes);
        co_await std::move(print);
    } catch (...) {
        failure = std::current_exception();
        log(u"Error printing daily report: "_s + toolkit::errorText(failure));
    }
    // After close() or destruction the outcome is not reported, though a print already begun is
    // not stopped.
    if (!guard || !open_)
        co_return;
    if (failure)
        emit message(u"Error generating PDF: "_s + toolkit::errorText(failure));
    printing_ = false;
    emit changed();
}

}  // namespace korvane
