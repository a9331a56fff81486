#pragma once
// The teacher's saved schedules grouped by timetable, with three filters, the
// previous-year switch and the count of scheduled lesson parts.

#include "scheduling/my_schedules_list_state.h"
#include "toolkit/navigator.h"

#include <QDate>

class QPushButton;
class QVBoxLayout;

namespace korvane::scheduling {

class MySchedulesListPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit MySchedulesListPage(int currentYear = QDate::currentDate().year(), QWidget *parent = nullptr);

    MySchedulesListState &state() { return state_; }
    bool loading() const { return loading_; }
    bool filtersExpanded() const { return filtersExpanded_; }
    bool reportExpanded() const { return reportExpanded_; }

    void togglePreviousYear();
    void toggleFilters();
    void toggleReport();
    void chooseTimetable(const QString &value);
    void chooseSubject(const QString &value);
    void chooseGrade(const QString &value);

private:
    QCoro::Task<> loadAllData();
    void rebuild();
    void rebuildLater();
    QWidget *buildFilters();
    QWidget *buildLessonReportCard();
    QWidget *buildScheduleCard(const UserSchedule &schedule);
    // Subject and grade choices: "All" first, the rest by label.
    static QList<QPair<QString, QString>> sortedChoices(const QStringList &options);

    MySchedulesListState state_;
    bool loading_ = true;
    bool filtersExpanded_ = false;
    bool reportExpanded_ = false;
    bool rebuildQueued_ = false;
};

}  // namespace korvane::scheduling
