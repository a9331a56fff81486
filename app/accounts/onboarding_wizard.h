#pragma once
// Leads a new teacher through her profile, a first timetable and a first
// academic calendar, then hands over to the dashboard.

#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

namespace korvane {

class OnboardingWizard : public toolkit::Screen {
    Q_OBJECT
public:
    explicit OnboardingWizard(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    int currentStep() const { return step_; }
    bool profileDone() const { return profileDone_; }
    bool timetableDone() const { return timetableDone_; }
    bool calendarDone() const { return calendarDone_; }

    QCoro::Task<> checkOnboardingStatus();
    QCoro::Task<> completeOnboarding();
    // What the current step's buttons run.
    QCoro::Task<> continueStep();
    void goBack();

private:
    void rebuild();
    QWidget *buildStep(int index);

    std::optional<QString> uid_;
    int step_ = 0;
    bool profileDone_ = false;
    bool timetableDone_ = false;
    bool calendarDone_ = false;
    bool loading_ = true;
};

}  // namespace korvane
