#pragma once
// Reads shared by the lesson lists: the teacher's schedules and own plans,
// and catalogue collections by document id.

#include "cloud/firestore.h"
#include "main/records/plan_records.h"

#include <QCoroTask>
#include <QHash>

#include <optional>

namespace korvane::scheduling {

inline const QString kManualSchedule = QStringLiteral("manual");

// Every schedule of the teacher, in the order the store returns them.
QCoro::Task<QList<UserSchedule>> readAllSchedules(QString uid);

// The teacher's own plan under a stored id; none when it does not exist or
// the id cannot name a document.
QCoro::Task<std::optional<UserTermPlan>> readOwnPlan(QString uid, QString termPlanId);

// A whole catalogue collection, each document through the converter, by id.
template <typename T>
QCoro::Task<QHash<QString, T>> readById(cloud::Query query)
{
    const cloud::QuerySnapshot snapshot = co_await query.get();
    QHash<QString, T> byId;
    byId.reserve(snapshot.size());
    for (const auto &doc : snapshot.docs)
        byId.insert(doc.id, T::fromFirestore(doc));
    co_return byId;
}

// The subject and grade of the teacher's own plan: id and name both the
// plan's text, no syllabus.
ZideveviSubject ownPlanSubject(const UserTermPlan &plan);
ZideveviGrade ownPlanGrade(const UserTermPlan &plan);

// A plan's lessons by id; a later lesson of the same id replaces an earlier one.
QHash<QString, Lesson> planLessons(const UserTermPlan &plan);

}  // namespace korvane::scheduling
