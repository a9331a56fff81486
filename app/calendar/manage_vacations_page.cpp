/*
 * Lists the signed-in user's vacations that start in a given year, with ways to add, edit and
 * delete them. The constructor fixes the year and uid, creates the list and then starts the query;
 * buildRow turns each record into a row. The row's buttons lead to openEditor and deleteVacation,
 * which do not change the list themselves: the running query brings the change back.
 */
#include "calendar/manage_vacations_page.h"

#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "main/records/keys.h"
#include "toolkit/drop_down.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/live_list.h"
#include "main/paths.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

cloud::CollectionReference vacationsOf(const QString &uid) { return userCollection(uid, u"vacations"_s); }

}  // namespace

ManageVacationsPage::ManageVacationsPage(int year, QWidget *parent) : Screen(parent), year_(year), uid_(signedInUid())
{
    setTitle(u"නිවාඩු කාල කළමනාකරණය "_s + QString::number(year_) + u" සඳහා"_s);
    list_ = new toolkit::LiveList;
    setBody(list_);
    own([this] { list_->stop(); });
    auto *add = addButton(u"නිවාඩු කාලය එකතු කරන්න"_s);
    connect(add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);
    // Comes last because it writes to list_, which is null until the lines above have created it.
    setupStream();
}

void ManageVacationsPage::setupStream()
{
    if (!uid_) {
        list_->showFixed(toolkit::centredText(u"ඔබ ලොග් ව නොමැත."_s));
        return;
    }
    // The range is half-open and tests the start alone. For 2025, a vacation from 28 December 2024
    // to 3 January 2025 is left out here, although readVacationsReachingYear would return it.
    const cloud::Query query = vacationsOf(*uid_)
                                   .where(u"startDate"_s, u">="_s, yearStartTimestamp(year_))
                                   .where(u"startDate"_s, u"<"_s, yearStartTimestamp(year_ + 1))
                                   .orderBy(u"startDate"_s);
    list_->listenRows<VacationPeriod>(
        query,
        {u"නිවාඩු පරිච්ඡේදය පූරණය කිරීමේදී දෝෂයක් සිදු විය: "_s, u"මෙම වසර සඳහා කිසිදු නිවාඩු කාලයක් එකතු කර නොමැත."_s, u"දෝෂය: "_s},
        &VacationPeriod::fromFirestore, [this](const VacationPeriod &vacation) { return buildRow(vacation); });
}

QWidget *ManageVacationsPage::buildRow(const VacationPeriod &vacation)
{
    auto *row = new ListRow(vacation.name);
    row->setObjectName(u"vacationRow"_s);
    row->addLine(formatDate(vacation.startDate, u"yMd"_s) + u" - "_s + formatDate(vacation.endDate, u"yMd"_s));
    if (!vacation.timetableName.isEmpty()) {
        row->addLine(QString::fromUcs4(U"\U0001F4CB") + u" "_s + vacation.timetableName, {}, 12);
    }
    // The click comes after this call has returned, so the lambda holds a copy of the record
    // instead of the reference.
    row->addTrailing(iconButton(toolkit::Icon::Edit, toolkit::colors::text, u"නිවාඩු සංස්කරණය කරන්න"_s,
                                [this, vacation] { openEditor(vacation); }));
    row->addTrailing(iconButton(toolkit::Icon::Delete, toolkit::colors::red, u"නිවාඩු කාල මකා දැමීම"_s, [this, vacation] {
        toolkit::launch(
            this, [this, vacation] { return deleteVacation(vacation); }, u"vacation delete"_s);
    }));
    return row;
}

void ManageVacationsPage::openEditor(std::optional<VacationPeriod> vacation)
{
    toolkit::launch(
        this,
        [this, vacation]() -> QCoro::Task<> { co_await navigator()->push(new AddEditVacationPage(year_, vacation)); },
        u"vacation editor"_s);
}

// The vacation is passed by value so that the coroutine owns it while suspended; its id is still
// needed after the dialog closes.
QCoro::Task<> ManageVacationsPage::deleteVacation(VacationPeriod vacation)
{
    if (!uid_)
        co_return;
    // Must exist before the first co_await: the page can be closed while the dialog or the
    // database call is pending, and each resume tests the guard before using this.
    toolkit::Guard guard(this);
    const bool yes = co_await toolkit::confirm(this, u"නිවාඩු කාල මකා දැමීම?"_s,
                                               u"ඔබට විශ්වාසද \""_s + vacation.name + u"\" මකා දැමීමට අවශ්යද?"_s,
                                               u"අවලංගු කරන්න"_s, u"මකා දැමීම"_s);
    if (!yes || !guard)
        co_return;
    try {
        co_await vacationsOf(*uid_).doc(vacation.id).remove();
        // If the page has gone by now, the deletion stands and just the message is skipped.
        if (guard)
            toolkit::showMessage(this, u"නිවාඩු කාලය මකා දමන ලදි."_s);
    } catch (...) {
        if (guard)
            toolkit::showFailure(this, u"Error deleting vacation: "_s, std::current_exception());
    }
}

}  // namespace korvane
