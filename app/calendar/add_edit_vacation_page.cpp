/*
 * Builds the form for a vacation period, loads the user's timetables into it and writes the result
 * to the user's vacations collection. The constructor lays out the widgets and then starts the
 * load. Picks and the load change range_, selectedId_ and selectedName_, and the refresh methods
 * bring the widgets into line with them. saveVacation checks the form and hands the write to
 * writeAndClose, which closes the page on success. Without a signed-in user the constructor stops
 * early and the form widgets stay null.
 */
#include "calendar/add_edit_vacation_page.h"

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

// Binds to the toolkit's colour instead of copying it, so its value is read when a row is drawn up
// and not while statics are being initialised.
const QColor &kGrey = toolkit::colors::grey;

}  // namespace

// daysTo counts the steps between the two days, so one is added for the first day: 1 April to 10
// April gives 9 + 1 = 10, and a single day gives 1.
qint64 vacationDayCount(const QDate &start, const QDate &end) { return start.daysTo(end) + 1; }

AddEditVacationPage::AddEditVacationPage(int year, std::optional<VacationPeriod> vacation, QWidget *parent)
    : Screen(parent),
      year_(year),
      vacation_(std::move(vacation)),
      uid_(signedInUid())
{
    setTitle(vacation_ ? u"Edit Vacation"_s : u"Add Vacation"_s);
    // Made before the sign-in check, so the save action exists without a user too; saveVacation
    // then returns at its test of name_.
    controls_ = new SaveControls(this, vacation_ ? u"නිවාඩු කාලය යාවත්කාලීන කරන්න"_s : u"නිවාඩු කාලය එකතු කරන්න"_s, [this] {
        toolkit::launch(
            this, [this] { return saveVacation(); }, u"vacation save"_s);
    });
    if (!uid_) {
        setBody(toolkit::centredText(u"You are not logged in."_s));
        return;
    }
    if (vacation_) {
        // Only the calendar days are kept; saveVacation writes them back as 00:00 UTC of those
        // days.
        range_ = {vacation_->startDate.date(), vacation_->endDate.date()};
        // An empty stored id leaves selectedId_ without a value, so loadTimetables can still
        // preselect a lone timetable and saveVacation can tell that none is chosen.
        if (!vacation_->timetableId.isEmpty())
            selectedId_ = vacation_->timetableId;
        selectedName_ = vacation_->timetableName;
    }

    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    column->setSpacing(14);
    auto *label = toolkit::plainLabel(u"කාලසටහන / Timetable *"_s);
    label->setFont(toolkit::font(toolkit::TextRole::TitleMedium));
    column->addWidget(label);

    timetableStack_ = new QStackedWidget;
    auto *spinner = new toolkit::Spinner(24);
    auto *spinnerBox = new QWidget;
    (new QVBoxLayout(spinnerBox))->addWidget(spinner, 0, Qt::AlignLeft);
    timetableDropDown_ = new toolkit::DropDown;
    // A stored id among none of the timetables (one since deleted) shows no
    // selection, so that a timetable must be chosen again.
    timetableDropDown_->setUnknownValuePolicy(toolkit::DropDown::UnknownValue::ShowNone);
    // The signal carries only the id, so the name saved beside it is looked up in timetables_.
    // timetableField_ is assigned further down, which works because the lambda reads the member
    // when it runs.
    connect(timetableDropDown_, &toolkit::DropDown::chosen, this, [this](const cloud::Value &id) {
        selectedId_ = id.toString();
        for (const Timetable &t : timetables_) {
            if (t.id == *selectedId_)
                selectedName_ = t.name;
        }
        timetableField_->setErrorText({});
    });
    // The field's label stands in the empty field as its hint.
    timetableField_ = new toolkit::FieldBox(u"කාලසටහනක් තෝරන්න..."_s, timetableDropDown_);
    auto *noTimetables = toolkit::plainLabel(u"කාලසටහනක් සකස් කර නොමැත. පළමුව කාලසටහනක් සාදන්න."_s);
    noTimetables->setObjectName(u"noTimetables"_s);
    noTimetables->setWordWrap(true);
    noTimetables->setStyleSheet(u"QLabel { color: %1; border: 1px solid %1; border-radius: 8px; padding: 12px; }"_s.arg(
        toolkit::colors::red.name()));
    // The order of the pages matters, as refreshTimetables picks them by index: 0 for the spinner,
    // 1 for the drop-down, 2 for the note that there are no timetables.
    timetableStack_->addWidget(spinnerBox);
    timetableStack_->addWidget(timetableField_);
    timetableStack_->addWidget(noTimetables);
    column->addWidget(timetableStack_);

    name_ = new toolkit::TextField(u"නිවාඩු නම / Vacation Name *"_s);
    name_->setHint(u"e.g., 1 වන වාර නිවාඩු"_s);
    if (vacation_)
        name_->setText(vacation_->name);
    column->addWidget(name_);

    auto *dates = new toolkit::Card;
    startRow_ = new DateRow(u"ආරම්භ දිනය / Start Date *"_s, [this] {
        toolkit::launch(
            this, [this] { return pickDate(ChosenDays::Side::Start); }, u"vacation start picker"_s);
    });
    endRow_ = new DateRow(u"අවසාන දිනය / End Date *"_s, [this] {
        toolkit::launch(
            this, [this] { return pickDate(ChosenDays::Side::End); }, u"vacation end picker"_s);
    });
    dates->content()->addWidget(startRow_);
    dates->content()->addWidget(endRow_);
    column->addWidget(dates);
    dayCount_ = toolkit::plainLabel(QString());
    dayCount_->setFont(toolkit::font(toolkit::TextRole::BodyLarge, true));
    column->addWidget(dayCount_);
    column->addWidget(controls_->bottom());
    column->addStretch(1);
    setBody(area);
    refreshDates();
    // timetablesLoading_ is still true here, so this puts up the spinner until the load ends.
    refreshTimetables();
    // Started last, because the load finishes in refreshTimetables, which needs the widgets made
    // above.
    toolkit::launch(
        this, [this] { return loadTimetables(); }, u"vacation timetables"_s);
}

