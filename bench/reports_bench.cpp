// The PDF reports. The browser road of the full timetable against the same
// browser, arguments and final HTML started from a shell script; the direct
// road of the timetable and of a 30-period daily report with the fonts
// cached; the HTML of a 200-record leave register.

#include "services/assets.h"
#include "bench_loop.h"
#include "reports/daily_report_pdf.h"
#include "reports/leave_register_report.h"
#include "reports/pdf_conversion.h"
#include "reports/pdf_fallback.h"
#include "reports/pdf_generator.h"
#include "reports/timetable_report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

using namespace korvane;

const QString kBrowser = QStringLiteral("/usr/bin/chromium");

// The entries are keyed by day name and slot number, as in "Monday-3", and the times by the slot
// number alone. Both keys are text, so a number must go through QString::number first.
struct Week {
    Timetable timetable;
    QHash<QString, TimetableEntry> entries;
    QMap<QString, QString> times;
};

// Six days of `slotCount` slots, every teaching cell filled, one break.
Week week(int slotCount)
{
    Week w;
    w.timetable.name = QStringLiteral("Grade 10 ගණිතය");
    w.timetable.periodsPerDay = slotCount;
    w.timetable.schoolDays = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    w.timetable.breakPeriods = {"5"};
    for (int n = 1; n <= slotCount; ++n) {
        // One arg call fills both markers: slot 1 becomes "7:00 AM - 7:40 AM".
        w.times.insert(QString::number(n), QStringLiteral("%1:00 AM - %1:40 AM").arg(6 + n));
        // An entry is stored for all days in each slot, the break slot 5 included, so 8 slots give
        // 48 entries and 12 give 72.
        for (const QString &day : w.timetable.schoolDays) {
            TimetableEntry e;
            e.day = day;
            e.periodNumber = QString::number(n);
            e.subject = n % 2 ? QStringLiteral("ගණිතය") : QStringLiteral("Science & Technology");
            e.grade = QStringLiteral("10-A");
            w.entries.insert(day + "-" + e.periodNumber, e);
        }
    }
    return w;
}

void BM_TimetableBrowserRoad(benchmark::State &state)
{
    if (!QFileInfo(kBrowser).isFile()) {
        state.SkipWithError("no chromium");
        return;
    }
    const Week w = week(8);
    for (auto _ : state) {
        // The HTML is built inside the generator call from the raw week, so that work is timed
        // here, while the shell script below gets its HTML ready-made.
        const QByteArray pdf = bench::run(PdfGenerator::generateFullTimetablePdf(w.timetable, w.entries, w.times));
        if (!pdf.startsWith("%PDF-"))
            state.SkipWithError("no PDF");
    }
}
// Each of the 11 repetitions times a single conversion, which gives a spread instead of one long
// average. Real time is used because the browser works in its own process, and the CPU time of
// this one would leave it out.
BENCHMARK(BM_TimetableBrowserRoad)->Iterations(1)->Repetitions(11)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same work by hand: a folder with a profile, the final HTML copied in,
// the browser with the generator's arguments, the PDF read, the folder removed.
void BM_TimetableShellScript(benchmark::State &state)
{
    if (!QFileInfo(kBrowser).isFile()) {
        state.SkipWithError("no chromium");
        return;
    }
    // Holds the script and the final HTML for all iterations and is removed when the function
    // returns; the script makes its own work folder for every run.
    QTemporaryDir dir;
    const Week w = week(8);
    QString html = pdf::timetableHtml(w.timetable, pdf::timetableRows(w.timetable, w.entries, w.times));
    html.remove(QChar(0xFEFF));
    // The HTML is finished and its font embedded before the loop, so only the file handling and
    // the browser are timed.
    html = bench::run(pdf::embedFont(html));
    QFile htmlFile(dir.filePath("final.html"));
    htmlFile.open(QIODevice::WriteOnly);
    htmlFile.write(html.toUtf8());
    // Closing writes out what is still buffered; the script copies this file by name and would
    // otherwise find it short.
    htmlFile.close();

    // The script learns its folder only when mktemp runs, so the arguments are built with a marker
    // path that is then swapped for the shell variable: "/SENTINEL/report.pdf" becomes
    // "$d/report.pdf".
    const QString sentinel = QStringLiteral("/SENTINEL");
    QStringList quoted;
    for (QString a :
         pdf::browserArguments(sentinel + "/browser_profile", sentinel + "/report.pdf", sentinel + "/report.html")) {
        a.replace("file://" + sentinel, "file://$d").replace(sentinel, "$d");
        // Double quotes let the shell expand $d and still keep each argument as one word.
        quoted << "\"" + a + "\"";
    }
    const QString script = dir.filePath("convert.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // With set -e a failing browser ends the script with an error, and cat does the same when no
    // PDF was written, so the exit code tested below covers both. The two-argument arg fills both
    // markers in one pass, so a percent sign in the browser's arguments is not taken for a marker.
    f.write(QStringLiteral("#!/bin/sh\nset -e\nd=$(mktemp -d \"${TMPDIR:-/tmp}/zvk_sh_XXXXXX\")\n"
                           "mkdir \"$d/browser_profile\"\ncp \"$1\" \"$d/report.html\"\n%1 %2 2>/dev/null\n"
                           "cat \"$d/report.pdf\" > /dev/null\nrm -rf \"$d\"\n")
                .arg(kBrowser, quoted.join(' '))
                .toUtf8());
    f.close();
    for (auto _ : state) {
        // execute waits for the script to end. A shell that cannot start or crashes gives a
        // negative value, which this test also catches.
        if (QProcess::execute(QStringLiteral("/bin/sh"), {script, htmlFile.fileName()}) != 0)
            state.SkipWithError("the script failed");
    }
}
BENCHMARK(BM_TimetableShellScript)->Iterations(1)->Repetitions(11)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TimetableFallback(benchmark::State &state)
{
    const Week w = week(12);
    const auto rows = pdf::timetableRows(w.timetable, w.entries, w.times);
    // The fonts are loaded before the loop so that the first iteration does not pay for them.
    bench::run(pdf::loadFonts());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::run(pdf::timetableFallback(w.timetable, rows)));
}
BENCHMARK(BM_TimetableFallback)->Unit(benchmark::kMillisecond);

