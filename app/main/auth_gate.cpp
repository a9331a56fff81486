#include "main/auth_gate.h"

#include "toolkit/spinner.h"

namespace korvane {

AuthGate::AuthGate(QWidget *parent) : toolkit::SlotScreen(parent)
{
    showSpinner();
}

void AuthGate::showSpinner()
{
    if (!showsSpinner())
        setContent(new toolkit::SpinnerScreen);
}

bool AuthGate::showsSpinner() const
{
    return qobject_cast<toolkit::SpinnerScreen *>(content()) != nullptr;
}

}  // namespace korvane
