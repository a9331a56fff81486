/*
 * Shows the signed-in user's holidays of one year as a live list, with adding, editing, deleting
 * and a bulk import of public holidays. Changes go to Firestore and come back through the listener
 * started in setupStream(), so no action here updates the rows itself. The list and the import's
 * duplicate check share yearHolidays(). Dialogs and writes run as coroutines, and a Guard tells
 * them whether the page still exists before they show a message.
 */
#include "calendar/manage_holidays_page.h"

#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "calendar/add_edit_holiday_page.h"
#include "calendar/holidays_import.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/live_list.h"

#include <QDebug>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Firestore;

namespace {

cloud::CollectionReference holidaysOf(const QString &uid) { return userCollection(uid, u"holidays"_s); }

// The range is half open: for 2025 it takes dates from the start of 2025 up to, but not including,
// the start of 2026, so a holiday at the very start of a year belongs to that year alone.
cloud::Query yearHolidays(const QString &uid, int year)
{
    return holidaysOf(uid)
        .where(u"date"_s, u">="_s, yearStartTimestamp(year))
        .where(u"date"_s, u"<"_s, yearStartTimestamp(year + 1));
}

}  // namespace

ManageHolidaysPage::ManageHolidaysPage(int year, QWidget *parent) : Screen(parent), year_(year), uid_(signedInUid())
{
    setTitle(u"නව නිවාඩු කළමනාකරණය "_s + QString::number(year_) + u" සඳහා"_s);
    list_ = new toolkit::LiveList;
    setBody(list_);
    own([this] { list_->stop(); });
    auto *add = addButton(u"නව නිවාඩු එක් කරන්න"_s);
    connect(add, &QToolButton::clicked, this, [this] { openEditor(std::nullopt); });
    setFloatingButton(add);
    // Puts the import action in the app bar for the first time.
    setImporting(false);
    setupStream();
}

void ManageHolidaysPage::setupStream()
{
    if (!uid_) {
        list_->showFixed(toolkit::centredText(u"You are not logged in."_s));
        return;
    }
    // The order is added here and not in yearHolidays(), because the import only gathers the days
    // into a set.
    list_->listenRows<Holiday>(
        yearHolidays(*uid_, year_).orderBy(u"date"_s),
        {u"Error loading holidays: "_s, u"No custom holidays added for this year."_s, u"දෝෂය: "_s},
        &Holiday::fromFirestore, [this](const Holiday &holiday) { return buildRow(holiday); });
}

// The buttons capture the holiday by value: the taps come after this call has returned, when the
// reference may no longer be valid.
QWidget *ManageHolidaysPage::buildRow(const Holiday &holiday)
{
    auto *row = new ListRow(holiday.name);
    row->setObjectName(u"holidayRow"_s);
    row->addLine(formatDate(holiday.date, u"yMMMd"_s));
    row->addTrailing(iconButton(toolkit::Icon::Edit, toolkit::colors::text, u"රජයේ නිවාඩු සංස්කරණය කරන්න"_s,
                                [this, holiday] { openEditor(holiday); }));
    row->addTrailing(iconButton(toolkit::Icon::Delete, toolkit::colors::red, u"නිවාඩු මකන්න"_s, [this, holiday] {
        toolkit::launch(
            this, [this, holiday] { return askDelete(holiday); }, u"holiday delete"_s);
    }));
    return row;
}

void ManageHolidaysPage::openEditor(std::optional<Holiday> holiday)
{
    toolkit::launch(
        this,
        [this, holiday]() -> QCoro::Task<> { co_await navigator()->push(new AddEditHolidayPage(year_, holiday)); },
        u"holiday editor"_s);
}

// While an import runs, the spinner takes the place of the import action, so a second one cannot
// be started from the app bar.
void ManageHolidaysPage::setImporting(bool importing)
{
    importing_ = importing;
    clearActions();
    if (importing_) {
        auto *spinner = new toolkit::Spinner(24);
        spinner->setColor(toolkit::colors::white);
        spinner->setStrokeWidth(2);
        spinner->setFixedSize(24, 24);
        spinner->setObjectName(u"importSpinner"_s);
        addActionWidget(spinner);
        return;
    }
    addAction(toolkit::icon(toolkit::Icon::CloudDownload, toolkit::colors::onAppBar), u"රජයේ නිවාඩු ලබා ගන්න"_s, [this] {
        toolkit::launch(
            this, [this] { return importPublicHolidays(); }, u"public holiday import"_s);
    });
}

