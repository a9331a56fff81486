#pragma once
// The teaching summary report: the year's working days and weeks, the
// period totals, and one row per subject and grade with its terms.

#include "main/records/summary_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QStringList>

namespace korvane::pdf {

struct TeachingSummaryArguments {
    int year = 0;
    int workingDays = 0;
    int weeklyTotal = 0;
    int yearlyTotal = 0;
    QList<SubjectSummary> subjects;
    QStringList termNames;
    double weeksPerYear = 0;
};

struct SummaryRowValues {
    QString subject;
    QString grade;
    QString weekly;
    QStringList terms;  // one per term name, 0 when the grade has none
    QString yearly;
    bool operator==(const SummaryRowValues &) const = default;
};

struct TeachingSummaryValues {
    QString year;
    QString workingDays;       // with " days"
    QString weeks;             // one decimal
    QString weekly;            // with " periods"
    QString yearly;            // with " periods"
    QStringList termHeadings;  // the first "Term " as "T"
    QList<SummaryRowValues> rows;
};

TeachingSummaryValues teachingSummaryValues(const TeachingSummaryArguments &args);

QString teachingSummaryHtml(const TeachingSummaryValues &values);

inline constexpr PageFormat kTeachingSummaryPage{true, 50.4, 50.4, 50.4, 86.4};
void layoutTeachingSummary(Document &document, const TeachingSummaryValues &values);
QCoro::Task<QByteArray> teachingSummaryFallback(TeachingSummaryValues values);

}  // namespace korvane::pdf
