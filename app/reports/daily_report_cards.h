#pragma once
// What the daily report's card of one period shows, and the preview's line of
// one period, worked out from a loaded day.

#include "reports/daily_report_state.h"

#include <QList>
#include <QPair>
#include <QString>

namespace korvane {

struct DailyReportActivityBox {
    QString heading;  // "1. " and the title, else the name, else "ක්රියාකාරකම 1"
    QString duration;
    QString description;
    bool operator==(const DailyReportActivityBox &) const = default;
};

struct DailyReportCardModel {
    int period = 0;
    QString periodText;
    bool isBreak = false;
    QString title;
    // "completed", "incomplete", "break", "unlogged", or another stored status.
    QString status;
    // The cell's subject above the title, when it is not empty and not the title.
    QString subjectLine;
    QString grade;
    // Label and text of each detail row under the first divider.
    QList<QPair<QString, QString>> details;
    // The own lesson plan's rows; shown under "පාඩම් සැලසුම" when hasOwnPlan.
    bool hasOwnPlan = false;
    QList<QPair<QString, QString>> planRows;
    QList<DailyReportActivityBox> activities;

    // What the period log is opened with from this card.
    std::optional<DisplayLesson> displayLesson;
    std::optional<TimetableEntry> cell;
    std::optional<QString> termPlanId;

    bool tappable() const { return !isBreak; }
    bool showsNote() const { return status == QLatin1String("unlogged"); }
};

DailyReportCardModel dailyReportCard(const DailyReportDay &day, const QString &weekday, int period);

// The preview's line of one period.
enum class PreviewMark { Break, Logged, Scheduled, NotScheduled, Class };
struct PreviewLine {
    QString title;     // "Period 4", or "Period 4 - Break"
    QString subtitle;  // empty for a break
    PreviewMark mark = PreviewMark::NotScheduled;
    bool operator==(const PreviewLine &) const = default;
};
PreviewLine previewLine(const DailyReportDay &day, const QString &weekday, int period);
// Notes as the preview shows them: "Logged" when empty, 30 UTF-16 units then "..." when longer.
QString previewNotes(const QString &notes);

}  // namespace korvane
