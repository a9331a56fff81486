#pragma once
// Records of the teacher's term plans, schedules, period logs and custom activities.

#include "main/records/timetable_records.h"

#include <QDateTime>
#include <QList>

namespace korvane {

// One lesson of a term plan's `lessons` list.
struct UserLesson {
    QString id;
    QString title;
    QString description;
    qint64 requiredPeriods = 1;

    static UserLesson fromMap(const veyra::ValueMap &map);
    veyra::ValueMap toMap() const;
    // The lesson as a Lesson, every plan field none.
    Lesson toLesson() const;
    bool operator==(const UserLesson &) const = default;
};

// users/{uid}/user_term_plans/{id}. The bulk upload builds one with an empty id.
struct UserTermPlan {
    QString id;
    QString name;
    qint64 year = 0;
    qint64 term = 1;
    QString subjectName;
    QString gradeName;
    QList<UserLesson> lessons;
    std::optional<QString> timetableId;
    std::optional<QString> timetableName;

    // A missing year is the current year of the local clock.
    static UserTermPlan fromFirestore(const cloud::DocumentSnapshot &doc);
    veyra::ValueMap toFirestore() const;
    bool operator==(const UserTermPlan &) const = default;
};

// One placed lesson part: a local date-time and the slot number.
struct ScheduleEntry {
    QDateTime date;
    qint64 period = 0;
    bool operator==(const ScheduleEntry &) const = default;
};

// users/{uid}/user_schedule/{id}: lesson-part key -> placement.
struct UserSchedule {
    QString id;
    QString userTimetableId;
    QString userTimetableName;
    QString termPlanId;
    QMap<QString, ScheduleEntry> scheduledLessons;
    QString planName = QStringLiteral("Unnamed Plan");
    QString subjectName = QStringLiteral("Unknown Subject");
    QString gradeName = QStringLiteral("Unknown Grade");
    QString scheduleType = QStringLiteral("master");

    static UserSchedule fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const UserSchedule &) const = default;
};

// A lesson as the screens show it, with its part key (never stored).
struct DisplayLesson {
    Lesson lesson;
    QString partKey;
    bool operator==(const DisplayLesson &) const = default;
};

// A lesson part placed in a period (never stored).
struct ScheduledPeriodInfo {
    DisplayLesson displayLesson;
    QString termPlanId;
    QString originalScheduleId;
    bool operator==(const ScheduledPeriodInfo &) const = default;
};

// The log of one taught period: one value of `periods` in users/{uid}/daily_logs/{yyyy-MM-dd}.
struct DailyLogEntry {
    QString status = QStringLiteral("incomplete");
    QString notes;
    std::optional<QString> lessonId;
    std::optional<QString> lessonPartKey;
    std::optional<QString> assignment;
    std::optional<QString> teacherActivities;
    std::optional<QString> studentActivities;
    std::optional<QString> summary;
    std::optional<QString> observerNotes;

    // Takes the period's map.
    static DailyLogEntry fromFirestore(const veyra::ValueMap &map);
    // All nine keys, none written as null.
    veyra::ValueMap toFirestore() const;
    bool operator==(const DailyLogEntry &) const = default;
};

// One scheduled lesson part in one dated period, joined with what is known
// about it (never stored).
struct CombinedLessonEntry {
    QDateTime date;
    QString period;
    // "completed" or "incomplete" from the period log; "unlogged" without one.
    QString status;
    std::optional<ScheduledPeriodInfo> scheduledInfo;
    std::optional<TimetableEntry> timetableEntry;
    std::optional<ZideveviSubject> subject;
    std::optional<ZideveviGrade> grade;
    // The catalogue term plan the schedule follows; none for the teacher's own plan.
    std::optional<ZideveviTermPlan> masterPlan;
    bool operator==(const CombinedLessonEntry &) const = default;
};

// One activity of a saved custom activity set.
struct CustomActivity {
    QString name;
    QString description;
    QString type = QStringLiteral("individual");
    qint64 duration = 5;
    QString materials;

    static CustomActivity fromMap(const veyra::ValueMap &map);
    veyra::ValueMap toMap() const;
    bool operator==(const CustomActivity &) const = default;
};

}  // namespace korvane
