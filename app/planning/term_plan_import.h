#pragma once
// Copies of catalogue term plans for the teacher's own plans: the documents
// written, the duplicate rule, the timetables offered and the import of all
// terms of a subject and grade in one batch.

#include "main/records/plan_records.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace korvane::catalogue {

// Milliseconds since the epoch; read anew for each imported lesson.
using Clock = std::function<qint64()>;
qint64 systemClock();

// The name of a catalogue plan's copy; a copy of that name marks the plan as imported.
QString importedName(const QString &catalogueName);
// The lessons with ids "<ms>-<position>", position from 0 in the given order.
QList<UserLesson> importedLessons(const QList<Lesson> &lessons, const Clock &now);

struct TimetableTie {
    QString id;
    QString name;
};
// The copy of a catalogue plan with the subject and grade names as shown; tied
// to a timetable when one is given.
UserTermPlan importedPlan(const ZideveviTermPlan &plan, const QString &subjectName, const QString &gradeName,
                          const QList<Lesson> &lessons, const Clock &now,
                          const std::optional<TimetableTie> &timetable = std::nullopt);

// The teacher's timetables in read order and the one to offer first: the user
// document's default, else the local one; an id naming no timetable gives the
// first; none without timetables. A failed read offers nothing.
struct TimetableChoice {
    QList<Timetable> timetables;
    std::optional<QString> preselected;
};
QCoro::Task<TimetableChoice> loadTimetableChoice(QString uid);
// The name of the first timetable with the id; "" when none has it.
QString timetableName(const QList<Timetable> &timetables, const QString &id);

struct ImportCounts {
    int added = 0;
    int skipped = 0;
};
// Reads the names of all the teacher's plans once, then sets a copy of each plan
// whose copy's name is not among them into one batch (lessons read as the
// lesson screen reads them), committed only when something was added. None,
// after the names were read, when there is no plan to import.
QCoro::Task<std::optional<ImportCounts>> importAllPlans(QString uid, QList<ZideveviTermPlan> plans, QString subjectName,
                                                        QString gradeName, TimetableTie timetable, Clock now);
QString importAllMessage(const ImportCounts &counts);

}  // namespace korvane::catalogue
