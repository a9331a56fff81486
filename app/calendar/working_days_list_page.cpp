/*
 * Shows the working days as a numbered, scrolling list below the filter bar. Both constructors
 * lead to start(), which draws the page once and begins the load; later changes of the state bring
 * further calls of rebuild(). That method updates nothing in place: it builds a new widget tree
 * from the state and hands it to setBody(), with a spinner, a text or the rows in the lower part.
 */
#include "calendar/working_days_list_page.h"

#include "calendar/working_days_filter_bar.h"
#include "services/dates.h"
#include "toolkit/labels.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

namespace {

QWidget *dayRow(int position, DayNumber day)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("workingDayRow"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 8, 16, 8);
    h->setSpacing(16);
    auto *number = toolkit::plainLabel(QString::number(position));
    number->setAlignment(Qt::AlignCenter);
    // The side of 30 and the radius of 15 in the style below together make a circle, so change
    // them together.
    number->setFixedSize(30, 30);
    number->setFont(toolkit::font(toolkit::TextRole::BodySmall, true));
    number->setStyleSheet(
        toolkit::withPalette(QStringLiteral("background: @primaryTrack; color: @primaryLight; border-radius: 15px;")));
    h->addWidget(number);
    auto *date = toolkit::plainLabel(dates::format(dateOf(day), QStringLiteral("EEEE, MMMM d, yyyy")));
    date->setObjectName(QStringLiteral("workingDayDate"));
    date->setFont(toolkit::font(toolkit::TextRole::BodyLarge));
    h->addWidget(date, 1);
    return row;
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(toolkit::withPalette(QStringLiteral("background: @surfaceHighest;")));
    return line;
}

}  // namespace

WorkingDaysListPage::WorkingDaysListPage(QWidget *parent) : WorkingDaysListPage(signedInUid(), parent) {}

// start() is called here and not in the base constructor because it runs the virtual rebuild(),
// which reaches this class only once the base is built.
WorkingDaysListPage::WorkingDaysListPage(std::optional<QString> uid, QWidget *parent)
    : WorkingDaysScreen(WorkingDaysState::Kind::List, std::move(uid), parent)
{
    start();
}

void WorkingDaysListPage::rebuild()
{
    const WorkingDaysState *s = state();
    const SchoolCalendar *calendar = s->shownCalendar();
    // The year stands in for the name when there are no calendars or none is selected.
    setTitle((calendar ? calendar->name : QString::number(s->year())) + QStringLiteral(" වැඩකරන දින"));

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildWorkingDaysFilterBar(state()));
    v->addWidget(divider());

    // Loading is tested first: the selectors clear the days before a new load, so an empty list
    // does not yet mean that none were found.
    if (s->loading()) {
        v->addStretch();
        v->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
        v->addStretch();
    } else if (s->workingDays().empty()) {
        auto *empty = toolkit::plainLabel(QString::number(s->year()) + QStringLiteral(" සඳහා නිර්ණායක මත වැඩකරන දින හමු නොවිය."));
        empty->setObjectName(QStringLiteral("emptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        v->addWidget(empty, 1);
    } else {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("workingDaysList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        int position = 0;
        for (DayNumber d : s->workingDays()) {
            // position is still 0 before the first row, so three days give rows 1 to 3 with two
            // dividers between them.
            if (position)
                rows->addWidget(divider());
            rows->addWidget(dayRow(++position, d));
        }
        rows->addStretch();
        scroll->setWidget(list);
        v->addWidget(scroll, 1);
    }
    setBody(body);
}

}  // namespace korvane