// Takes the holiday by value so that the coroutine holds its own copy while the question is open;
// the listener may rebuild the row in the meantime.
QCoro::Task<> ManageHolidaysPage::askDelete(Holiday holiday)
{
    toolkit::Guard guard(this);
    const bool yes = co_await toolkit::confirm(
        this, u"නිවාඩු මකන්නද?"_s, u"\""_s + holiday.name + u"\" මකන්න ඔබට විශ්වාසද?"_s, u"අවලංගු කරන්න"_s, u"මකන්න"_s);
    if (yes && guard)
        co_await deleteHoliday(holiday.id);
}

QCoro::Task<> ManageHolidaysPage::deleteHoliday(QString id)
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    try {
        // Once sent, the removal does not depend on the page; only the messages do.
        co_await holidaysOf(*uid_).doc(id).remove();
        if (guard)
            toolkit::showMessage(this, u"Holiday deleted."_s);
    } catch (...) {
        if (guard)
            toolkit::showFailure(this, u"Error deleting holiday: "_s, std::current_exception());
    }
}

QCoro::Task<> ManageHolidaysPage::importPublicHolidays()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    const QString year = QString::number(year_);
    const bool yes = co_await toolkit::confirm(
        this, u"රජයේ නිවාඩු ලබා ගන්නද?"_s,
        u" "_s + year +
            u" වර්ෂයට අදාළ රජයේ නිවාඩු ඔබේ පුද්ගලික ලැයිස්තුවට ලබා ගන්නද? එකම දිනයේ ඇති දැනටමත් තිබෙන නිවාඩු නැවත එකතු නොවේ."_s,
        u"අවලංගු කරන්න"_s, u"ලබාගන්න"_s, {.yesVariant = toolkit::ButtonVariant::Filled});
    if (!yes || !guard)
        co_return;
    setImporting(true);
    const QString uid = *uid_;
    try {
        const cloud::QuerySnapshot publicDocs =
            co_await Firestore::instance().collection(publicHolidaysPath(year_)).get();
        // This path leaves before the end of the method, so it has to bring the import action back
        // itself.
        if (publicDocs.empty()) {
            if (guard) {
                toolkit::showMessage(this, year + u" වර්ෂයට අදාළ රජයේ නිවාඩු නැවත ලබා ගැනීමට නොමැත."_s);
                setImporting(false);
            }
            co_return;
        }
        const cloud::QuerySnapshot own = co_await yearHolidays(uid, year_).get();
        // Writes one batch, which Firestore applies as a whole, with each holiday under a new id.
        // It captures the user id by value and nothing of the page.
        const auto commit = [uid](QList<cloud::ValueMap> holidays) -> QCoro::Task<> {
            cloud::WriteBatch batch = Firestore::instance().batch();
            const cloud::CollectionReference target = holidaysOf(uid);
            for (const cloud::ValueMap &holiday : holidays)
                batch.set(target.doc(), holiday);
            co_await batch.commit();
        };
        const HolidayImportCount count =
            co_await importHolidays(publicDocs.docs, holidayDays(own.docs), uid, year_, commit);
        if (guard)
            toolkit::showMessage(this, holidayImportMessage(count));
    } catch (...) {
        // Batches committed before the error stay. If 250 holidays are new and the second commit
        // fails, 100 are kept; the next import finds their days in own and adds the other 150.
        const QString error = toolkit::errorText(std::current_exception());
        qDebug().noquote() << u"Error importing public holidays: "_s + error;
        if (guard)
            toolkit::showMessage(this, u" "_s + error + u" නිවාඩු ලබා ගැනීමේදී දෝෂයක් සිදු විය."_s);
    }
    if (guard)
        setImporting(false);
}

}  // namespace korvane
