// Reading and checking a bulk upload file of 2,000 Sinhala lesson rows (no
// writes) against the raw read of the same bytes: UTF-8 decoding and a split
// into lines.
#include "planning/bulk_upload_rows.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

using namespace korvane::planning;

namespace {

QByteArray sinhalaFile(int rows)
{
    // The text starts with a byte order mark and the header from bulkHeader(), and its lines end
    // in CRLF, so the reader meets these marks as well as the Sinhala text.
    QString text = QChar(0xFEFF) + bulkHeader().join(QLatin1Char(',')) + QStringLiteral("\r\n");
    // Each arg call fills the lowest marker left, so the calls must stay in marker order. Row 7
    // gets 7, 2, 7 and 4, with "7.1" built from the row number. The quoted fields hold a comma and
    // doubled quotes, so cutting the line at commas would give wrong columns.
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("සිංහල,%1,%2,%3,\"භාෂාව, සාහිත්‍යය හා ව්‍යාකරණ\",%3.1,ප්‍රධාන පාඩම "
                               "%1,"
                               "\"උප පාඩම \"\"%3\"\" - කවි කියවීම\",%4\r\n")
                    .arg(6 + i % 6)
                    .arg(1 + i % 3)
                    .arg(i)
                    .arg(1 + i % 4);
    return text.toUtf8();
}

void BM_ReadAndCheckBulkFile(benchmark::State &state)
{
    const QByteArray bytes = sinhalaFile(2000);
    for (auto _ : state) {
        const BulkRows rows = checkBulkRows(decodeBulkFile(bytes));
        QList<korvane::UserLesson> lessons;
        lessons.reserve(rows.rows.size());
        for (const BulkRow &row : rows.rows) {
            // The document of each row is built only to be timed; DoNotOptimize keeps the compiler
            // from dropping the unused result.
            benchmark::DoNotOptimize(row.document());
            lessons.append(lessonFromBulkRow(row, 1700000000000));
        }
        benchmark::DoNotOptimize(lessons);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadAndCheckBulkFile)->Unit(benchmark::kMillisecond);

void BM_RawReadOfTheSameBytes(benchmark::State &state)
{
    const QByteArray bytes = sinhalaFile(2000);
    // This split leaves the carriage returns and quotes in the lines, so it is a floor for reading
    // the bytes and not an equal result.
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(bytes).split(QLatin1Char('\n')));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RawReadOfTheSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
