/*
 * Builds an empty titled screen and starts pushes that nobody awaits; without a navigator the
 * pushed screen is deleted, so a caller must not use it afterwards.
 */
#include "calendar/calendar_placeholder.h"

#include "toolkit/guard.h"

namespace korvane {

toolkit::Screen *makePlaceholderScreen(const QString &title)
{
    auto *screen = new toolkit::Screen;
    screen->setTitle(title);
    screen->setBody(new QWidget);
    return screen;
}

void pushWithoutWaiting(QWidget *from, toolkit::Screen *screen)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav) {
        delete screen;
        return;
    }
    toolkit::launch(nav, [nav, screen]() -> QCoro::Task<> { co_await nav->push(screen); }, QStringLiteral("push"));
}

}  // namespace korvane
