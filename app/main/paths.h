#pragma once
// The paths of a teacher's documents and collections: every "users/..." path
// the screens read or write is spelt here.

#include <QString>

namespace korvane::paths {

// users/{uid}: the teacher's own document.
QString user(const QString &uid);
// users/{uid}/{name}: one of her collections.
QString userCollection(const QString &uid, const QString &name);
// public_user_profiles/{uid}: what other teachers may see of her.
QString publicUserProfile(const QString &uid);

QString timetables(const QString &uid);
QString timetable(const QString &uid, const QString &timetableId);
QString timetableTimes(const QString &uid);
QString timetableTimes(const QString &uid, const QString &timetableId);
QString timetableEntries(const QString &uid);

QString academicCalendars(const QString &uid);
QString holidays(const QString &uid);
QString vacations(const QString &uid);
QString schoolEvents(const QString &uid);
QString leaveRecords(const QString &uid);

QString userTermPlans(const QString &uid);
QString userTermPlan(const QString &uid, const QString &termPlanId);
QString userSchedule(const QString &uid);
QString myLessonPlans(const QString &uid);
QString userLessonEdits(const QString &uid);
QString customActivities(const QString &uid);
QString uploadedLessons(const QString &uid);
QString lessonActivities(const QString &uid);
// users/{uid}/daily_logs/{dayKey}: the log of one day ("yyyy-MM-dd").
QString dailyLog(const QString &uid, const QString &dayKey);

}  // namespace korvane::paths
