/*
 * Reads the catalogue from Firestore one level at a time, in coroutines that await a query and
 * turn its documents into records. Two levels need more than one query's answer: fetchGrades
 * narrows the syllabus's grades to those named by the subject's term plans, and fetchLessons puts
 * results read in chunks back into the order of the ids. The steps that need no database are plain
 * functions at the end. No result is kept between calls, and a failed query or conversion reaches
 * the caller as an exception from the awaited task.
 */
#include "planning/catalogue_loads.h"

#include "cloud/firestore.h"
#include "main/in_query.h"
#include "main/records/field_reader.h"

namespace korvane::catalogue {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

template <typename Record>
QList<Record> convertAll(const cloud::QuerySnapshot &snapshot)
{
    // An exception from one document's conversion ends the whole load; a partial list is never
    // returned.
    QList<Record> records;
    records.reserve(snapshot.docs.size());
    for (const cloud::DocumentSnapshot &doc : snapshot.docs)
        records.append(Record::fromFirestore(doc));
    return records;
}

}  // namespace

QCoro::Task<QList<Syllabus>> fetchSyllabuses()
{
    const auto snapshot = co_await Firestore::instance().collection(u"syllabuses"_s).orderBy(u"order"_s).get();
    co_return convertAll<Syllabus>(snapshot);
}

// The id is taken by value, as in the other loads, so the coroutine owns its copy across the wait.
QCoro::Task<QList<ZideveviSubject>> fetchSubjects(QString syllabusId)
{
    const auto snapshot = co_await Firestore::instance()
                              .collection(u"subjects"_s)
                              .where(u"syllabusId"_s, u"=="_s, syllabusId)
                              .orderBy(u"name"_s)
                              .get();
    co_return convertAll<ZideveviSubject>(snapshot);
}

QCoro::Task<QList<ZideveviGrade>> fetchGrades(QString subjectId, QString syllabusId)
{
    const auto plans =
        co_await Firestore::instance().collection(u"term_plans"_s).where(u"subjectId"_s, u"=="_s, subjectId).get();
    // Term plans naming g1, g1 and g3 give the set {g1, g3}; of the grades g1, g2 and g3 read
    // below, g1 and g3 then remain, still sorted by `order`.
    const QSet<QString> ids = gradeIdsOf(plans.docs);
    if (ids.isEmpty())
        co_return QList<ZideveviGrade>{};
    const auto grades = co_await Firestore::instance()
                            .collection(u"grades"_s)
                            .where(u"syllabusId"_s, u"=="_s, syllabusId)
                            .orderBy(u"order"_s)
                            .get();
    co_return gradesIn(convertAll<ZideveviGrade>(grades), ids);
}

QCoro::Task<QList<ZideveviTermPlan>> fetchTermPlans(QString subjectId, QString gradeId)
{
    const auto snapshot = co_await Firestore::instance()
                              .collection(u"term_plans"_s)
                              .where(u"subjectId"_s, u"=="_s, subjectId)
                              .where(u"gradeId"_s, u"=="_s, gradeId)
                              .orderBy(u"term"_s)
                              .get();
    co_return convertAll<ZideveviTermPlan>(snapshot);
}

QCoro::Task<QList<Lesson>> fetchLessons(QStringList lessonIds)
{
    if (lessonIds.isEmpty())
        co_return QList<Lesson>{};
    // Gathered by id, because neither the chunks nor the documents within a query's answer follow
    // the order of the plan.
    QHash<QString, Lesson> found;
    for (const QStringList &ids : idChunks(lessonIds)) {
        cloud::ValueList chunk;
        for (const QString &id : ids)
            chunk.append(id);
        const auto snapshot =
            co_await Firestore::instance().collection(u"lessons"_s).whereDocumentId(u"in"_s, cloud::Value(chunk)).get();
        for (const cloud::DocumentSnapshot &doc : snapshot.docs)
            found.insert(doc.id, Lesson::fromFirestore(doc));
    }
    co_return inPlanOrder(lessonIds, found);
}

QSet<QString> gradeIdsOf(const QList<cloud::DocumentSnapshot> &termPlans)
{
    QSet<QString> ids;
    for (const cloud::DocumentSnapshot &doc : termPlans)
        ids.insert(records::FieldReader("ZideveviTermPlan", doc.data).requiredText(u"gradeId"_s));
    return ids;
}

QList<ZideveviGrade> gradesIn(const QList<ZideveviGrade> &grades, const QSet<QString> &ids)
{
    QList<ZideveviGrade> kept;
    for (const ZideveviGrade &grade : grades)
        if (ids.contains(grade.id))
            kept.append(grade);
    return kept;
}

QList<Lesson> inPlanOrder(const QStringList &lessonIds, const QHash<QString, Lesson> &found)
{
    QList<Lesson> lessons;
    lessons.reserve(lessonIds.size());
    // Walks the requested ids rather than the hash: ids a, b, a with no lesson for b give a's
    // lesson twice.
    for (const QString &id : lessonIds)
        if (const auto it = found.constFind(id); it != found.constEnd())
            lessons.append(*it);
    return lessons;
}

}  // namespace korvane::catalogue
