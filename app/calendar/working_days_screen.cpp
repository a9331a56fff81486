#include "calendar/working_days_screen.h"

#include "calendar/calendar_screen_helpers.h"
#include "cloud/auth.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"

namespace korvane {

std::optional<QString> signedInUserId()
{
    const std::optional<cloud::User> user = cloud::Auth::instance().currentUser();
    if (!user || user->uid.isEmpty())
        return std::nullopt;
    return user->uid;
}

WorkingDaysScreen::WorkingDaysScreen(WorkingDaysState::Kind kind, std::optional<QString> uid, QWidget *parent)
    : toolkit::Screen(parent),
      state_(new WorkingDaysState(kind, std::move(uid), this))
{
    own([state = state_] { state->close(); });
    rebuildAfter(this, state_, &WorkingDaysState::changed, [this] { rebuild(); });
    connect(state_, &WorkingDaysState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });
}

void WorkingDaysScreen::start()
{
    rebuild();
    toolkit::launch(
        this, [state = state_]() { return state->loadFiltersAndCalculate(); }, QStringLiteral("working days load"));
}

}  // namespace korvane
