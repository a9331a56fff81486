#pragma once
// One saved schedule: its lesson parts by date and period, a details sheet
// per part and the print of the term-plan schedule report.

#include "scheduling/schedule_detail_state.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

class QToolButton;

namespace korvane::scheduling {

// The details of one scheduled part: its lesson's plan texts.
class LessonDetailsSheet : public toolkit::BottomSheet {
    Q_OBJECT
public:
    LessonDetailsSheet(const QString &title, const std::optional<Lesson> &lesson, const QString &partNumber,
                       const ScheduleEntry &entry, const std::optional<UserLesson> &planLesson,
                       QWidget *parent = nullptr);
    // The labels of the rows, in order.
    QStringList rowLabels() const { return rows_; }

private:
    void detailRow(const QString &label, const QString &value);
    QStringList rows_;
    class QVBoxLayout *column_;
};

class ScheduleDetailPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit ScheduleDetailPage(UserSchedule schedule, QWidget *parent = nullptr);

    const ScheduleDetailState &state() const { return state_; }
    bool loading() const { return loading_; }
    bool printing() const { return printing_; }
    QToolButton *printAction() const { return printAction_; }

    void printSchedule();
    // Opens the details sheet of the ordered part at the index.
    void showLessonDetails(int index);

private:
    QCoro::Task<> fetchAllDetails();
    QCoro::Task<> print();
    void rebuild();
    void refreshActions();
    std::optional<QString> lessonTitle(const QString &lessonId) const;

    ScheduleDetailState state_;
    bool loading_ = true;
    bool printing_ = false;
    QToolButton *printAction_;
    QWidget *printSpinner_;
};

}  // namespace korvane::scheduling
