/*
 * Copies catalogue term plans into the teacher's own collection and works out which timetable to
 * offer for them. A plan's copy is recognised purely by its name, so importedName serves both for
 * writing a copy and for spotting an earlier one. The bulk import reads the existing names,
 * gathers new copies in a batch and commits once at the end. Loading the timetable choice turns
 * read failures into fewer offers, whereas the import lets them reach its caller.
 */
#include "planning/term_plan_import.h"

#include "cloud/firestore.h"
#include "main/records/default_timetable.h"
#include "main/paths.h"
#include "main/records/field_reader.h"
#include "planning/catalogue_loads.h"
#include "services/preferences.h"

#include <QDateTime>
#include <QSet>

namespace korvane::catalogue {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

cloud::CollectionReference userTermPlans(const QString &uid)
{
    return Firestore::instance().collection(paths::userTermPlans(uid));
}

}  // namespace

qint64 systemClock() { return QDateTime::currentMSecsSinceEpoch(); }

// Changing this suffix would stop copies already stored from being recognised, and they would be
// imported again.
QString importedName(const QString &catalogueName) { return catalogueName + u" (Imported)"_s; }

QList<UserLesson> importedLessons(const QList<Lesson> &lessons, const Clock &now)
{
    QList<UserLesson> copies;
    copies.reserve(lessons.size());
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        const Lesson &lesson = lessons[i];
        // Several lessons can get the same millisecond, so the position is what keeps ids apart
        // within one import: 1700000000000-0, then 1700000000000-1.
        copies.append({QString::number(now()) + u'-' + QString::number(i), lesson.title, lesson.description,
                       lesson.requiredPeriods});
    }
    return copies;
}

UserTermPlan importedPlan(const ZideveviTermPlan &plan, const QString &subjectName, const QString &gradeName,
                          const QList<Lesson> &lessons, const Clock &now, const std::optional<TimetableTie> &timetable)
{
    UserTermPlan copy;
    copy.name = importedName(plan.name);
    copy.year = plan.year;
    copy.term = plan.term;
    copy.subjectName = subjectName;
    copy.gradeName = gradeName;
    copy.lessons = importedLessons(lessons, now);
    // Without a tie both timetable fields keep the defaults of a new UserTermPlan.
    if (timetable) {
        copy.timetableId = timetable->id;
        copy.timetableName = timetable->name;
    }
    return copy;
}

QCoro::Task<TimetableChoice> loadTimetableChoice(QString uid)
{
    TimetableChoice choice;
    try {
        const auto snapshot = co_await Firestore::instance().collection(paths::timetables(uid)).get();
        QList<Timetable> timetables;
        for (const cloud::DocumentSnapshot &doc : snapshot.docs)
            timetables.append(Timetable::fromFirestore(doc));
        choice.timetables = timetables;
    } catch (const std::exception &) {
        co_return TimetableChoice{};
    }
    // This second read has its own try, so its failure costs only the document's default: the
    // timetables already read are still offered, and the local preference can still decide.
    std::optional<QString> fromDocument;
    try {
        fromDocument = documentDefaultTimetableId(co_await Firestore::instance().doc(paths::user(uid)).get());
    } catch (const std::exception &) {
        // A failed read counts as no id.
    }
    if (const auto chosen =
            defaultTimetable(defaultTimetableId(fromDocument, Preferences::instance()), choice.timetables))
        choice.preselected = chosen->id;
    co_return choice;
}

QString timetableName(const QList<Timetable> &timetables, const QString &id)
{
    for (const Timetable &timetable : timetables)
        if (timetable.id == id)
            return timetable.name;
    return {};
}

QCoro::Task<std::optional<ImportCounts>> importAllPlans(QString uid, QList<ZideveviTermPlan> plans, QString subjectName,
                                                        QString gradeName, TimetableTie timetable, Clock now)
{
    // The parameters are taken by value because the coroutine still needs them after it suspends.
    const cloud::CollectionReference target = userTermPlans(uid);
    const cloud::QuerySnapshot own = co_await target.get();
    QSet<QString> names;
    for (const cloud::DocumentSnapshot &doc : own.docs)
        names.insert(records::FieldReader("UserTermPlan", doc.data).text(u"name"_s, {}));
    // Tested after the read above, so a failing read is reported even when there are no plans.
    if (plans.isEmpty())
        co_return std::nullopt;

    ImportCounts counts;
    cloud::WriteBatch batch = Firestore::instance().batch();
    for (const ZideveviTermPlan &plan : plans) {
        // Skipping before fetchLessons spares the lesson reads for plans already imported.
        if (names.contains(importedName(plan.name))) {
            ++counts.skipped;
            continue;
        }
        const QList<Lesson> lessons = co_await fetchLessons(plan.lessonIds);
        // Only queues the write under a newly generated document id. If a later plan's lessons
        // fail to load, the exception leaves before the commit and nothing has been stored.
        batch.set(target.doc(), importedPlan(plan, subjectName, gradeName, lessons, now, timetable).toFirestore());
        ++counts.added;
    }
    // When every plan was skipped there is nothing to commit, but the counts are still returned:
    // three known plans give added 0 and skipped 3, which differs from the none of an empty list.
    if (counts.added > 0)
        co_await batch.commit();
    co_return counts;
}

QString importAllMessage(const ImportCounts &counts)
{
    return u"ආනයනය සම්පූර්ණයි. නව සැලැස්ම් "_s + QString::number(counts.added) + u"ක් එකතු කරන ලදී. අනුපිටපත් "_s +
           QString::number(counts.skipped) + u"ක් මඟ හැරීය."_s;
}

}  // namespace korvane::catalogue
