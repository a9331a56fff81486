/*
 * Joins ids and collection names into slash-separated store paths. All paths but the public
 * profile's grow from user(), mostly through userCollection, so a change there moves them
 * together. In Firestore an even number of segments names a document and an odd number a
 * collection. The ids are joined as they come, so an id must not contain a slash, which would add
 * a segment.
 */
#include "main/paths.h"

namespace korvane::paths {

QString user(const QString &uid) { return QStringLiteral("users/") + uid; }

// The uid u1 and the name holidays give users/u1/holidays, three segments and so a collection.
QString userCollection(const QString &uid, const QString &name) { return user(uid) + QLatin1Char('/') + name; }

// Stands outside the users tree, so a change to user() does not reach it.
QString publicUserProfile(const QString &uid) { return QStringLiteral("public_user_profiles/") + uid; }

QString timetables(const QString &uid) { return userCollection(uid, QStringLiteral("timetables")); }

// The ids u1 and t1 give users/u1/timetables/t1, four segments and so a document.
QString timetable(const QString &uid, const QString &timetableId)
{
    return timetables(uid) + QLatin1Char('/') + timetableId;
}

QString timetableTimes(const QString &uid) { return userCollection(uid, QStringLiteral("timetable_times")); }

// Names the document of one timetable's times, whose id is the timetable's own id; the overload
// with only a uid names the whole collection.
QString timetableTimes(const QString &uid, const QString &timetableId)
{
    return timetableTimes(uid) + QLatin1Char('/') + timetableId;
}

QString timetableEntries(const QString &uid) { return userCollection(uid, QStringLiteral("timetable_entries")); }

QString academicCalendars(const QString &uid) { return userCollection(uid, QStringLiteral("academic_calendars")); }

QString holidays(const QString &uid) { return userCollection(uid, QStringLiteral("holidays")); }

QString vacations(const QString &uid) { return userCollection(uid, QStringLiteral("vacations")); }

QString schoolEvents(const QString &uid) { return userCollection(uid, QStringLiteral("school_events")); }

QString leaveRecords(const QString &uid) { return userCollection(uid, QStringLiteral("leave_records")); }

QString userTermPlans(const QString &uid) { return userCollection(uid, QStringLiteral("user_term_plans")); }

QString userTermPlan(const QString &uid, const QString &termPlanId)
{
    return userTermPlans(uid) + QLatin1Char('/') + termPlanId;
}

QString userSchedule(const QString &uid) { return userCollection(uid, QStringLiteral("user_schedule")); }

QString myLessonPlans(const QString &uid) { return userCollection(uid, QStringLiteral("my_lesson_plans")); }

QString customActivities(const QString &uid) { return userCollection(uid, QStringLiteral("custom_activities")); }

QString userLessonEdits(const QString &uid) { return userCollection(uid, QStringLiteral("user_lesson_edits")); }

QString uploadedLessons(const QString &uid) { return userCollection(uid, QStringLiteral("uploaded_lessons")); }

QString lessonActivities(const QString &uid) { return userCollection(uid, QStringLiteral("lesson_activities")); }

// The day key serves as the document id, so the same key leads to the same log.
QString dailyLog(const QString &uid, const QString &dayKey)
{
    return userCollection(uid, QStringLiteral("daily_logs")) + QLatin1Char('/') + dayKey;
}

}  // namespace korvane::paths
