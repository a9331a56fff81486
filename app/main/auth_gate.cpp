/*
 * Turns the authentication-state stream into the gate's content. The constructor shows the
 * spinner, follow stores the two screen factories and subscribes, and an event that arrives while
 * the gate is open goes to show.
 */
#include "main/auth_gate.h"

#include "accounts/login_page.h"
#include "timetable/home_page.h"
#include "toolkit/spinner.h"

namespace korvane {

AuthGate::AuthGate(QWidget *parent) : toolkit::SlotScreen(parent)
{
    showSpinner();
    own([this] { subscription_.cancel(); });
}

void AuthGate::follow(SignedOutScreen signedOut, SignedInScreen signedIn)
{
    // The factories must be in place before the subscription, as show calls them on the first
    // event.
    signedOut_ = std::move(signedOut);
    signedIn_ = std::move(signedIn);
    subscription_ = cloud::Auth::instance().authStateChanges([this](const std::optional<cloud::User> &user) {
        if (isOpen())
            show(user);
    });
}

void AuthGate::follow()
{
    follow([] { return new LoginPage; }, [](const cloud::User &) { return new HomePage; });
}

void AuthGate::show(const std::optional<cloud::User> &user)
{
    const std::optional<QString> uid = user ? std::optional<QString>(user->uid) : std::nullopt;
    // stateKnown_ tells "no event yet" from "signed out", since shownUid_ is empty in both. If
    // showSpinner has put the spinner back, the same account is shown anew.
    if (stateKnown_ && uid == shownUid_ && !showsSpinner())
        return;
    stateKnown_ = true;
    shownUid_ = uid;
    setContent(user ? signedIn_(*user) : signedOut_());
}

void AuthGate::showSpinner()
{
    if (!showsSpinner())
        setContent(new toolkit::SpinnerScreen);
}

bool AuthGate::showsSpinner() const { return qobject_cast<toolkit::SpinnerScreen *>(content()) != nullptr; }

}  // namespace korvane
