#pragma once
// A plain screen with only its title, standing in for a screen that is not built yet.

#include "toolkit/navigator.h"

namespace korvane {

toolkit::Screen *makePlaceholderScreen(const QString &title);

// Pushes the screen; its return is not awaited.
void pushWithoutWaiting(QWidget *from, toolkit::Screen *screen);

}  // namespace korvane
