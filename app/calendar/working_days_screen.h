#pragma once
// What the working-days list and summary screens share: their state, the load
// started when the screen opens, and a rebuild after every change of the state.

#include "calendar/working_days_state.h"
#include "main/signed_in_user.h"
#include "toolkit/navigator.h"

namespace korvane {

class WorkingDaysScreen : public toolkit::Screen {
    Q_OBJECT
public:
    WorkingDaysState *state() const { return state_; }

protected:
    WorkingDaysScreen(WorkingDaysState::Kind kind, std::optional<QString> uid, QWidget *parent);
    // Builds the title, the actions and the body from the state.
    virtual void rebuild() = 0;
    // Runs once the constructor of the page is done.
    void start();

private:
    WorkingDaysState *state_;
};

}  // namespace korvane
