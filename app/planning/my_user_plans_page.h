/*
 * Keeps a live query's latest documents or its error next to the user id, and holds the plan
 * groups derived from those documents and the filters. Tabs, choosers and buttons are built once
 * as members and handed out through getters as raw pointers. The plan actions are coroutines, so a
 * caller gets a task back before the work has finished.
 */
#pragma once
// The teacher's own term plans in three tabs: her plans (live, filtered by
// academic year and timetable, grouped by year, subject and grade), the term
// plan bank, and how to send plans for the shared catalogue.

#include "cloud/firestore.h"
#include "main/records/plan_records.h"
#include "planning/term_plan_list.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QSet>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace korvane {

class TermPlanFilters;

namespace toolkit {
class DropDown;
}

class MyUserPlansPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit MyUserPlansPage(QWidget *parent = nullptr);

    TermPlanFilters *filters() const { return filters_; }
    QTabBar *tabBar() const { return tabBar_; }
    int currentTab() const;
    void setCurrentTab(int index);
    QToolButton *uploadButton() const { return upload_; }
    QToolButton *createButton() const { return create_; }
    toolkit::DropDown *calendarChooser() const { return calendarChooser_; }
    QLabel *yearText() const { return yearText_; }
    toolkit::DropDown *timetableChooser() const { return timetableChooser_; }
    // The groups shown, as built from the last documents and filters.
    const QList<PlanGroup> &groups() const { return groups_; }
    // An answer that holds no plans still counts as an answer: docs_ then contains an empty list
    // and this returns false. Without a user id it is false too, because there is nothing to wait
    // for.
    bool waiting() const { return !docs_ && !listenError_ && uid_.has_value(); }

    // The id is taken by value so that it lives in the coroutine frame across suspensions,
    // whatever happens to the caller's string.
    QCoro::Task<> deletePlan(QString planId);
    QCoro::Task<> scheduleThisManualPlan(UserTermPlan plan);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupStream();
    void handleTabChange(int index);
    void rebuildPlansTab();
    void showPlansContent(QWidget *content);
    void refreshFilterBar();
    QWidget *buildGroupCard(const PlanGroup &group);
    QWidget *buildPlanRow(const UserTermPlan &plan);
    QWidget *buildUploadTermPlansTab();
    void openEditor(std::optional<UserTermPlan> plan);
    void openBulkUpload();
    void placeUploadButton();

    std::optional<QString> uid_;
    // Unlike the widget pointers below, this one has no default value, so the constructor has to
    // set it before filters() is used.
    TermPlanFilters *filters_;
    cloud::ListenerRegistration listener_;
    // Empty optional means nothing has arrived yet, which is different from a present list with no
    // documents.
    std::optional<QList<cloud::DocumentSnapshot>> docs_;
    std::optional<QString> listenError_;
    QList<PlanGroup> groups_;
    QSet<QString> expanded_;

    QTabBar *tabBar_ = nullptr;
    QStackedWidget *tabs_ = nullptr;
    QWidget *plansTab_ = nullptr;
    QWidget *bankTab_ = nullptr;
    QVBoxLayout *plansLayout_ = nullptr;
    QWidget *plansContent_ = nullptr;
    QWidget *listPage_ = nullptr;
    QWidget *filterBar_ = nullptr;
    toolkit::DropDown *calendarChooser_ = nullptr;
    QLabel *yearText_ = nullptr;
    toolkit::DropDown *timetableChooser_ = nullptr;
    QScrollArea *groupsArea_ = nullptr;
    QToolButton *upload_ = nullptr;
    QToolButton *create_ = nullptr;
};

}  // namespace korvane
