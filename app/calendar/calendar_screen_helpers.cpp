/*
 * Builds the frames of the calendar screens and starts pushes that nobody awaits.
 */
#include "calendar/calendar_screen_helpers.h"

#include "toolkit/guard.h"

#include <QHBoxLayout>
#include <QScrollArea>

namespace korvane {

toolkit::Screen *makePlaceholderScreen(const QString &title)
{
    auto *screen = new toolkit::Screen;
    screen->setTitle(title);
    screen->setBody(new QWidget);
    return screen;
}

QWidget *scrollingColumn(QWidget *column, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area stretches its own widget to the viewport, so the column sits inside a
    // wrapper whose layout centres it at its maximum width: 1000 pixels in a view of 1400 leave
    // 200 on each side.
    auto *wrapper = new QWidget;
    auto *h = new QHBoxLayout(wrapper);
    h->setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(maxWidth);
    h->addWidget(column, 1);
    scroll->setWidget(wrapper);
    return scroll;
}

void pushWithoutWaiting(QWidget *from, toolkit::Screen *screen)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav) {
        delete screen;
        return;
    }
    toolkit::launch(
        nav, [nav, screen]() -> QCoro::Task<> { co_await nav->push(screen); }, QStringLiteral("push"));
}

}  // namespace korvane
