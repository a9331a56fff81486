#pragma once
// Records of the timetables, their cells, the lessons and the shared catalogue,
// and the user document read as a profile.

#include "cloud/types.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane {

// users/{uid}/timetables/{id}. Slot numbers are decimal texts from "1"; durations in minutes.
struct Timetable {
    QString id;
    QString name;
    qint64 periodsPerDay = 0;
    QStringList schoolDays;
    QStringList breakPeriods;
    qint64 periodDuration = 0;
    QString startTime;
    QStringList attendancePeriods;
    qint64 attendanceDuration = 10;
    QStringList assemblyPeriods;
    qint64 assemblyDuration = 20;
    QMap<QString, qint64> slotDurations;
    QMap<QString, qint64> breakDurations;

    static Timetable fromFirestore(const cloud::DocumentSnapshot &doc);

    // Length of a 1-based slot in minutes.
    qint64 durationForSlot(int slot) const;
    // "break", "attendance", "assembly" or "period".
    QString slotType(int slot) const;

    bool operator==(const Timetable &) const = default;
};

// One cell of the weekly grid: users/{uid}/timetable_entries/{timetableCellId}.
struct TimetableEntry {
    QString id;
    QString day;
    QString periodNumber;
    QString subject;
    QString grade;
    std::optional<QString> activity;
    QString timetableId;

    static TimetableEntry fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const TimetableEntry &) const = default;
};

// A lesson with its teaching plan (catalogue, lesson edits, own lesson plans).
struct Lesson {
    QString id;
    QString title;
    QString description;
    qint64 requiredPeriods = 1;
    std::optional<QString> competencyLevelId;
    std::optional<QString> unit;
    std::optional<QString> learningOutcomesCognitive;
    std::optional<QString> learningOutcomesAffective;
    std::optional<QString> learningOutcomesPsychomotor;
    std::optional<QString> teachingTechniques;
    std::optional<QString> teachingMaterials;
    std::optional<QString> plannedApproach;
    std::optional<QString> plannedTeacherActivities;
    std::optional<QString> plannedStudentActivities;
    std::optional<QString> plannedSummary;
    std::optional<QString> plannedEvaluation;
    std::optional<QString> plannedHomework;
    std::optional<QString> plannedAttachments;
    std::optional<QString> lessonPlan;

    static Lesson fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Lesson &) const = default;
};

// Shared `grades` collection.
struct ZideveviGrade {
    QString id;
    QString name;
    QString syllabusId;

    static ZideveviGrade fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const ZideveviGrade &) const = default;
};

// Shared `subjects` collection.
struct ZideveviSubject {
    QString id;
    QString name;
    QString syllabusId;

    static ZideveviSubject fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const ZideveviSubject &) const = default;
};

// A master term plan of the shared `term_plans` collection (the document id is not kept).
struct ZideveviTermPlan {
    QString name;
    qint64 year = 0;
    qint64 term = 0;
    QString subjectId;
    QString gradeId;
    QStringList lessonIds;

    static ZideveviTermPlan fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const ZideveviTermPlan &) const = default;
};

// Shared `syllabuses` collection.
struct Syllabus {
    QString id;
    QString name;

    static Syllabus fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const Syllabus &) const = default;
};

// The user document users/{uid} (or a public profile document) read as a profile.
struct UserProfile {
    QString id;
    std::optional<QString> fullName;
    std::optional<QString> userName;
    std::optional<QString> email;
    std::optional<QString> photoUrl;
    bool onboardingCompleted = false;

    static UserProfile fromFirestore(const cloud::DocumentSnapshot &doc);
    bool operator==(const UserProfile &) const = default;
};

}  // namespace korvane