// Reads the timetables in name order into a local list, so timetables_ changes only when the whole
// list has been converted and the page is known to be still there.
QCoro::Task<> AddEditVacationPage::loadTimetables()
{
    if (!uid_)
        co_return;
    toolkit::Guard guard(this);
    try {
        const cloud::QuerySnapshot snapshot =
            co_await Firestore::instance().collection(paths::timetables(*uid_)).orderBy(u"name"_s).get();
        QList<Timetable> timetables;
        for (const cloud::DocumentSnapshot &doc : snapshot.docs)
            timetables.append(Timetable::fromFirestore(doc));
        KORVANE_RETURN_IF_GONE(guard);
        timetables_ = timetables;
        // With a single timetable there is nothing to choose between, so it is taken; an id that
        // is already set is not replaced.
        if (timetables_.size() == 1 && !selectedId_) {
            selectedId_ = timetables_.front().id;
            selectedName_ = timetables_.front().name;
        }
    } catch (...) {
        // The form then shows the box for no timetables.
    }
    // Checked again because an exception from the await skips the check inside the try.
    KORVANE_RETURN_IF_GONE(guard);
    timetablesLoading_ = false;
    refreshTimetables();
}

void AddEditVacationPage::refreshTimetables()
{
    if (timetablesLoading_) {
        timetableStack_->setCurrentIndex(0);
        return;
    }
    if (timetables_.isEmpty()) {
        timetableStack_->setCurrentIndex(2);
        return;
    }
    QList<toolkit::DropDownItem> items;
    for (const Timetable &t : timetables_)
        items.append({cloud::Value(t.id), t.name});
    timetableDropDown_->setItems(items);
    // Set after the items, so that the id has its item to match; no selection is passed as a null
    // value.
    timetableDropDown_->setValue(selectedId_ ? cloud::Value(*selectedId_) : cloud::Value());
    timetableStack_->setCurrentIndex(1);
}