// A day of 30 periods: lessons, cells, logs with all three lines, breaks.
pdf::DailyReportArguments longDay()
{
    pdf::DailyReportArguments a;
    // This date is a Friday, and the entry keys below begin with "Friday-"; a change of date needs
    // the matching day name there.
    a.date = QDateTime(QDate(2025, 3, 14), QTime(0, 0));
    a.timetable.name = QStringLiteral("Main");
    a.timetable.breakPeriods = {"5", "10", "20"};
    for (int p = 1; p <= 30; ++p) {
        const QString t = QString::number(p);
        a.periods.append(p);
        a.times.insert(t, QStringLiteral("7:50 AM - 8:30 AM"));
        TimetableEntry e;
        e.subject = QStringLiteral("ගණිතය");
        e.grade = QStringLiteral("10-A");
        a.entries.insert("Friday-" + t, e);
        // Every third period has a planned lesson, ten in all, so the report has periods with and
        // without one.
        if (p % 3 == 0) {
            ScheduledPeriodInfo info;
            info.displayLesson.lesson.title = QStringLiteral("භාග එකතු කිරීම");
            info.displayLesson.lesson.unit = QStringLiteral("Unit 4");
            a.lessons.insert(p, info);
        }
        DailyLogEntry log;
        log.status = QStringLiteral("completed");
        log.teacherActivities = QStringLiteral("Explained with examples on the board");
        log.assignment = QStringLiteral("Exercise 4.2, questions 1 to 10");
        log.notes = QStringLiteral("Most students followed; revisit with group 3");
        a.logs.insert(t, log);
    }
    return a;
}

void BM_DailyReportFallback(benchmark::State &state)
{
    // The report's values are worked out once, so the loop times only the making of the PDF from
    // them.
    const auto values = pdf::dailyReportValues(longDay());
    bench::run(pdf::loadFonts());
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::run(pdf::dailyReportFallback(values)));
}
BENCHMARK(BM_DailyReportFallback)->Unit(benchmark::kMillisecond);

void BM_LeaveRegisterHtml(benchmark::State &state)
{
    QList<LeaveRecord> records;
    const QStringList kinds = {"Casual", "Medical", "Duty", "Half-pay", "No-pay"};
    for (int i = 0; i < 200; ++i) {
        LeaveRecord r;
        // Steps of 7 through five kinds visit them in the order 0, 2, 4, 1, 3, so each kind gets
        // 40 of the 200 records.
        r.leaveType = kinds[(i * 7) % kinds.size()];
        // 37 and 365 share no factor, so the 200 start dates all differ and come out of order:
        // record 9 starts on 30 November, record 10 on 6 January.
        r.leaveDateFrom = QDateTime(QDate(2025, 1, 1).addDays((i * 37) % 365), QTime(0, 0));
        r.leaveDateTo = r.leaveDateFrom.addDays(1);
        r.leaveDays = 1 + i % 3;
        // The ampersand and angle brackets are characters that have a meaning of their own in
        // HTML.
        r.leaveReason = QStringLiteral("Family matter & <travel> %1").arg(i);
        records.append(r);
    }
    // Taken once, so every iteration is given the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (auto _ : state)
        benchmark::DoNotOptimize(pdf::leaveRegisterHtml(pdf::leaveRegisterValues(records, "Nimal Perera", 2025), now));
}
BENCHMARK(BM_LeaveRegisterHtml)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    // Qt's font handling needs a QGuiApplication, so it is made before any benchmark runs.
    QGuiApplication app(argc, argv);
    // The folder comes from a macro set by the build. It must be set before the benchmarks run, as
    // they load fonts.
    assets::setFolder(QStringLiteral(KORVANE_BENCH_ASSETS));
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
