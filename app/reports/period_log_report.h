#pragma once
// The period log report: who taught the period and when, its class details,
// the lesson's plan and what was done, with two signature lines.

#include "main/records/plan_records.h"
#include "reports/pdf_document.h"

#include <QCoroTask>
#include <QDateTime>

#include <optional>

namespace korvane::pdf {

struct PeriodLogArguments {
    QString competencyLevel;
    QString competency;
    QDateTime date;
    QString gradeName;
    std::optional<Lesson> lesson;
    DailyLogEntry log;
    QString periodNumber;
    QString subjectName;
    QString termName;
    QString timeText;
    std::optional<UserProfile> profile;
};

// A label and its text.
struct LabelledText {
    QString label;
    QString value;
    bool operator==(const LabelledText &) const = default;
};

// The plan's texts; the labels of the outcomes and of the approach differ
// between the two roads, so each is kept by what it is.
struct PeriodLogPlan {
    std::optional<QString> cognitive, affective, psychomotor;  // present ones only
    QList<LabelledText> rows;                                  // techniques, materials
    std::optional<QString> approach;
    QList<LabelledText> blocks;  // teacher and student activities, evaluation, homework
    bool hasOutcomes() const { return cognitive || affective || psychomotor; }
};

struct PeriodLogValues {
    QString teacher;
    QString date;
    QString period;  // "කාලච්ඡේදය: " n " (" time ")"
    QString status;  // upper case
    QList<LabelledText> classRows;
    std::optional<PeriodLogPlan> plan;  // only with a lesson
    // Teacher and student activities, notes, assignment, summary ("-" when
    // empty); the observer notes' label differs between the roads.
    QList<LabelledText> actual;
    QString observerNotes;
};

PeriodLogValues periodLogValues(const PeriodLogArguments &args);

QString periodLogHtml(const PeriodLogValues &values);

inline constexpr PageFormat kPeriodLogPage{false, 36, 36, 36, 57.6};
void layoutPeriodLog(Document &document, const PeriodLogValues &values);
QCoro::Task<QByteArray> periodLogFallback(PeriodLogValues values);

}  // namespace korvane::pdf
