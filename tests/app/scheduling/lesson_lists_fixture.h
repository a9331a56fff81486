/*
 * Puts a recorder between the signed-in teacher's project and its document store, and fills that
 * store with lesson data. SetUp wraps the project's documents, so gets and queries made through
 * the project are noted and then passed on or failed. The store helpers seed `documents` directly,
 * which keeps seeding out of the recorded calls. A test stores its data, opens a page and then
 * asks the recorder what was read.
 */
#pragma once
// A signed-in teacher with schedules, plans, a small catalogue and logs
// stored past the access policy; every query recorded, and queries of one
// collection failing on request.

#include "teacher_fixture.h"
#include "forwarding_documents.h"
#include "main/paths.h"

#include <QMutex>

namespace korvane::test {

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

// One mutex guards the failing suffix and both lists, so a test may inspect or change them while
// another thread reads documents.
class RecordingDocuments : public ForwardingDocuments {
public:
    using Spec = cloud::wire::QuerySpec;
    using ForwardingDocuments::ForwardingDocuments;

    // Queries of collections whose path ends with the text fail "unavailable".
    void failQueriesOf(const QString &suffix)
    {
        QMutexLocker lock(&mutex_);
        failing_ = suffix;
    }
    QList<Spec> queries()
    {
        QMutexLocker lock(&mutex_);
        return queries_;
    }
    QStringList gets()
    {
        QMutexLocker lock(&mutex_);
        return gets_;
    }
    void clear()
    {
        // Forgets the recorded calls but keeps the failing suffix, so a requested failure outlasts
        // a clear.
        QMutexLocker lock(&mutex_);
        queries_.clear();
        gets_.clear();
    }

    void get(const QString &path, cloud::backend::Callback<cloud::DocumentSnapshot> done) override
    {
        {
            // The lock ends with this block, before the inner call: a callback run inside that
            // call may read documents again, and a QMutex is not recursive.
            QMutexLocker lock(&mutex_);
            gets_.append(path);
        }
        inner_->get(path, std::move(done));
    }
    void query(const Spec &q, cloud::backend::Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        bool fail = false;
        {
            QMutexLocker lock(&mutex_);
            queries_.append(q);
            // The emptiness check is needed because every string ends with the empty one; without
            // it all queries would fail by default. The query is already recorded here, so a
            // failed one counts in queries() too.
            fail = !failing_.isEmpty() && q.collection.endsWith(failing_);
        }
        if (fail)
            return done(cloud::backend::Outcome<QList<cloud::DocumentSnapshot>>::failure(
                QStringLiteral("unavailable"), QStringLiteral("the service is unavailable")));
        inner_->query(q, std::move(done));
    }

private:
    QMutex mutex_;
    QString failing_;
    QList<Spec> queries_;
    QStringList gets_;
};

class LessonListsFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        recorder = std::make_shared<RecordingDocuments>(project().documents());
        project().useDocuments(recorder);
    }
    void TearDown() override
    {
        project().useDocuments(nullptr);
        TeacherFixture::TearDown();
    }

    // Local time on the full hour, midnight unless an hour is given: day(2026, 3, 2) is 2 March
    // 2026, 00:00.
    static QDateTime day(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
    static Value at(const QDateTime &when) { return cloud::Timestamp::fromDateTime(when).toValue(); }

    // The key is a lesson id, a hyphen and a part number: "L1-2" is part 2 of lesson L1.
    struct Part {
        QString key;
        QDateTime date;
        qint64 period;
    };
    // A schedule under the teacher, its parts and any further fields.
    void storeSchedule(const QString &id, const QString &type, const QString &termPlanId, const QList<Part> &parts,
                       ValueMap fields = {})
    {
        ValueMap lessons;
        for (const Part &p : parts)
            lessons.insert(p.key, ValueMap{{"date", at(p.date)}, {"period", p.period}});
        fields.insert("scheduleType", type);
        fields.insert("termPlanId", termPlanId);
        fields.insert("scheduled_lessons", lessons);
        // Schedules fall on timetable T1 unless the caller's fields name another one.
        if (!fields.contains("userTimetableId"))
            fields.insert("userTimetableId", "T1");
        documents->seed(paths::userSchedule(uid) + "/" + id, fields);
    }
    void storeOwnPlan(const QString &id, qint64 year, const QString &subject, const QString &grade,
                      const QList<std::pair<QString, QString>> &lessons)
    {
        // Each lesson gets a description made from its title and 2 required periods, but no unit
        // or materials, which decides the rows its details sheet can show.
        ValueList list;
        for (const auto &[lessonId, title] : lessons)
            list.append(ValueMap{{"id", lessonId}, {"title", title}, {"description", "About " + title},
                                 {"requiredPeriods", 2}});
        documents->seed(paths::userTermPlan(uid, id), ValueMap{{"name", "Own " + subject},
                                                                {"year", year},
                                                                {"term", 1},
                                                                {"subjectName", subject},
                                                                {"gradeName", grade},
                                                                {"lessons", list}});
    }
    void storeMasterPlan(const QString &id, qint64 year, qint64 term, const QString &subjectId, const QString &gradeId)
    {
        documents->seed("term_plans/" + id, ValueMap{{"name", "Plan " + id},
                                                     {"year", year},
                                                     {"term", term},
                                                     {"subjectId", subjectId},
                                                     {"gradeId", gradeId}});
    }
    void storeLog(const QString &dayKey, const QString &period, const ValueMap &entry)
    {
        documents->seed(paths::dailyLog(uid, dayKey), ValueMap{{"periods", ValueMap{{period, entry}}}});
    }

    // The "in" queries of the catalogue's lessons, by their number of ids.
    QList<qsizetype> lessonChunks()
    {
        // The exact comparison leaves out lessons kept below a term plan. Sizes come in query
        // order, one for each "in" filter: lists of 10 and 3 ids give 10, 3.
        QList<qsizetype> sizes;
        for (const auto &q : recorder->queries())
            if (q.collection == "lessons")
                for (const auto &f : q.filters)
                    if (f.op == "in")
                        sizes.append(f.value.list().size());
        return sizes;
    }

    std::shared_ptr<RecordingDocuments> recorder;
};

}  // namespace korvane::test
