#pragma once
// Small pieces shared by the calendar screens.

#include "toolkit/navigator.h"

namespace korvane {

// A plain screen with only its title, standing in for a screen that is not built yet.
toolkit::Screen *makePlaceholderScreen(const QString &title);

// A vertical scroll of the column, held to a readable width and centred.
QWidget *scrollingColumn(QWidget *column, int maxWidth = 1000);

// Pushes the screen; its return is not awaited.
void pushWithoutWaiting(QWidget *from, toolkit::Screen *screen);

}  // namespace korvane
