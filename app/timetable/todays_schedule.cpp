/*
 * Works out which lesson falls on which slot today, and reads the statuses logged for the day.
 * `loadTodaysSchedule` queries the timetable's schedules, keeps those with entries today, and
 * reads their lessons from the catalogue or, for manual schedules, from a term plan. It first
 * tries all reads at once and, if one fails, starts over schedule by schedule so that a failure
 * costs only its own schedule. Both ways fill a `LessonLookup`, from which `placeEntries` then
 * builds the result without further reads. `loadTodaysLogStatuses` is independent of this.
 */
#include "timetable/todays_schedule.h"

#include "cloud/firestore.h"
#include "main/in_query.h"
#include "main/records/keys.h"
#include "toolkit/error.h"
#include "main/paths.h"

#include <QDebug>

#include <deque>
#include <vector>

namespace korvane {

namespace {

// Schedules of this type take their lessons from a term plan; every other type uses the catalogue.
const QString kManual = QStringLiteral("manual");
// Errors carrying this text are logged with one line instead of two.
const QString kPermissionDenied = QStringLiteral("permission-denied");

void log(const QString &line) { qDebug().noquote() << line; }

// A database error: the code and message line, and the error itself unless refused.
void logDatabaseError(const QString &what, const cloud::FirestoreException &e)
{
    log(what + e.code() + QStringLiteral(" - ") + e.message());
    if (!e.code().contains(kPermissionDenied))
        log(QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()));
}

// For errors of other types there is no code to test, so the refusal is looked for in the text
// itself.
void logOtherError(const QString &what, const QString &text)
{
    log(what + text);
    if (!text.contains(kPermissionDenied))
        log(QStringLiteral("Non-permission error: ") + text);
}

// Plan lessons are kept per plan, so a deleted plan never borrows another's.
QString planLessonKey(const QString &termPlanId, const QString &lessonId)
{
    // Lesson l2 of plan p1 is kept under "p1/l2".
    return termPlanId + QLatin1Char('/') + lessonId;
}

cloud::Firestore &db() { return cloud::Firestore::instance(); }

// Reads the catalogue lessons of the ids not read yet; false when a chunk failed.
QCoro::Task<bool> readCatalogueLessons(QStringList ids, LessonLookup *lessons)
{
    // Ids that were asked for and not found are in `catalogueRead` but not in `catalogue`.
    // Checking both keeps a later schedule from querying them again.
    QStringList missing;
    for (const QString &id : ids)
        if (!lessons->catalogue.contains(id) && !lessons->catalogueRead.contains(id))
            missing.append(id);
    // Firestore limits how many values one `in` filter takes, so the ids are queried in chunks.
    // When a chunk fails the rest are not tried, but lessons from earlier chunks stay in the
    // lookup for later schedules.
    for (const QStringList &chunk : idChunks(missing)) {
        cloud::QuerySnapshot snapshot;
        try {
            veyra::ValueList list;
            for (const QString &id : chunk)
                list.append(id);
            snapshot =
                co_await db().collection(QStringLiteral("lessons")).whereDocumentId(QStringLiteral("in"), list).get();
        } catch (const cloud::FirestoreException &e) {
            logDatabaseError(QStringLiteral("FirebaseException in master lessons fetch: "), e);
            co_return false;
        }
        // The conversion sits outside the try, so an error thrown here ends the whole load instead
        // of skipping one schedule.
        for (const auto &doc : snapshot.docs)
            lessons->catalogue.insert(doc.id, Lesson::fromFirestore(doc));
        // Marked only after the chunk has answered, so ids of a failed chunk are asked for again
        // by the next schedule naming them.
        for (const QString &id : chunk)
            lessons->catalogueRead.insert(id);
    }
    co_return true;
}

// Reads the schedule's term plan into the plan lessons; false when the read failed.
QCoro::Task<bool> readPlanLessons(QString uid, QString termPlanId, QStringList ids, LessonLookup *lessons)
{
    cloud::DocumentSnapshot doc;
    try {
        doc = co_await db().collection(paths::userTermPlans(uid)).docById(termPlanId).get();
    } catch (const cloud::FirestoreException &e) {
        logDatabaseError(QStringLiteral("FirebaseException in user_term_plans fetch: "), e);
        co_return false;
    }
    // A plan that no longer exists is not a failure: nothing is added, and `placeEntries` drops
    // the entries that needed it.
    if (doc.exists) {
        const UserTermPlan plan = UserTermPlan::fromFirestore(doc);
        // Only lessons named by today's entries are kept, not the whole plan.
        for (const UserLesson &lesson : plan.lessons)
            if (ids.contains(lesson.id))
                lessons->plan.insert(planLessonKey(termPlanId, lesson.id), lesson);
    }
    co_return true;
}

}  // namespace


