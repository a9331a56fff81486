/*
 * Ties a page to its state: the state is a child of the screen, its changes lead to rebuild(), and
 * the clean-up given to own() closes it.
 */
#include "calendar/working_days_screen.h"

#include "toolkit/guard.h"
#include "toolkit/message_bar.h"

namespace korvane {

WorkingDaysScreen::WorkingDaysScreen(WorkingDaysState::Kind kind, std::optional<QString> uid, QWidget *parent)
    : toolkit::Screen(parent),
      state_(new WorkingDaysState(kind, std::move(uid), this))
{
    own([state = state_] { state->close(); });
    toolkit::rebuildAfter(this, state_, &WorkingDaysState::changed, [this] { rebuild(); });
    connect(state_, &WorkingDaysState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });
}

// The first rebuild() shows the loading view, as the state begins with loading set; the load
// follows.
void WorkingDaysScreen::start()
{
    rebuild();
    toolkit::launch(
        this, [state = state_]() { return state->loadFiltersAndCalculate(); }, QStringLiteral("working days load"));
}

}  // namespace korvane
