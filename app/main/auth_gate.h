#pragma once
// The root's authentication gate: the first screen of the navigator. It shows
// a spinner until the authentication state is known, then the sign-in screen
// or the dashboard; swapping its content discards the previous screen.

#include "cloud/auth.h"
#include "toolkit/navigator.h"

#include <functional>
#include <optional>

namespace korvane {

class AuthGate : public toolkit::SlotScreen {
    Q_OBJECT
public:
    using SignedOutScreen = std::function<toolkit::Screen *()>;
    using SignedInScreen = std::function<toolkit::Screen *(const cloud::User &user)>;

    explicit AuthGate(QWidget *parent = nullptr);

    // From now on follows the authentication-state stream: no user (also a
    // broken stream) shows signedOut(), a user signedIn(user). The content is
    // swapped only when the signed-in account changes.
    void follow(SignedOutScreen signedOut, SignedInScreen signedIn);
    // The same with LoginPage and HomePage.
    void follow();

    // The waiting content: a plain screen with a centred spinner.
    void showSpinner();
    bool showsSpinner() const;

private:
    void show(const std::optional<cloud::User> &user);

    SignedOutScreen signedOut_;
    SignedInScreen signedIn_;
    cloud::StreamSubscription subscription_;
    bool stateKnown_ = false;
    std::optional<QString> shownUid_;
};

}  // namespace korvane
