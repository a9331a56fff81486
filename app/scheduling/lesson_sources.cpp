/*
 * Reads a teacher's schedules and own term plans from Firestore, and gives an own plan's subject,
 * grade and lessons the general record types.
 */
#include "scheduling/lesson_sources.h"

#include "main/paths.h"

namespace korvane::scheduling {

namespace {
cloud::Firestore &db() { return cloud::Firestore::instance(); }
}  // namespace

// uid is taken by value so that it lives in the coroutine frame across the wait. An exception from
// converting one document fails the whole read.
QCoro::Task<QList<UserSchedule>> readAllSchedules(QString uid)
{
    const cloud::QuerySnapshot snapshot = co_await db().collection(paths::userSchedule(uid)).get();
    QList<UserSchedule> schedules;
    schedules.reserve(snapshot.size());
    for (const auto &doc : snapshot.docs)
        schedules.append(UserSchedule::fromFirestore(doc));
    co_return schedules;
}

QCoro::Task<std::optional<UserTermPlan>> readOwnPlan(QString uid, QString termPlanId)
{
    const cloud::DocumentSnapshot doc =
        co_await db().collection(paths::userTermPlans(uid)).docById(termPlanId).get();
    if (!doc.exists)
        co_return std::nullopt;
    co_return UserTermPlan::fromFirestore(doc);
}

// With the name as id, two plans with the same subject text yield the same subject id.
ZideveviSubject ownPlanSubject(const UserTermPlan &plan)
{
    return ZideveviSubject{plan.subjectName, plan.subjectName, QString()};
}

ZideveviGrade ownPlanGrade(const UserTermPlan &plan) { return ZideveviGrade{plan.gradeName, plan.gradeName, QString()}; }

QHash<QString, Lesson> planLessons(const UserTermPlan &plan)
{
    QHash<QString, Lesson> lessons;
    for (const UserLesson &lesson : plan.lessons)
        lessons.insert(lesson.id, lesson.toLesson());
    return lessons;
}

}  // namespace korvane::scheduling