QList<std::pair<QString, ScheduleEntry>> entriesOn(const UserSchedule &schedule, const QDate &today)
{
    QList<std::pair<QString, ScheduleEntry>> out;
    // The comparison uses the local date, not the stored one: 20:00 UTC on the 4th is 01:30 on the
    // 5th at UTC+5:30, so it counts for the 5th.
    for (auto it = schedule.scheduledLessons.constBegin(); it != schedule.scheduledLessons.constEnd(); ++it)
        if (it->date.toLocalTime().date() == today)
            out.append({it.key(), *it});
    return out;
}

QStringList lessonIdsOf(const QList<std::pair<QString, ScheduleEntry>> &entries)
{
    QStringList ids;
    // Several parts of one lesson share its id, so two parts of l2 give a single l2 to read.
    for (const auto &[key, entry] : entries) {
        const QString id = splitLessonPartKey(key).lessonId;
        if (!ids.contains(id))
            ids.append(id);
    }
    return ids;
}

// Looks only into `lessons`, so the reads for this schedule must have finished before the call.
void placeEntries(const UserSchedule &schedule, const QList<std::pair<QString, ScheduleEntry>> &entries,
                  const LessonLookup &lessons, TodaysSchedule &result)
{
    const bool manual = schedule.scheduleType == kManual;
    for (const auto &[key, entry] : entries) {
        const LessonPart part = splitLessonPartKey(key);
        std::optional<Lesson> lesson;
        if (manual) {
            const auto it = lessons.plan.constFind(planLessonKey(schedule.termPlanId, part.lessonId));
            if (it != lessons.plan.constEnd())
                lesson = it->toLesson();
        } else if (const auto it = lessons.catalogue.constFind(part.lessonId); it != lessons.catalogue.constEnd()) {
            lesson = *it;
        }
        // The lesson was not found in the catalogue or the plan, so the slot keeps whatever an
        // earlier entry placed there.
        if (!lesson)
            continue;
        result.insert(int(entry.period),
                      ScheduledPeriodInfo{DisplayLesson{*lesson, part.partNumber}, schedule.termPlanId, schedule.id});
    }
}

// A missing document, or one whose `periods` is not a map, gives an empty result rather than an
// error. Single periods of the wrong shape are left out and the others kept.
LogStatuses logStatusesOf(const cloud::DocumentSnapshot &dailyLog)
{
    LogStatuses statuses;
    if (!dailyLog.exists)
        return statuses;
    const veyra::Value periods = dailyLog.data.value(QStringLiteral("periods"));
    if (!periods.isMap())
        return statuses;
    const veyra::ValueMap &map = periods.map();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it->isMap())
            continue;
        const veyra::Value status = it->map().value(QStringLiteral("status"));
        if (status.isString())
            statuses.insert(it.key(), status.toString());
    }
    return statuses;
}

