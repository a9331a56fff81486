#pragma once
// The root's authentication gate: the first screen of the navigator. It shows
// a spinner until the authentication state is known, then the sign-in screen
// or the dashboard; swapping its content discards the previous screen.

#include "toolkit/navigator.h"

namespace korvane {

class AuthGate : public toolkit::SlotScreen {
    Q_OBJECT
public:
    explicit AuthGate(QWidget *parent = nullptr);

    // The waiting content: a plain screen with a centred spinner.
    void showSpinner();
    bool showsSpinner() const;
};

}  // namespace korvane
