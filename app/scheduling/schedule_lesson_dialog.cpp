/*
 * Lets the user settle one date and one period for a single lesson part and hands the pair back as
 * a ScheduleEntry. The working state is the chosen date, the chosen period and the error text; the
 * pick handlers change these and then call refresh(), which sets the widgets from them. The date
 * comes first, because the period list stays empty and disabled without one. submit() checks the
 * pair against the other placements and closes the dialog with it, and scheduleLessonPart()
 * unwraps that result for the caller.
 */
#include "scheduling/schedule_lesson_dialog.h"

#include "services/dates.h"
#include "scheduling/schedule_widgets.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/pickers.h"

#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

ScheduleLessonDialog::ScheduleLessonDialog(LessonPartPlacement input, QWidget *parent)
    : Dialog(u"Schedule Lesson Part"_s, parent),
      in_(std::move(input))
{
    setPanelWidthRange(360, 520);
    // A part that is already placed opens on its own date and period. The suggestion counts only
    // for an unplaced part, and either half of it may be absent.
    if (in_.existingEntry) {
        selectedDate_ = in_.existingEntry->date;
        selectedPeriod_ = int(in_.existingEntry->period);
    } else {
        selectedDate_ = in_.suggestedDate;
        selectedPeriod_ = in_.suggestedPeriod;
    }

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    dateRow_ = new scheduling::TapRow(u"Date"_s, toolkit::Icon::Calendar, [this] {
        toolkit::launch(
            this, [this] { return pickDate(); }, u"placement date picker"_s);
    });
    column->addWidget(dateRow_);

    periods_ = new toolkit::DropDown;
    periods_->setObjectName(u"periodDropDown"_s);
    // A stored period that is no longer offered (a break now, or past the
    // day's last period) shows as it is instead of vanishing.
    periods_->setUnknownValuePolicy(toolkit::DropDown::UnknownValue::ShowAsEntry);
    // Reads selectedDate_ at the time of the call, so the label follows the day now chosen.
    // Without a date there is no day to look up and the bare number is shown.
    periods_->setUnknownLabel([this](const veyra::Value &v) {
        return selectedDate_ ? periodChoiceLabel(in_.timetableEntries, *selectedDate_, int(v.toInt()))
                             : QString::number(v.toInt());
    });
    connect(periods_, &toolkit::DropDown::chosen, this, [this](const veyra::Value &v) {
        if (v.isInt())
            choosePeriod(int(v.toInt()));
    });
    periodField_ = new toolkit::FieldBox(u"Period"_s, periods_);
    column->addWidget(periodField_);

    error_ = new QLabel;
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setStyleSheet(u"color: %1;"_s.arg(toolkit::colors::error.name()));
    error_->hide();
    column->addWidget(error_);
    setContent(content);

    addButton(u"Cancel"_s, {});
    addActionButton(u"Set"_s, [this] { submit(); }, toolkit::ButtonVariant::Filled);
    refresh();
}

void ScheduleLessonDialog::refresh()
{
    dateRow_->setSubtitle(selectedDate_ ? dates::format(*selectedDate_, u"yMMMd"_s) : u"Not Set"_s);
    QList<toolkit::DropDownItem> items;
    if (selectedDate_)
        for (int p : teachingPeriods(in_.timetable))
            items.append({veyra::Value(p), periodChoiceLabel(in_.timetableEntries, *selectedDate_, p)});
    // A timetable without teaching periods also leaves the field disabled, even when a date is
    // set.
    const bool enabled = selectedDate_ && !items.isEmpty();
    periods_->setItems(items);
    periods_->setEnabled(enabled);
    periods_->setHint(enabled ? u"Select a period"_s : u"Please select a date first"_s);
    periods_->setValue(enabled && selectedPeriod_ ? veyra::Value(*selectedPeriod_) : veyra::Value());
    error_->setText(errorText_);
    error_->setVisible(!errorText_.isEmpty());
    place();
}

void ScheduleLessonDialog::setError(const QString &text)
{
    errorText_ = text;
    refresh();
}

QCoro::Task<> ScheduleLessonDialog::pickDate()
{
    // The dialog can be destroyed while the picker is open, so no member may be touched after the
    // wait until the guard has been checked.
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    options.first = QDate(in_.year, 1, 1);
    options.last = QDate(in_.year, 12, 31);
    options.initial = placementPickerInitialDate(selectedDate_, in_.suggestedDate, in_.workingDays, in_.year);
    // With no known working days no filter is set, and the range is bounded by 1 January and 31
    // December alone.
    if (!in_.workingDays.empty())
        options.selectable = [days = in_.workingDays](const QDate &d) { return isSelectableWorkingDay(days, d); };
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    KORVANE_RETURN_IF_GONE(guard);
    if (!picked)
        co_return;
    selectedDate_ = pickedPlacementDate(*picked);
    // The period was chosen for the earlier day, so it has to be chosen again, even if the same
    // date is picked twice.
    selectedPeriod_.reset();
    errorText_.clear();
    refresh();
}

void ScheduleLessonDialog::choosePeriod(int period)
{
    selectedPeriod_ = period;
    errorText_.clear();
    refresh();
}

void ScheduleLessonDialog::submit()
{
    if (!selectedDate_ || !selectedPeriod_) {
        setError(u"Please select a date and period."_s);
        return;
    }
    // Compares with the placements as they were when the dialog opened, since in_ holds its own
    // copy of the map.
    if (slotTaken(in_.scheduleMap, in_.partKey, *selectedDate_, *selectedPeriod_)) {
        setError(u"This slot is already used by another lesson part."_s);
        return;
    }
    errorText_.clear();
    close(ScheduleEntry{*selectedDate_, *selectedPeriod_});
}

QCoro::Task<std::optional<ScheduleEntry>> scheduleLessonPart(QWidget *context, LessonPartPlacement input)
{
    const std::any result = co_await toolkit::showDialog(context, new ScheduleLessonDialog(std::move(input)));
    // The pointer form of any_cast gives null instead of throwing when the dialog closed without
    // an entry.
    if (const auto *entry = std::any_cast<ScheduleEntry>(&result))
        co_return *entry;
    co_return std::nullopt;
}

}  // namespace korvane