TodaysEntries todaysEntriesOf(const QList<cloud::DocumentSnapshot> &docs)
{
    TodaysEntries entries;
    for (const auto &doc : docs) {
        TimetableEntry entry = TimetableEntry::fromFirestore(doc);
        // `periodCardModel` finds a cell by the slot number as text, so a cell for slot 3 is shown
        // only when its `periodNumber` is exactly "3".
        entries.insert(entry.periodNumber, std::move(entry));
    }
    return entries;
}

QString dailyLogPath(const QString &uid, const QDate &day) { return paths::dailyLog(uid, dayKey(day)); }

namespace {

// A schedule with entries today, converted, with the lesson ids it names.
struct ScheduleToday {
    UserSchedule schedule;
    QList<std::pair<QString, ScheduleEntry>> entries;
    QStringList ids;
};

// The schedules' lesson and plan reads, all in flight at once: the same
// queries as reading schedule after schedule when every read answers (each
// catalogue id once, in the chunks of the first schedule that names it).
// False, with nothing logged, when any read failed; a conversion error
// propagates once every read has answered.
QCoro::Task<bool> readAllTogether(QString uid, const QList<ScheduleToday> &schedules, LessonLookup *lessons)
{
    // Deques: the references stay where they are while their reads are in flight.
    std::deque<cloud::Query> lessonQueries;
    std::deque<cloud::DocumentReference> planDocuments;
    std::vector<QCoro::Task<cloud::QuerySnapshot>> lessonReads;
    std::vector<QStringList> lessonChunks;
    // The pointers lead into `schedules`, so that list must stay alive and unchanged until this
    // task ends.
    std::vector<std::pair<const ScheduleToday *, QCoro::Task<cloud::DocumentSnapshot>>> planReads;
    // Shared across the schedules: if the first names a and b and the second b and c, the second
    // queries only c.
    QSet<QString> asked;
    for (const ScheduleToday &s : schedules) {
        if (s.schedule.scheduleType == kManual) {
            planDocuments.push_back(db().collection(paths::userTermPlans(uid)).docById(s.schedule.termPlanId));
            // QCoro tasks start running when they are created, so the read is under way from here
            // and the awaits below only collect the answers.
            planReads.emplace_back(&s, planDocuments.back().get());
            continue;
        }
        QStringList missing;
        for (const QString &id : s.ids)
            if (!asked.contains(id)) {
                asked.insert(id);
                missing.append(id);
            }
        for (const QStringList &chunk : idChunks(missing)) {
            veyra::ValueList list;
            for (const QString &id : chunk)
                list.append(id);
            lessonQueries.push_back(
                db().collection(QStringLiteral("lessons")).whereDocumentId(QStringLiteral("in"), list));
            lessonReads.push_back(lessonQueries.back().get());
            lessonChunks.push_back(chunk);
        }
    }

    // A Firestore failure is noted but the loop goes on, so that the remaining reads finish while
    // the queries and documents they refer to still exist.
    bool ok = true;
    std::vector<cloud::QuerySnapshot> lessonDocs(lessonReads.size());
    for (size_t i = 0; i < lessonReads.size(); ++i) {
        try {
            lessonDocs[i] = co_await lessonReads[i];
        } catch (const cloud::FirestoreException &) {
            ok = false;
        }
    }
    // Optional because a failed read leaves its place empty. Past the `ok` check every place is
    // filled, so the dereferences below need no test.
    std::vector<std::optional<cloud::DocumentSnapshot>> planDocs(planReads.size());
    for (size_t i = 0; i < planReads.size(); ++i) {
        try {
            planDocs[i] = co_await planReads[i].second;
        } catch (const cloud::FirestoreException &) {
            ok = false;
        }
    }
    // Leaves before the lookup is touched, so a failed run adds no lessons to it.
    if (!ok)
        co_return false;
    for (size_t i = 0; i < lessonDocs.size(); ++i) {
        for (const auto &doc : lessonDocs[i].docs)
            lessons->catalogue.insert(doc.id, Lesson::fromFirestore(doc));
        for (const QString &id : lessonChunks[i])
            lessons->catalogueRead.insert(id);
    }
    for (size_t i = 0; i < planReads.size(); ++i) {
        // A deleted plan adds nothing, as in `readPlanLessons`.
        if (!planDocs[i]->exists)
            continue;
        const ScheduleToday &s = *planReads[i].first;
        const UserTermPlan plan = UserTermPlan::fromFirestore(*planDocs[i]);
        for (const UserLesson &lesson : plan.lessons)
            if (s.ids.contains(lesson.id))
                lessons->plan.insert(planLessonKey(s.schedule.termPlanId, lesson.id), lesson);
    }
    co_return true;
}

}  // namespace

