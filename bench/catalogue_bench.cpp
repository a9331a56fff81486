// The lesson load of a catalogue term plan of 90 lessons (three chunks of 30
// ids, converted and put back in the plan's order) against the raw read of
// the same 90 documents: the same three queries unconverted, and one read per id.

#include "bench_loop.h"
#include "main/in_query.h"
#include "bench_session.h"
#include "cloud/firestore.h"
#include "planning/catalogue_loads.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;
using bench::run;

constexpr int kLessons = 90;

// Stores the lessons once and keeps their ids in plan order for the three benchmarks.
struct Project {
    Project()
    {
        QList<cloud::wire::Write> writes;
        for (int i = 0; i < kLessons; ++i) {
            // Padding to three digits makes the text order equal the number order: lesson-007
            // sorts before lesson-010. The plan's order, from lesson-089 down to lesson-000, is
            // thus the exact reverse of the order by id.
            const QString id = QStringLiteral("lesson-%1").arg(i, 3, 10, QLatin1Char('0'));
            ids.prepend(id);  // the plan's order is not the store's
            // Three lessons share a unit. For i = 7 that gives unit 3 (7 / 3 + 1), 2 required
            // periods (1 + 7 % 3) and competency level m6_c3_2.
            cloud::ValueMap lesson{{"title", QStringLiteral("සංඛ්‍යා රටා - පාඩම %1").arg(i)},
                                   {"unit", QStringLiteral("ඒකකය %1: සංඛ්‍යා රටා").arg(i / 3 + 1)},
                                   {"description", QStringLiteral("සංඛ්‍යා රටා පිළිබඳ මූලික සංකල්ප හඳුනා ගනී.")},
                                   {"requiredPeriods", qint64(1 + i % 3)},
                                   {"competencyLevelId", QStringLiteral("m6_c%1_%2").arg(i / 3 + 1).arg(i % 3 + 1)}};
            // Eleven more text fields fill each document, so that decoding and conversion handle a
            // lesson with many fields.
            for (const char *key : {"learningOutcomesCognitive", "learningOutcomesAffective",
                                    "learningOutcomesPsychomotor", "teachingTechniques", "teachingMaterials",
                                    "plannedApproach", "plannedTeacherActivities", "plannedStudentActivities",
                                    "plannedSummary", "plannedEvaluation", "plannedHomework"})
                lesson.insert(QString::fromLatin1(key),
                              QStringLiteral("කණ්ඩායම්ව ක්‍රියාකාරකම් පත්‍රිකාව සම්පූර්ණ කර ප්‍රතිඵල ඉදිරිපත් කරයි."));
            writes.append({cloud::wire::Write::Kind::Set, QStringLiteral("lessons/") + id, lesson});
        }
        // The catalogue is shared: written past the access policy.
        teacher.project.seed(writes);
        // Checks the last lesson written, lesson-089, as a sample. The result is kept in a flag
        // because a constructor has no benchmark state to report an error to.
        seeded = teacher.project.stored(QStringLiteral("lessons/") + ids.first()).exists;
    }
    // Constructed before the constructor's body runs, so the project is open when the body seeds
    // it.
    bench::SignedInTeacher teacher;
    QStringList ids;
    bool seeded = false;
};

Project &project()
{
    // Built on the first call by whichever benchmark runs first, then reused, so a filtered run
    // still gets its data.
    static Project p;
    return p;
}

void BM_LessonLoadOfA90LessonPlan(benchmark::State &state)
{
    Project &p = project();
    for (auto _ : state) {
        const QList<Lesson> lessons = run(catalogue::fetchLessons(p.ids));
        // Comparing the first id also checks the order: a result left in id order would start with
        // lesson-000 instead of lesson-089. The size check catches a lost chunk.
        if (!p.seeded || lessons.size() != kLessons || lessons.first().id != p.ids.first())
            state.SkipWithError("the plan's lessons did not load");
    }
}
BENCHMARK(BM_LessonLoadOfA90LessonPlan)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RawReadInTheSameChunks(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    for (auto _ : state)
        for (qsizetype start = 0; start < p.ids.size(); start += kMaxInQueryIds) {
            // With 90 ids and a limit of 30 the chunks start at 0, 30 and 60; mid() shortens the
            // last one if the count is no multiple. Each query finishes before the next starts,
            // and the documents are neither converted nor reordered.
            cloud::ValueList chunk;
            for (const QString &id : p.ids.mid(start, kMaxInQueryIds))
                chunk.append(id);
            benchmark::DoNotOptimize(run(db.collection("lessons").whereDocumentId("in", chunk).get()));
        }
}
BENCHMARK(BM_RawReadInTheSameChunks)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RawReadOneById(benchmark::State &state)
{
    Project &p = project();
    auto &db = cloud::Firestore::instance();
    // Ninety reads, each waited for before the next, so the time adds up ninety round trips.
    for (auto _ : state)
        for (const QString &id : p.ids)
            benchmark::DoNotOptimize(run(db.collection("lessons").doc(id).get()));
}
BENCHMARK(BM_RawReadOneById)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char **argv)
{
    // Qt's event loop needs an application object, so it is made before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
