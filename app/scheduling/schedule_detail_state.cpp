/*
 * Finds the lessons behind one saved schedule, either in the user's own term plan or in the shared
 * lessons collection. The schedule type decides the source, and load fills the matching map. A
 * plan or catalogue lesson that cannot be found sets error_, while a failed read leaves load as an
 * exception.
 */
#include "scheduling/schedule_detail_state.h"

#include "cloud/firestore.h"
#include "main/in_query.h"
#include "main/paths.h"
#include "main/records/keys.h"
#include "scheduling/lesson_sources.h"

#include <QDebug>

#include <algorithm>

namespace korvane::scheduling {

namespace {
void log(const QString &line) { qDebug().noquote() << line; }
cloud::Firestore &db() { return cloud::Firestore::instance(); }
}  // namespace

ScheduleDetailState::ScheduleDetailState(UserSchedule schedule, std::optional<QString> uid)
    : schedule_(std::move(schedule)),
      uid_(std::move(uid))
{}

// Any other schedule type is treated as a master plan.
bool ScheduleDetailState::isManual() const { return schedule_.scheduleType == kManualSchedule; }

QList<QPair<QString, ScheduleEntry>> ScheduleDetailState::orderedParts() const
{
    QList<QPair<QString, ScheduleEntry>> parts;
    for (auto it = schedule_.scheduledLessons.begin(); it != schedule_.scheduledLessons.end(); ++it)
        parts.append({it.key(), it.value()});
    // Sorts by date and then by period: period 7 on 2 March comes before period 2 on 3 March,
    // which comes before period 5 of that day.
    std::stable_sort(parts.begin(), parts.end(), [](const auto &a, const auto &b) {
        if (a.second.date != b.second.date)
            return a.second.date < b.second.date;
        return a.second.period < b.second.period;
    });
    return parts;
}

QCoro::Task<> ScheduleDetailState::load()
{
    // Without a user or any scheduled part there is nothing to look up, and this does not count as
    // an error.
    if (!uid_ || schedule_.scheduledLessons.isEmpty())
        co_return;
    // A lesson split into several parts has several keys, so its id is collected once.
    QStringList ids;
    for (const QString &key : schedule_.scheduledLessons.keys()) {
        const QString id = splitLessonPartKey(key).lessonId;
        if (!ids.contains(id))
            ids.append(id);
    }
    if (isManual()) {
        log(QStringLiteral("Fetching details for MANUAL plan..."));
        const std::optional<UserTermPlan> plan = co_await readOwnPlan(*uid_, schedule_.termPlanId);
        if (!plan) {
            log(QStringLiteral("Error: Could not find parent manual plan with ID: ") + schedule_.termPlanId);
            error_ = true;
            co_return;
        }
        QMap<QString, UserLesson> lessons;
        // If two lessons of the plan share an id, the later one replaces the earlier.
        for (const UserLesson &lesson : plan->lessons)
            lessons.insert(lesson.id, lesson);
        plan_ = std::move(lessons);
        co_return;
    }
    log(QStringLiteral("Fetching details for MASTER plan..."));
    // An id that cannot name a document is never asked for: it is missing.
    QStringList asked;
    for (const QString &id : ids)
        if (cloud::CollectionReference::isAllowedDocumentId(id))
            asked.append(id);
    QMap<QString, Lesson> lessons;
    // Firestore limits how many values an "in" query takes, so the ids go out in chunks, one query
    // after another.
    for (const QStringList &ids : idChunks(asked)) {
        veyra::ValueList chunk;
        for (const QString &id : ids)
            chunk.append(id);
        const cloud::QuerySnapshot snapshot =
            co_await db().collection(QStringLiteral("lessons")).whereDocumentId(QStringLiteral("in"), chunk).get();
        for (const auto &doc : snapshot.docs)
            lessons.insert(doc.id, Lesson::fromFirestore(doc));
    }
    // Stored only after the last chunk, so a failed query leaves no half-filled catalogue.
    catalogue_ = std::move(lessons);
    // Goes through the full id list and not just the ids asked for, so an id that was held back
    // counts as missing too. One missing lesson is enough to set the error.
    for (const QString &id : ids)
        if (!catalogue_.contains(id)) {
            log(QStringLiteral("Error: Could not find master lesson with ID: ") + id);
            error_ = true;
            break;
        }
}

}  // namespace korvane::scheduling
