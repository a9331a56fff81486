/*
 * A form with a name and a date that writes one holiday document. date_ holds the chosen day and
 * stays empty until one is picked or taken from an existing holiday; refreshDate copies it into
 * the date row. saveHoliday checks both inputs, turns on the saving state and leaves the write and
 * the closing of the page to writeAndClose. Whether a document is added or updated depends on
 * holiday_ alone.
 */
#include "calendar/add_edit_holiday_page.h"

#include "calendar/calendar_common.h"
#include "calendar/calendar_widgets.h"
#include "main/records/keys.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

AddEditHolidayPage::AddEditHolidayPage(int year, std::optional<Holiday> holiday, QWidget *parent)
    : Screen(parent),
      year_(year),
      holiday_(std::move(holiday)),
      uid_(signedInUid())
{
    const QString title = holiday_ ? u"නිවාඩු සංස්කරණය කරන්න"_s : u"නව නිවාඩු එක් කරන්න"_s;
    setTitle(title);
    controls_ = new SaveControls(this, title, [this] {
        toolkit::launch(
            this, [this] { return saveHoliday(); }, u"holiday save"_s);
    });
    // The form is not built without a user, so name_ and dateRow_ stay null from here on.
    if (!uid_) {
        setBody(toolkit::centredText(u"ඔබ ලොග් ව නොමැත."_s));
        return;
    }
    QVBoxLayout *column = nullptr;
    QScrollArea *area = toolkit::scrollColumn(column);
    column->setSpacing(14);
    name_ = new toolkit::TextField(u"නිවාඩු නම*"_s);
    dateRow_ = new DateRow(u"දිනය*"_s, [this] {
        toolkit::launch(
            this, [this] { return pickDate(); }, u"holiday date picker"_s);
    });
    column->addWidget(name_);
    column->addWidget(dateRow_);
    column->addWidget(controls_->bottom());
    column->addStretch(1);
    setBody(area);
    if (holiday_) {
        name_->setText(holiday_->name);
        // Keeps the calendar day and drops the time of day.
        date_ = holiday_->date.date();
    }
    refreshDate();
}

void AddEditHolidayPage::refreshDate()
{
    dateRow_->setValue(date_ ? formatDate(utcDate(*date_), u"yMMMd"_s) : u"දිනය තෝරන්න"_s);
}

QCoro::Task<> AddEditHolidayPage::pickDate()
{
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    // Limits the choice to the year the page was opened for: with year_ 2025, from 1 January to 31
    // December 2025.
    options.first = QDate(year_, 1, 1);
    options.last = QDate(year_, 12, 31);
    // An imported holiday may read as 1 January of the next year; the picker clamps it to 31 December.
    options.initial = date_.value_or(options.first);
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    // Closing the picker without a choice leaves the earlier date as it was.
    if (!guard || !picked)
        co_return;
    date_ = *picked;
    refreshDate();
}

void AddEditHolidayPage::setSaving(bool saving)
{
    saving_ = saving;
    controls_->setSaving(saving);
}

QCoro::Task<> AddEditHolidayPage::saveHoliday()
{
    // The save callback is wired up before the check for a user in the constructor, so it can
    // exist while the form does not.
    if (!name_)
        co_return;
    const bool named = !name_->text().isEmpty();
    name_->setErrorText(named ? QString() : u"කරුණාකර නම ඇතුළත් කරන්න"_s);
    // The message covers both inputs, since a missing date has no error text of its own; a missing
    // name is also marked on its field.
    if (!named || !date_) {
        toolkit::showMessage(this, u"කරුණාකර නම ඇතුළත් කරන්න සහ දිනය තෝරන්න."_s);
        co_return;
    }
    if (!uid_)
        co_return;
    setSaving(true);
    const cloud::ValueMap data{{u"name"_s, cloud::Value(name_->text().trimmed())},
                               {u"date"_s, utcDateTimestamp(*date_)},
                               {u"userId"_s, cloud::Value(*uid_)}};
    const cloud::CollectionReference holidays = userCollection(*uid_, u"holidays"_s);
    // With an id, addOrUpdate is given the existing document to change; without one, it adds a new
    // holiday.
    const std::optional<QString> id = holiday_ ? std::optional(holiday_->id) : std::nullopt;
    // Named before the await: GCC 12 mishandles some temporaries inside one.
    const QString done = u"සාර්ථකව "_s + (holiday_ ? u"යාවත්කාලීන කරන ලදි"_s : u"එකතු කරන ලදි"_s) + u"!"_s;
    // Captures copies and not the page, so the write itself does not depend on the page's members.
    const std::function<QCoro::Task<>()> write = [holidays, id, data] { return addOrUpdate(holidays, id, data); };
    const bool stays = co_await writeAndClose(this, write, done, u"නිවාඩු සුරැකීමේදී දෝෂයක් සිදු විය: "_s);
    // The controls are released just when the page stays open, as after a failed write; otherwise
    // the page may be gone and its members must not be touched.
    if (stays)
        setSaving(false);
}

}  // namespace korvane
