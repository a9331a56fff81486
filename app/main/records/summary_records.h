#pragma once
// The teaching summary's rows, built by its screen and printed by its report
// (in memory only).

#include <QMap>
#include <QString>

namespace korvane {

// One grade of a subject: periods a week, the yearly estimate (weekly times
// the working weeks of the year, rounded) and the periods of each term by
// term name (every term of the year's calendar, 0 when none).
struct GradeSummary {
    qint64 weekly = 0;
    qint64 yearlyEst = 0;
    QMap<QString, qint64> terms;
    bool operator==(const GradeSummary &) const = default;
};

// One subject's row: its grades by label, in the order of the labels.
struct SubjectSummary {
    QString subjectName;
    QMap<QString, GradeSummary> grades;
    bool operator==(const SubjectSummary &) const = default;
};

}  // namespace korvane
