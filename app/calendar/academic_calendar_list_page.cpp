/*
 * Shows the user's academic calendars as cards and fetches the list afresh after a change instead
 * of patching it. refreshCalendars puts up a spinner, awaits fetchCalendars and hands the result
 * to showCalendars, which builds the cards. The buttons on a card lead to openEditor or
 * deleteCalendar, and both come back to refreshCalendars when they succeed. generation_ ties an
 * answer to the request that asked for it, so overlapping refreshes cannot overwrite a newer
 * result.
 */
#include "calendar/academic_calendar_list_page.h"

#include "calendar/edit_academic_calendar_page.h"
#include "calendar/academic_calendar_terms.h"
#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "calendar/working_day_inputs.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/theme.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

QString quoted(const QString &name) { return u"\""_s + name + u"\""_s; }

}  // namespace

QCoro::Task<QList<SchoolCalendar>> fetchCalendars(std::optional<QString> uid)
{
    if (!uid)
        co_return QList<SchoolCalendar>();
    co_return co_await readCalendarsNewestFirst(*uid);
}

AcademicCalendarListPage::AcademicCalendarListPage(QWidget *parent) : Screen(parent), uid_(signedInUid())
{
    setTitle(u"අධ්යයන වර්ෂයන්"_s);
    auto *add = addButton(u"නව අධ්යයන වර්ෂයක් සාදන්න"_s);
    // std::nullopt opens the editor for a new calendar; the cards pass the one they show.
    connect(add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);
    refreshCalendars();
}

void AcademicCalendarListPage::refreshCalendars()
{
    if (!isOpen())
        return;
    // Numbers this request. If a first refresh holds 1 and a second raises generation_ to 2, the
    // first finds 1 != 2 when it resumes and drops its result, whichever answer arrives first.
    const int generation = ++generation_;
    setBody(toolkit::centredSpinner());
    toolkit::launch(
        this,
        [this, generation]() -> QCoro::Task<> {
            toolkit::Guard guard(this);
            try {
                const QList<SchoolCalendar> calendars = co_await fetchCalendars(uid_);
                // The guard has to come first in this test: generation_ belongs to the page and
                // may not be read once the page is gone.
                if (!guard || generation != generation_)
                    co_return;
                showCalendars(calendars);
            } catch (...) {
                // Failures pass the same test, so an error from an outdated request cannot replace
                // a newer list.
                if (!guard || generation != generation_)
                    co_return;
                setBody(toolkit::centredText(u"දෝෂය: "_s + toolkit::errorText(std::current_exception())));
            }
        },
        u"calendar list load"_s);
}

void AcademicCalendarListPage::showCalendars(const QList<SchoolCalendar> &calendars)
{
    // A page without a signed-in user ends up here as well, because fetchCalendars gives it an
    // empty list.
    if (calendars.isEmpty()) {
        setBody(toolkit::centredText(u"අධ්යයන දින දර්ශන නැත. නව එකක් සාදන්න + ටැබ් කරන්න."_s));
        return;
    }
    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    for (const SchoolCalendar &calendar : calendars)
        column->addWidget(calendarCard(calendar));
    // Takes up the spare height, so that a few cards stay at the top instead of spreading out.
    column->addStretch(1);
    setBody(area);
}

QWidget *AcademicCalendarListPage::calendarCard(const SchoolCalendar &calendar)
{
    auto *row = new ListRow(calendar.name);
    row->setObjectName(u"calendarCard"_s);
    // Relies on ListRow holding a QLabel named "rowTitle"; the pointer found is used without a
    // check, so renaming that label would break this line.
    row->findChild<QLabel *>(u"rowTitle"_s)->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    row->addLine(QString::number(calendar.year) + u"  |  වාර "_s + QString::number(calendar.terms.size()) + u"ක්"_s);
    if (!calendar.timetableName.isEmpty()) {
        auto *line = new QWidget;
        auto *l = new QHBoxLayout(line);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        auto *icon = new QLabel;
        icon->setPixmap(toolkit::icon(toolkit::Icon::Table, toolkit::colors::primary).pixmap(16, 16));
        auto *name = toolkit::clampedLabel(calendar.timetableName, 1, toolkit::TextRole::BodyMedium,
                                           toolkit::colors::primary);
        name->setObjectName(u"calendarTimetable"_s);
        l->addWidget(icon);
        l->addWidget(name, 1);
        row->lines()->addWidget(line);
    }
    // The handlers on this card capture the calendar by value, because the list it comes from
    // belongs to the load coroutine and is gone long before a click.
    row->addTrailing(iconButton(toolkit::Icon::Edit, toolkit::colors::text, u"අධ්යයන වර්ෂය සංශෝධනය කරන්න"_s,
                                [this, calendar] { openEditor(calendar); }));
    row->addTrailing(iconButton(toolkit::Icon::Delete, toolkit::colors::red, u"අධ්යයන වර්ෂය මකන්න"_s, [this, calendar] {
        toolkit::launch(
            this, [this, calendar] { return deleteCalendar(calendar); }, u"calendar delete"_s);
    }));
    row->setOnTap([this, calendar] { openEditor(calendar); });
    return row;
}

void AcademicCalendarListPage::openEditor(std::optional<SchoolCalendar> calendar)
{
    toolkit::launch(
        this,
        [this, calendar]() -> QCoro::Task<> {
            toolkit::Guard guard(this);
            co_await navigator()->push(new EditAcademicCalendarPage(calendar));
            // Reloads however the editor was closed, as its result is not examined, but not if
            // this page went away in the meantime.
            if (guard)
                refreshCalendars();
        },
        u"calendar editor"_s);
}

// The calendar is taken by value, so it lives in the coroutine's own frame across the awaits and
// does not depend on the card whose button started the deletion.
QCoro::Task<> AcademicCalendarListPage::deleteCalendar(SchoolCalendar calendar)
{
    toolkit::Guard guard(this);
    const bool yes = co_await confirmDelete(this, u"අධ්යයන වර්ෂය මකන්න"_s,
                                            u"ඔබට විශ්වාසද? "_s + quoted(calendar.name) +
                                                u" මකන්න?\n\nමෙය සමඟ සම්බන්ධිත සියලු වාර මැකීමට හැකිය. මෙය අවලංගු කළ නොහැක."_s,
                                            u"අවලංගු කරන්න"_s, u"මකන්න"_s, DeleteButton::RedFilled);
    if (!yes || !guard || !uid_)
        co_return;
    try {
        const cloud::DocumentReference ref = calendarsOf(*uid_).doc(calendar.id);
        // Deleting a Firestore document leaves its subcollections behind, so the terms have to be
        // listed and removed explicitly.
        const cloud::QuerySnapshot terms = co_await ref.collection(u"terms"_s).get();
        // One batch makes the deletion all or nothing: a calendar with three terms gives four
        // removals that are committed together, so a failure cannot leave a calendar with half its
        // terms.
        cloud::WriteBatch batch = Firestore::instance().batch();
        for (const cloud::DocumentSnapshot &term : terms.docs)
            batch.remove(Firestore::instance().doc(term.path));
        batch.remove(ref);
        co_await batch.commit();
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, quoted(calendar.name) + u" සාර්ථකව මැකීම."_s);
        refreshCalendars();
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, u"අධ්යයන වර්ෂය මැකීමේ දෝෂය: "_s, std::current_exception(),
                             {.background = toolkit::colors::red});
    }
}

}  // namespace korvane
