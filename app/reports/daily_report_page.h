#pragma once
// One day of the default timetable, period by period: breaks, scheduled
// lesson parts, the classes of the grid, the logs with their notes, the own
// lesson plans and saved activities of the day's lessons, and leave on the
// day. A card opens the period's log; the day prints as a PDF.

#include "reports/daily_report_cards.h"
#include "reports/daily_report_state.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace korvane {

// The card of one period; taps reach onTap (break cards have none).
class DailyReportCard : public QFrame {
    Q_OBJECT
public:
    explicit DailyReportCard(DailyReportCardModel model, QWidget *parent = nullptr);
    const DailyReportCardModel &model() const { return model_; }
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DailyReportCardModel model_;
};

class DailyReportPage : public toolkit::Screen {
    Q_OBJECT
public:
    DailyReportPage(std::optional<UserProfile> userProfile = std::nullopt,
                    std::optional<QDate> initialDate = std::nullopt, QWidget *parent = nullptr);

    DailyReportState *state() const { return state_; }
    QList<DailyReportCard *> cards() const;
    // The body's text when it shows no list ("" otherwise).
    QString bodyMessage() const;
    QString dateText() const;
    // The leave badge's text ("" when hidden).
    QString leaveBadge() const;

    QToolButton *printAction() const { return printAction_; }
    QToolButton *pickAction() const { return pickAction_; }
    QToolButton *backArrow() const { return back_; }
    QToolButton *forwardArrow() const { return forward_; }

    void previousDay();
    void nextDay();
    void pickDate();
    void printDailyReport();
    // Opens the period log of the card; the day loads again when it closes.
    void openPeriod(const DailyReportCardModel &card);

private:
    QCoro::Task<> pickDateTask();
    QCoro::Task<> periodTask(DailyReportCardModel card);
    void start(QCoro::Task<> (DailyReportState::*step)());
    void rebuild();
    void refreshBar();

    DailyReportState *state_;
    QToolButton *printAction_ = nullptr;
    QWidget *printSpinner_ = nullptr;
    QToolButton *pickAction_ = nullptr;
    QToolButton *back_ = nullptr;
    QToolButton *forward_ = nullptr;
    QPushButton *date_ = nullptr;
    QLabel *badge_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QLabel *message_ = nullptr;
    QScrollArea *list_ = nullptr;
};

}  // namespace korvane
