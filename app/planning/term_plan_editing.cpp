/*
 * Turns the text typed into the plan and lesson forms into error messages, stored values and
 * Firestore maps, with no state of its own. The error functions judge the raw text and return none
 * when it passes, while the converting functions trim it and fall back to a default instead of
 * failing. Numeric fields go through one parser, so a check and its later conversion agree on what
 * a number is. Callers are expected to run the checks first, then build the lesson or document.
 */
#include "planning/term_plan_editing.h"

namespace korvane {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueList;
using veyra::ValueMap;

namespace {

// A whole decimal number, blanks around it allowed.
std::optional<qint64> wholeNumber(const QString &text)
{
    // toLongLong clears ok for empty text, for trailing characters and for values beyond 64 bits:
    // " 12 " gives 12, "3.5" gives none.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

std::optional<QString> requiredTextError(const QString &text, const QString &message)
{
    return text.isEmpty() ? std::optional<QString>(message) : std::nullopt;
}

std::optional<QString> lessonTitleError(const QString &text)
{
    return requiredTextError(text, u"කරුණාකර මාතෘකාවක් ඇතුළත් කරන්න"_s);
}

std::optional<QString> requiredPeriodsError(const QString &text)
{
    // The order picks the message: "" stops here, "   " or "abc" fails as a number, "0" fails the
    // minimum, and "2" passes.
    if (text.isEmpty())
        return u"හිස් විය නොහැක"_s;
    const std::optional<qint64> n = wholeNumber(text);
    if (!n)
        return u"අංකයක් විය යුතුය"_s;
    if (*n < 1)
        return u"අවම වශයෙන් 1ක් විය යුතුය"_s;
    return std::nullopt;
}

// Applies no lower limit: "0" yields 0, so the minimum of 1 rests on requiredPeriodsError having
// passed.
qint64 requiredPeriodsOf(const QString &text) { return wholeNumber(text).value_or(1); }

UserLesson finishedLesson(const std::optional<QString> &id, const QString &title, const QString &description,
                          const QString &periods, qint64 nowMillis)
{
    // An existing id is kept, so an edited lesson stays the same lesson; nowMillis matters only
    // for a new one.
    return UserLesson{id.value_or(QString::number(nowMillis)), title.trimmed(), description.trimmed(),
                      requiredPeriodsOf(periods)};
}

qint64 planYear(const QString &text, int currentYear) { return wholeNumber(text).value_or(currentYear); }

void moveRow(QList<UserLesson> &lessons, qsizetype from, qsizetype to)
{
    // to may equal the size, meaning a drop after the last row, but from must name a real row.
    if (from < 0 || from >= lessons.size() || to < 0 || to > lessons.size())
        return;
    const UserLesson lesson = lessons.takeAt(from);
    // Taking the row out shifts later rows up by one, hence to - 1 when moving down. With A, B, C,
    // moving 0 to 2 gives B, A, C, and moving 2 to 0 gives C, A, B.
    lessons.insert(from < to ? to - 1 : to, lesson);
}

ValueMap planDocument(const PlanForm &form, int currentYear)
{
    UserTermPlan plan;
    plan.name = form.name.trimmed();
    plan.year = planYear(form.year, currentYear);
    plan.term = form.term;
    plan.subjectName = form.subject.trimmed();
    plan.gradeName = form.grade.trimmed();
    plan.lessons = form.lessons;
    return plan.toFirestore();
}

ValueMap nextTermPlanDocument(qint64 year, int term, const QString &subject, const QString &grade,
                              const UserLesson &lesson)
{
    UserTermPlan plan;
    // For example 2025, 2, Maths, Grade 6 gives "2025 Term 2 - Maths - Grade 6".
    plan.name = QString::number(year) + u" Term "_s + QString::number(term) + u" - "_s + subject + u" - "_s + grade;
    plan.year = year;
    plan.term = term;
    plan.subjectName = subject;
    plan.gradeName = grade;
    plan.lessons = {lesson};
    return plan.toFirestore();
}

ValueMap nextTermLessonUpdate(const UserLesson &lesson)
{
    // Array union compares whole elements: an identical lesson map is not added twice, but one
    // differing in a single field becomes another entry. Lessons already stored stay untouched, so
    // the plan need not be read and rewritten.
    return {{u"lessons"_s, cloud::FieldValue::arrayUnion(ValueList{lesson.toMap()})},
            {u"lastUpdatedAt"_s, cloud::FieldValue::serverTimestamp()}};
}

QString moveToTermLabel(int term) { return u"වාරය "_s + QString::number(term) + u" වෙත ගෙනයන්න"_s; }

QString lessonRowDetails(const UserLesson &lesson)
{
    return lesson.description + u"\nඅවශ්ය කාලච්ඡේද "_s + QString::number(lesson.requiredPeriods) + u"කි."_s;
}

}  // namespace korvane
