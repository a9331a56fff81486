/*
 * Builds a two-row bar for choosing the academic year and the timetable from what the state holds
 * at the time of the call. Choices go back through selectCalendar and selectTimetable. Nothing
 * here listens for changes of the state, so showing new lists or selections takes another call.
 */
#include "calendar/working_days_filter_bar.h"

#include "calendar/working_days_state.h"
#include "toolkit/labels.h"
#include "toolkit/drop_down.h"
#include "toolkit/theme.h"

#include <QGridLayout>
#include <QLabel>

namespace korvane {

namespace {

QLabel *label(const QString &text)
{
    auto *l = toolkit::plainLabel(text);
    l->setFont(toolkit::font(toolkit::TextRole::BodyMedium, true));
    return l;
}

}  // namespace

QWidget *buildWorkingDaysFilterBar(WorkingDaysState *state)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("filterBar"));
    auto *grid = new QGridLayout(bar);
    grid->setContentsMargins(16, 12, 16, 8);
    grid->setHorizontalSpacing(12);
    // The second column takes all spare width, so the captions stay narrow.
    grid->setColumnStretch(1, 1);

    grid->addWidget(label(QStringLiteral("අධ්යයන වර්ෂය:")), 0, 0);
    // Without calendars there is nothing to choose, so the state's year appears as plain text.
    if (state->calendars().isEmpty()) {
        auto *year = toolkit::plainLabel(QString::number(state->year()));
        year->setObjectName(QStringLiteral("yearText"));
        grid->addWidget(year, 0, 1);
    } else {
        auto *calendars = new toolkit::DropDown;
        calendars->setObjectName(QStringLiteral("calendarSelector"));
        QList<toolkit::DropDownItem> items;
        for (const SchoolCalendar &c : state->calendars())
            items.append({c.id, c.name});
        calendars->setItems(items);
        // Comes after setItems, so the value has an entry to match, and before the connection, so
        // the initial selection is not reported back as a choice.
        if (state->selectedCalendarId())
            calendars->setValue(*state->selectedCalendarId());
        // With state as the context object, Qt drops the connection when the state is destroyed,
        // so the captured pointer is not used after that.
        QObject::connect(calendars, &toolkit::DropDown::chosen, state,
                         [state](const veyra::Value &v) { state->selectCalendar(v.toString()); });
        grid->addWidget(calendars, 0, 1);
    }

    grid->addWidget(label(QStringLiteral("කාලසටහන:")), 1, 0);
    if (state->timetables().isEmpty()) {
        grid->addWidget(toolkit::plainLabel(QStringLiteral("කාලසටහනක් නැත")), 1, 1);
    } else {
        auto *timetables = new toolkit::DropDown;
        timetables->setObjectName(QStringLiteral("timetableSelector"));
        QList<toolkit::DropDownItem> items;
        for (const Timetable &t : state->timetables())
            items.append({t.id, t.name});
        timetables->setItems(items);
        // A missing selection leaves the drop-down without a set value instead of picking the
        // first timetable.
        if (state->selectedTimetableId())
            timetables->setValue(*state->selectedTimetableId());
        QObject::connect(timetables, &toolkit::DropDown::chosen, state,
                         [state](const veyra::Value &v) { state->selectTimetable(v.toString()); });
        grid->addWidget(timetables, 1, 1);
    }
    // The bar has no parent yet, so the caller must place it in a layout or delete it; the widgets
    // in the grid belong to the bar.
    return bar;
}

}  // namespace korvane