void AddEditVacationPage::refreshDates()
{
    const auto show = [](DateRow *row, const std::optional<QDate> &date) {
        if (date)
            row->setValue(formatDate(utcDate(*date), u"yMMMd"_s), toolkit::colors::secondary, true);
        else
            row->setValue(u"දිනය තෝරන්න"_s, kGrey);
    };
    const auto &[start, end] = range_;
    show(startRow_, start);
    show(endRow_, end);
    dayCount_->setVisible(start && end);
    if (start && end)
        dayCount_->setText(u"දින ගණන: "_s + QString::number(vacationDayCount(*start, *end)) + u" දින"_s);
}

// Offers whole years around year_: for 2025 the days run from 1 January 2024 to 31 December 2026.
// Once a start is chosen, the picker for the end begins at that start instead.
QCoro::Task<> AddEditVacationPage::pickDate(ChosenDays::Side side)
{
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    options.first = (side == ChosenDays::Side::End && range_.start) ? *range_.start : QDate(year_ - 1, 1, 1);
    options.last = QDate(year_ + 1, 12, 31);
    const std::optional<QDate> current = side == ChosenDays::Side::Start ? range_.start : range_.end;
    // A stored date outside the range: the picker starts at the nearer end of it.
    options.initial = current.value_or(QDate(year_, 1, 1));
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    // The page may have gone while the picker was open, and a cancelled picker gives no day; in
    // both cases nothing changes.
    if (!guard || !picked)
        co_return;
    // A new start can also clear the end, so both rows and the day count are refreshed.
    range_.pick(side, *picked);
    refreshDates();
}

void AddEditVacationPage::setSaving(bool saving)
{
    saving_ = saving;
    controls_->setSaving(saving);
}

QCoro::Task<> AddEditVacationPage::saveVacation()
{
    // name_ is null when the constructor stopped for want of a user, and timetableStack_ below
    // would be null as well.
    if (!name_)
        co_return;
    bool valid = true;
    // The drop-down is checked only while it is showing. During the load, or with no timetables,
    // the test of selectedId_ further down decides.
    if (timetableStack_->currentWidget() == timetableField_) {
        const bool chosen = !timetableDropDown_->value().isNull();
        timetableField_->setErrorText(chosen ? QString() : u"කාලසටහනක් තෝරන්න"_s);
        valid = chosen;
    }
    const bool named = !name_->text().isEmpty();
    name_->setErrorText(named ? QString() : u"නිවාඩු නමක් ඇතුළත් කරන්න"_s);
    valid = valid && named;
    const auto [start, end] = range_;
    if (!valid || !start || !end) {
        toolkit::showMessage(this, u"Please enter name and select start/end dates."_s);
        co_return;
    }
    // Picking a later start clears the end, but a range taken from a stored record has had no such
    // check.
    if (*end < *start) {
        toolkit::showMessage(this, u"End date cannot be before start date."_s);
        co_return;
    }
    if (!uid_)
        co_return;
    // Comes before the await, so that a second save cannot be started from the controls while the
    // write is under way.
    setSaving(true);
    if (!selectedId_) {
        toolkit::showMessage(this, u"කාලසටහනක් තෝරන්න. / Please select a timetable."_s);
        setSaving(false);
        co_return;
    }
    const cloud::ValueMap data{{u"name"_s, cloud::Value(name_->text().trimmed())},
                               {u"startDate"_s, utcDateTimestamp(*start)},
                               {u"endDate"_s, utcDateTimestamp(*end)},
                               {u"userId"_s, cloud::Value(*uid_)},
                               {u"timetableId"_s, cloud::Value(*selectedId_)},
                               {u"timetableName"_s, cloud::Value(selectedName_)}};
    const cloud::CollectionReference vacations = vacationsOf(*uid_);
    const std::optional<QString> id = vacation_ ? std::optional(vacation_->id) : std::nullopt;
    // Named before the await: GCC 12 mishandles some temporaries inside one.
    const QString done = u"Vacation "_s + (vacation_ ? u"updated"_s : u"added"_s) + u" successfully!"_s;
    // Everything is captured by value, so the write does not depend on the page's members while it
    // waits.
    const std::function<QCoro::Task<>()> write = [vacations, id, data] { return addOrUpdate(vacations, id, data); };
    const bool stays = co_await writeAndClose(this, write, done, u"Error saving vacation: "_s);
    // False means the page is closed or gone, so its members must not be touched then.
    if (stays)
        setSaving(false);
}

}  // namespace korvane
