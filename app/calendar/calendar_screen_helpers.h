#pragma once
// Small pieces shared by the calendar screens.

#include "toolkit/navigator.h"

#include <QTimer>

#include <memory>

namespace korvane {

// A plain screen with only its title, standing in for a screen that is not built yet.
toolkit::Screen *makePlaceholderScreen(const QString &title);

// A vertical scroll of the column, held to a readable width and centred.
QWidget *scrollingColumn(QWidget *column, int maxWidth = 1000);

// Runs rebuild on the next turn of the loop after the signal, once for a burst
// of signals and only while the screen is open (a selector may still be inside
// its own signal when the state changes).
template <typename Sender, typename Signal, typename Rebuild>
void rebuildAfter(toolkit::Screen *screen, Sender *sender, Signal signal, Rebuild rebuild)
{
    auto queued = std::make_shared<bool>(false);
    QObject::connect(sender, signal, screen, [screen, queued, rebuild] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, screen, [screen, queued, rebuild] {
            *queued = false;
            if (screen->isOpen())
                rebuild();
        });
    });
}

// Pushes the screen; its return is not awaited.
void pushWithoutWaiting(QWidget *from, toolkit::Screen *screen);

}  // namespace korvane