// An empty map and no value differ: a timetable with schedules but nothing for today gives an
// empty map, while having no schedules at all, or an error that reaches the handlers below, gives
// no value.
QCoro::Task<std::optional<TodaysSchedule>> loadTodaysSchedule(QString uid, QString timetableId, QDate today)
{
    try {
        const cloud::QuerySnapshot schedules =
            co_await db()
                .collection(paths::userSchedule(uid))
                .where(QStringLiteral("userTimetableId"), QStringLiteral("=="), timetableId)
                .get();
        if (schedules.empty())
            co_return std::nullopt;
        QList<ScheduleToday> withEntries;
        for (const auto &doc : schedules.docs) {
            ScheduleToday s{UserSchedule::fromFirestore(doc), {}, {}};
            s.entries = entriesOn(s.schedule, today);
            // Schedules without entries today are dropped here, so no lessons or plans are read
            // for them.
            if (s.entries.isEmpty())
                continue;
            s.ids = lessonIdsOf(s.entries);
            withEntries.append(std::move(s));
        }
        LessonLookup lessons;
        TodaysSchedule result;
        if (co_await readAllTogether(uid, withEntries, &lessons)) {
            // Schedules are placed in query order, here and in the fallback below, so when two
            // claim slot 3 the later one wins either way.
            for (const ScheduleToday &s : withEntries)
                placeEntries(s.schedule, s.entries, lessons, result);
            co_return result;
        }
        // A read failed: schedule after schedule, each failure skipping its
        // own schedule and logged as it happens.
        lessons = LessonLookup();
        for (const ScheduleToday &s : withEntries) {
            // With two schedules, if the first one's read fails, the result still holds the second
            // one's lessons. The map returned may therefore be partial or empty.
            bool read = false;
            if (s.schedule.scheduleType == kManual)
                read = co_await readPlanLessons(uid, s.schedule.termPlanId, s.ids, &lessons);
            else
                read = co_await readCatalogueLessons(s.ids, &lessons);
            if (read)
                placeEntries(s.schedule, s.entries, lessons, result);
        }
        co_return result;
    } catch (const cloud::FirestoreException &e) {
        logDatabaseError(QStringLiteral("FirebaseException in user_schedule initial query: "), e);
    } catch (...) {
        logOtherError(QStringLiteral("Error in initial schedule query: "),
                      toolkit::errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<LogStatuses>> loadTodaysLogStatuses(QString uid, QDate today)
{
    // A day without a log document gives an empty map; no value is returned only after an error.
    try {
        const cloud::DocumentSnapshot doc = co_await db().doc(dailyLogPath(uid, today)).get();
        co_return logStatusesOf(doc);
    } catch (const cloud::FirestoreException &e) {
        log(QStringLiteral("FirebaseException fetching log status: ") + e.code() + QStringLiteral(" - ") + e.message());
        if (!e.code().contains(kPermissionDenied))
            log(QStringLiteral("Error fetching log status: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        // The exception is only current inside the handler, so its text is taken here.
        const QString text = toolkit::errorText(std::current_exception());
        log(QStringLiteral("Error fetching log status: ") + text);
        if (!text.contains(kPermissionDenied))
            log(QStringLiteral("Non-permission error: ") + text);
    }
    co_return std::nullopt;
}

}  // namespace korvane
