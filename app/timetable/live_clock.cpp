/*
 * Keeps a label on the current time. The constructor fills in the text once and starts a
 * one-second timer, whose timeouts call updateTime(). Both read homeclock::now() and go through
 * formatDateTime(), so the first text and the later ones have the same form.
 */
#include "timetable/live_clock.h"

#include "services/dates.h"
#include "timetable/home_clock.h"
#include "toolkit/theme.h"

namespace korvane {

LiveClock::LiveClock(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("liveClock"));
    setFont(toolkit::font(toolkit::TextRole::BodySmall));
    setStyleSheet(QStringLiteral("color: %1;").arg(toolkit::colors::label.name()));
    // The first timeout comes a full second after the start, so without this the label would be
    // blank until then.
    setText(formatDateTime(homeclock::now()));
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &LiveClock::updateTime);
    timer_.start();
}

QString LiveClock::formatDateTime(const QDateTime &dateTime)
{
    return dates::format(dateTime, QStringLiteral("EEEE, MMMM d, yyyy  |  hh:mm:ss a"));
}

void LiveClock::updateTime() { setText(formatDateTime(homeclock::now())); }

}  // namespace korvane
