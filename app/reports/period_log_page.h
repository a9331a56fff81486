#pragma once
// The log of one taught period: what is known about the period in cards, the
// status and six texts of the teacher's follow-up, saved into the day's
// daily_logs document; print, the lesson's plan, its activities and an AI plan.

#include "reports/period_log_state.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QMap>

class QAbstractButton;
class QButtonGroup;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korvane {

namespace toolkit {
class TextArea;
}

class PeriodLogPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit PeriodLogPage(PeriodLogInputs inputs, QWidget *parent = nullptr);

    PeriodLogState *state() const { return state_; }
    // The form as it stands on screen.
    PeriodLogForm form() const;
    void setForm(const PeriodLogForm &form);
    // The six inputs by entry key (teacherActivities, studentActivities, summary, notes, assignment, observerNotes).
    toolkit::TextArea *input(const QString &key) const { return inputs_.value(key); }
    QAbstractButton *statusButton(const QString &status) const;

    QToolButton *printAction() const { return printAction_; }
    QToolButton *lessonPlanAction() const { return lessonPlanAction_; }
    QToolButton *activitiesAction() const { return activitiesAction_; }
    QToolButton *aiAction() const { return aiAction_; }
    QToolButton *saveAction() const { return saveAction_; }

    void saveLog();
    void printLog();
    void handleLessonPlanTap();
    void openActivities();
    void generateAiLessonPlan();

private:
    QCoro::Task<> saveTask();
    QCoro::Task<> lessonPlanTask();
    QCoro::Task<> activitiesTask();
    QCoro::Task<> aiTask();
    void rebuild();
    void refreshActions();
    QWidget *buildInfoCard(const QString &title, const QString &body, toolkit::Icon icon);
    QWidget *buildForm();

    PeriodLogState *state_;
    QStackedWidget *stack_ = nullptr;
    QWidget *cardsArea_ = nullptr;
    QVBoxLayout *cards_ = nullptr;
    QWidget *form_ = nullptr;
    QButtonGroup *statusGroup_ = nullptr;
    QMap<QString, toolkit::TextArea *> inputs_;
    QString status_ = QStringLiteral("incomplete");
    QToolButton *printAction_ = nullptr;
    QWidget *printSpinner_ = nullptr;
    QToolButton *lessonPlanAction_ = nullptr;
    QToolButton *activitiesAction_ = nullptr;
    QToolButton *aiAction_ = nullptr;
    QToolButton *saveAction_ = nullptr;
};

}  // namespace korvane
