#pragma once
// A teacher's own activity set: the editor's checks and the document it
// writes, and a stored set as the saved list reads it. No widgets.

#include "cloud/types.h"
#include "main/records/plan_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvane::scheduling {

inline const QString kIndividualType = QStringLiteral("individual");
// Minutes of a new activity, and of one whose minutes are not a whole number.
inline constexpr qint64 kDefaultActivityMinutes = 10;

// "Grade 1" to "Grade 13".
const QStringList &activitySetGrades();

// The minutes typed for an activity; 10 when the text is not a whole number.
qint64 activityMinutes(const QString &text);
// The class size typed: none unless a whole number of at least 1.
std::optional<qint64> classSize(const QString &text);

// The activity at `from` goes to the gap `to`, counted before it is taken out
// (so `to` may be the list's length). Positions outside the list change nothing.
void moveActivity(QList<CustomActivity> &activities, int from, int to);
// The sum of the minutes (held at the largest number rather than overflowing).
qint64 totalMinutes(const QList<CustomActivity> &activities);

struct ActivitySetInput {
    QString title;
    QString subject;
    QString grade;
    qint64 numberOfStudents = 0;
    QString defaultActivityType = kIndividualType;
    QList<CustomActivity> activities;
};
// The stored document: the seven keys, `createdAt` the server's time.
cloud::ValueMap activitySetDocument(const ActivitySetInput &input);

// A stored set as the list shows it. A value of another type than the editor
// writes reads as missing; the activities are converted only when asked.
struct StoredActivitySet {
    QString id;
    std::optional<QString> title;
    QString subject;
    QString grade;
    qint64 numberOfStudents = 0;
    qint64 activityCount = 0;
    cloud::Value activities;  // as stored

    static StoredActivitySet fromDocument(const cloud::DocumentSnapshot &doc);

    // "subject | grade | සිසුන්: n"
    QString classLine() const;
    // The card's line: the class line and " | ක්රියා: " with the number of activities.
    QString cardLine() const;
    // The activities in stored order; throws RecordError when one cannot be read.
    QList<CustomActivity> readActivities() const;
};

// An activity's text in the set's sheet: the description, a line break, the
// minutes and " මිනිත්තු", trimmed as a whole.
QString activitySheetText(const CustomActivity &activity);

}  // namespace korvane::scheduling
