#pragma once
// The year calendar's month view: one month of the selected year at a time,
// weeks beginning on Sunday, each day drawn from its cell (colour, term dot,
// leave or vacation marker, event dots).

#include "calendar/year_calendar_model.h"

#include <QWidget>

#include <optional>

namespace korvane {

class YearCalendarView : public QWidget {
    Q_OBJECT
public:
    explicit YearCalendarView(QWidget *parent = nullptr);

    // The year's cells, 1 January first.
    void setCells(int year, std::vector<DayCell> cells);
    void setFocusedDay(DayNumber day);
    DayNumber focusedDay() const { return focused_; }
    void setSelectedDay(std::optional<DayNumber> day);
    std::optional<DayNumber> selectedDay() const { return selected_; }
    void setToday(DayNumber day);

    int shownMonth() const;
    void showPreviousMonth();
    void showNextMonth();

    // Where a day of the shown page is drawn (empty when it is not on the page).
    QRect rectOfDay(DayNumber day) const;
    QString monthTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A day of the year was tapped; the view has already moved its focus to it.
    void dayTapped(DayNumber day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    DayNumber firstShownDay() const;
    int weeksShown() const;
    QRect gridRect() const;
    QRect cellRect(int index) const;
    QRect arrowRect(bool next) const;
    const DayCell *cellOf(DayNumber day) const;
    void paintDay(QPainter &p, const QRect &r, DayNumber day) const;

    int year_ = 0;
    std::vector<DayCell> cells_;
    DayNumber focused_ = 0;
    DayNumber today_ = 0;
    std::optional<DayNumber> selected_;
};

}  // namespace korvane
