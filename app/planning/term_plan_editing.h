#pragma once
// The term-plan editor's rules without widgets: field checks, the lesson
// list's reordering, and the documents that a save and a move write.

#include "main/records/plan_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// The editor's four required fields: the message when the text, as typed, is empty.
inline const QString kPlanNameRequired = QStringLiteral("කරුණාකර නමක් ඇතුළත් කරන්න");
inline const QString kSubjectRequired = QStringLiteral("කරුණාකර විෂයක් ඇතුළත් කරන්න");
inline const QString kGradeRequired = QStringLiteral("කරුණාකර ශ්රේණියක් ඇතුළත් කරන්න");
inline const QString kYearRequired = QStringLiteral("කරුණාකර වර්ෂයක් ඇතුළත් කරන්න");
std::optional<QString> requiredTextError(const QString &text, const QString &message);

// The lesson dialog's fields.
std::optional<QString> lessonTitleError(const QString &text);
std::optional<QString> requiredPeriodsError(const QString &text);
// The periods of a valid field (1 when the text does not read as a number).
qint64 requiredPeriodsOf(const QString &text);
// A lesson as the dialog finishes it: texts trimmed; a new lesson's id is the
// time in milliseconds since the epoch.
UserLesson finishedLesson(const std::optional<QString> &id, const QString &title, const QString &description,
                          const QString &periods, qint64 nowMillis);

// The stored year of the year field: the trimmed text as a whole number, else the current year.
qint64 planYear(const QString &text, int currentYear);

// A row dragged from `from` and dropped before the row at `to` (the length for
// the end): it lands at to - 1 when from < to, else at to. Out-of-range rows do nothing.
void moveRow(QList<UserLesson> &lessons, qsizetype from, qsizetype to);

struct PlanForm {
    QString name;
    QString subject;
    QString grade;
    QString year;
    int term = 1;
    QList<UserLesson> lessons;
};

// The seven keys a save writes: the texts trimmed, the year as planYear(), the
// lessons in order, the server's time.
veyra::ValueMap planDocument(const PlanForm &form, int currentYear);

// The plan that a lesson moved into a term without a plan starts: named year,
// " Term ", the term, " - ", subject, " - ", grade; no timetable keys.
veyra::ValueMap nextTermPlanDocument(qint64 year, int term, const QString &subject, const QString &grade,
                                     const UserLesson &lesson);
// The update of a found plan of that term: the lesson's map joined by array union.
veyra::ValueMap nextTermLessonUpdate(const UserLesson &lesson);

// "වාරය ", the term, " වෙත ගෙනයන්න" (the move button's tooltip and the confirmation's yes).
QString moveToTermLabel(int term);
// The lesson row's second line: description, a line break, the periods.
QString lessonRowDetails(const UserLesson &lesson);

}  // namespace korvane
