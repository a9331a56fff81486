#pragma once
// A compact, read-only list of one day's periods in English, for the year
// calendar's day sheet: a break, a log's notes, a scheduled part or the
// class of the grid, one line each. Loaded once, when it is made.

#include "reports/daily_report_cards.h"

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace korvane {

class DailyReportPreview : public QWidget {
    Q_OBJECT
public:
    DailyReportPreview(QDate date, std::optional<QString> timetableId, QWidget *parent = nullptr);

    bool loading() const { return loading_; }
    const DailyReportDay &day() const { return day_; }
    // The shown lines, or the one message ("No timetable configured", "Not a school day").
    QList<PreviewLine> lines() const { return lines_; }
    QString message() const;
    QScrollArea *list() const { return list_; }

signals:
    void loaded();

private:
    QCoro::Task<> loadPreviewData();
    void rebuild();

    QDate date_;
    std::optional<QString> timetableId_;
    std::optional<QString> uid_;
    bool loading_ = true;
    DailyReportDay day_;
    QList<PreviewLine> lines_;
    QStackedWidget *stack_;
    QLabel *messageIcon_;
    QLabel *message_;
    QScrollArea *list_;
};

}  // namespace korvane
