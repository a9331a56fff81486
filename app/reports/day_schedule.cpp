/*
 * Reads what one day of a timetable needs from the store, without keeping any state between calls.
 * loadDaySchedule takes the user's schedules for the timetable, keeps the placements on the day
 * and joins each to its lesson, from the user's term plan or from the shared lessons.
 * loadTimetableCells returns the cells of the weekly grid. Errors are not caught here and reach
 * the caller.
 */
#include "reports/day_schedule.h"

#include "cloud/firestore.h"
#include "main/in_query.h"
#include "main/paths.h"
#include "main/records/field_reader.h"
#include "main/records/keys.h"

#include <QSet>

namespace korvane {

using namespace Qt::StringLiterals;

namespace {

cloud::CollectionReference userCollection(const QString &uid, const QString &name)
{
    return cloud::Firestore::instance().collection(paths::userCollection(uid, name));
}

// The schedule with only its placements on the day. Every placement is still
// checked as the converter checks it, but only the day's become date-times: a
// year of placements would otherwise cost a local-time conversion each.
UserSchedule scheduleOfDay(const cloud::DocumentSnapshot &doc, qint64 dayStartMs, qint64 dayEndMs)
{
    const veyra::Value all = doc.data.value(u"scheduled_lessons"_s);
    // A missing or wrongly typed field has no placements to sort out, so the converter handles the
    // document as it is.
    if (!all.isMap())
        return UserSchedule::fromFirestore(doc);
    veyra::ValueMap onDay;
    const records::FieldReader reader("UserSchedule", doc.data);
    // The period is read only for its check and the result is dropped; the converter reads it
    // again for the placements that are kept.
    reader.forEachMapInMap(u"scheduled_lessons"_s, [&](const QString &key, const records::FieldReader &entry) {
        (void)entry.requiredInteger(u"period"_s);
        const veyra::Value date = all[key][u"date"_s];
        if (!cloud::Timestamp::isTimestamp(date)) {
            (void)entry.localDateTime(u"date"_s);  // fails as the converter does
            return;
        }
        const qint64 ms = cloud::Timestamp::fromValue(date).toMillisecondsSinceEpoch();
        // The start belongs to the day and the end does not, so a placement at exactly midnight
        // counts for the day that begins then, and never for both.
        if (ms >= dayStartMs && ms < dayEndMs)
            onDay.insert(key, all[key]);
    });
    // The filtered map goes into a copy, as the caller's snapshot is const; the other fields reach
    // the converter unchanged.
    cloud::DocumentSnapshot kept = doc;
    kept.data.insert(u"scheduled_lessons"_s, onDay);
    return UserSchedule::fromFirestore(kept);
}

// A placement on the day, held until its lesson has been loaded and the two can be joined.
struct DayPart {
    QString lessonId;
    QString partSuffix;
    int period = 0;
};

}  // namespace

// The arguments are taken by value because a coroutine can outlive the caller's variables at its
// first wait.
QCoro::Task<DaySchedule> loadDaySchedule(QString uid, QString timetableId, QDate day)
{
    DaySchedule out;
    const auto schedulesRef = userCollection(uid, u"user_schedule"_s).where(u"userTimetableId"_s, u"=="_s, timetableId);
    const cloud::QuerySnapshot schedules = co_await schedulesRef.get();
    // Tells a timetable without any schedule from one whose schedules have nothing on this day; in
    // the second case this is true and parts is empty.
    out.hasSchedules = !schedules.empty();
    if (!out.hasSchedules)
        co_return out;

    // Both bounds are local midnights worked out from the calendar, so a day of 23 or 25 hours at
    // a clock change is covered exactly; adding 24 hours would miss the end.
    const qint64 dayStart = QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
    const qint64 dayEnd = QDateTime(day.addDays(1), QTime(0, 0)).toMSecsSinceEpoch();
    QMap<QString, UserLesson> planLessons;
    for (const cloud::DocumentSnapshot &doc : schedules.docs) {
        const UserSchedule schedule = scheduleOfDay(doc, dayStart, dayEnd);
        QList<DayPart> parts;
        QStringList ids;
        for (auto it = schedule.scheduledLessons.cbegin(); it != schedule.scheduledLessons.cend(); ++it) {
            if (it.value().date.date() != day)  // held as a local date-time
                continue;
            const LessonPart part = splitLessonPartKey(it.key());
            parts.append({part.lessonId, part.partNumber, int(it.value().period)});
            // Several parts of one lesson can fall on the same day, and its id is then asked for
            // once.
            if (!ids.contains(part.lessonId))
                ids.append(part.lessonId);
        }
        // Returns to the loop before any lesson is read, so a schedule with nothing on the day
        // costs no further query.
        if (parts.isEmpty())
            continue;

        // Lessons of a manual schedule are stored inside the user's term plan; those of other
        // schedules are documents of the shared collection.
        const bool manual = schedule.scheduleType == QLatin1String("manual");
        if (manual) {
            const auto planRef = userCollection(uid, u"user_term_plans"_s).docById(schedule.termPlanId);
            const cloud::DocumentSnapshot plan = co_await planRef.get();
            if (plan.exists) {
                for (const UserLesson &lesson : UserTermPlan::fromFirestore(plan).lessons)
                    if (ids.contains(lesson.id))
                        planLessons.insert(lesson.id, lesson);
            }
        } else {
            // Ids that cannot name a document are never asked for.
            QStringList missing;
            // catalogueLessons spans all schedules of this call, so a lesson fetched for an
            // earlier one is not fetched again.
            for (const QString &id : ids)
                if (!out.catalogueLessons.contains(id) && cloud::CollectionReference::isAllowedDocumentId(id))
                    missing.append(id);
            for (const QStringList &chunk : idChunks(missing)) {
                const auto query = cloud::Firestore::instance().collection(u"lessons"_s).whereDocumentId(
                    u"in"_s, veyra::Value(chunk));
                const cloud::QuerySnapshot lessons = co_await query.get();
                for (const cloud::DocumentSnapshot &l : lessons.docs)
                    out.catalogueLessons.insert(l.id, Lesson::fromFirestore(l));
            }
        }

        for (const DayPart &part : parts) {
            std::optional<Lesson> lesson;
            if (manual) {
                if (const auto it = planLessons.constFind(part.lessonId); it != planLessons.cend())
                    lesson = it->toLesson();
            } else if (const auto it = out.catalogueLessons.constFind(part.lessonId);
                       it != out.catalogueLessons.cend()) {
                lesson = *it;
            }
            // A placement whose lesson was not found is left out, and its period then looks
            // unscheduled.
            if (!lesson)
                continue;
            // Each period holds one part: if two schedules both fill period 3, the one handled
            // later replaces the other.
            out.parts.insert(part.period, {{*lesson, part.partSuffix}, schedule.termPlanId, schedule.id});
        }
    }
    co_return out;
}

// An empty weekday keeps the whole week. The weekday is tested here and not in the query, so the
// same documents are read either way; keys look like "Monday-3".
QCoro::Task<QHash<QString, TimetableEntry>> loadTimetableCells(QString uid, QString timetableId, QString weekday)
{
    const auto query = userCollection(uid, u"timetable_entries"_s).where(u"timetableId"_s, u"=="_s, timetableId);
    const cloud::QuerySnapshot snap = co_await query.get();
    QHash<QString, TimetableEntry> cells;
    for (const cloud::DocumentSnapshot &doc : snap.docs) {
        const TimetableEntry cell = TimetableEntry::fromFirestore(doc);
        if (!weekday.isEmpty() && cell.day != weekday)
            continue;
        cells.insert(slotKey(cell.day, cell.periodNumber), cell);
    }
    co_return cells;
}

}  // namespace korvane
