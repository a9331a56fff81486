/*
 * Asks for the date range and timetable slots of an automatic scheduling run, and tells the user
 * when no slot fits. askAutoScheduleRange() shows the dialog and turns its closing value into an
 * optional DateRange. Inside the dialog, the pickers change the dates, the manual choice and the
 * error text, then call refresh(), which redraws everything from those members. confirm() closes
 * with the range once both dates are set; the scheduling itself is not done here.
 */
#include "scheduling/auto_schedule_dialog.h"

#include "services/dates.h"
#include "main/routes.h"
#include "scheduling/auto_schedule.h"
#include "scheduling/schedule_widgets.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/pickers.h"
#include "toolkit/theme.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using scheduling::plainText;

namespace {

QString quoted(const QString &text) { return u"\""_s + text + u"\""_s; }

// Plain text format keeps Qt from reading markup in the text, and word wrap lets long sentences
// fit the panel.
QLabel *fixedLabel(const QString &text, toolkit::TextRole role, bool bold = false, const QColor &color = toolkit::colors::text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(toolkit::font(role, bold));
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(color.name()));
    return label;
}

QString rangeText(const std::optional<QDate> &date)
{
    return date ? dates::format(*date, u"yMMMd"_s) : u"Not Set"_s;
}

}  // namespace

// startDate_ is read from the member options_, because the parameter has already been moved from.
AutoScheduleDateRangeDialog::AutoScheduleDateRangeDialog(AutoScheduleOptions options, QWidget *parent)
    : Dialog(u"Auto-Schedule Options"_s, parent),
      options_(std::move(options)),
      startDate_(options_.initialStartDate)
{
    setPanelWidthRange(380, 560);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto line = [column](const QString &text, toolkit::TextRole role, bool bold) {
        column->addWidget(plainText(text, role, toolkit::colors::text, bold, 2));
    };
    line(u"Plan: "_s + quoted(options_.planName), toolkit::TextRole::BodyLarge, true);
    line(u"Subject: "_s + quoted(options_.subjectName), toolkit::TextRole::BodyMedium, false);
    line(u"Grade: "_s + quoted(options_.gradeName), toolkit::TextRole::BodyMedium, false);

    heading_ = fixedLabel({}, toolkit::TextRole::TitleMedium, true);
    heading_->setContentsMargins(0, 8, 0, 0);
    column->addWidget(heading_);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height cap makes a long slot list scroll instead of pushing the date rows and buttons
    // down.
    scroll->setMaximumHeight(150);
    auto *lines = new QWidget;
    slotLines_ = new QVBoxLayout(lines);
    slotLines_->setContentsMargins(8, 0, 0, 0);
    slotLines_->setSpacing(2);
    scroll->setWidget(lines);
    column->addWidget(scroll);

    auto *edit = toolkit::makeButton(u"Edit Slot Selection"_s, toolkit::ButtonVariant::Text);
    edit->setIcon(toolkit::icon(toolkit::Icon::Edit, toolkit::colors::primary));
    connect(edit, &QPushButton::clicked, this, [this] {
        toolkit::launch(
            this, [this] { return openSlotPicker(); }, u"slot choice"_s);
    });
    column->addWidget(edit, 0, Qt::AlignLeft);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(u"color: %1;"_s.arg(toolkit::colors::outline.name()));
    column->addWidget(divider);
    column->addWidget(fixedLabel(u"Select the date range for scheduling:"_s, toolkit::TextRole::TitleMedium, true));
    startRow_ = new scheduling::TapRow(u"Start Date"_s, toolkit::Icon::Calendar, [this] {
        toolkit::launch(
            this, [this] { return pickDate(Side::Start); }, u"start date picker"_s);
    });
    endRow_ = new scheduling::TapRow(u"End Date"_s, toolkit::Icon::Calendar, [this] {
        toolkit::launch(
            this, [this] { return pickDate(Side::End); }, u"end date picker"_s);
    });
    column->addWidget(startRow_);
    column->addWidget(endRow_);
    error_ = fixedLabel({}, toolkit::TextRole::BodyMedium, false, toolkit::colors::error);
    column->addWidget(error_);
    auto *note = fixedLabel(
        u"This will fill slots only on valid working days within this range and overwrite existing dates."_s,
        toolkit::TextRole::BodySmall, false, toolkit::colors::label);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    column->addWidget(note);
    setContent(content);

    addButton(u"Cancel"_s, {});
    // The button goes through confirm() so that a missing date can keep the dialog open with a
    // message.
    addActionButton(u"Run Schedule"_s, [this] { confirm(); }, toolkit::ButtonVariant::Filled);
    // The heading, slot lines, date subtitles and error label were created empty; this first call
    // fills them and hides the error.
    refresh();
}

// Used both for the lines shown and for the closing value, so the user gets exactly the slots on
// display.
QList<TimetableEntry> AutoScheduleDateRangeDialog::slotList() const
{
    return rangeDialogSlots(options_.matchedEntries, manualEntries_, manualSelection_);
}

// Call after any change to the dates, the manual choice or errorText_; the widgets do not follow
// those members by themselves.
void AutoScheduleDateRangeDialog::refresh()
{
    const QList<TimetableEntry> shown = slotList();
    heading_->setText(manualSelection_ ? u"Selected slots (%1 manually selected):"_s.arg(shown.size())
                                       : u"Found matching slots (%1 auto-matched + %2 manual):"_s
                                             .arg(options_.matchedEntries.size())
                                             .arg(manualEntries_.size()));
    // takeAt() hands over the layout item but not its widget, so both are deleted; otherwise the
    // old lines would stay visible under the new ones.
    while (QLayoutItem *item = slotLines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (shown.isEmpty())
        slotLines_->addWidget(plainText(u"No slots selected"_s, toolkit::TextRole::BodyMedium, toolkit::colors::label));
    for (const TimetableEntry &e : shown) {
        slotLines_->addWidget(plainText(u"• "_s + e.day + u" (Period "_s + e.periodNumber + u")"_s,
                                        toolkit::TextRole::BodyMedium, toolkit::colors::text, false, 1));
    }
    startRow_->setSubtitle(rangeText(startDate_));
    endRow_->setSubtitle(rangeText(endDate_));
    error_->setText(errorText_);
    error_->setVisible(!errorText_.isEmpty());
    place();
}

QCoro::Task<> AutoScheduleDateRangeDialog::openSlotPicker()
{
    toolkit::Guard guard(this);
    QList<TimetableEntry> selected = options_.matchedEntries;
    selected.append(manualEntries_);
    const routes::Args args{{QStringLiteral("entries"), options_.allEntries}, {QStringLiteral("selected"), selected}};
    const std::optional<QList<TimetableEntry>> chosen =
        co_await routes::showDialogFor<QList<TimetableEntry>>(this, routes::kSelectSlotsDialog, args);
    // The dialog can be destroyed while the picker is open, so no member may be touched after the
    // await until this check has passed.
    KORVANE_RETURN_IF_GONE(guard);
    if (!chosen)
        co_return;
    // The choice replaces the earlier manual cells, and with the flag set slotList() ignores the
    // automatic matches. An empty choice counts too and shows "No slots selected"; leaving the
    // picker without a result changes nothing.
    manualEntries_ = *chosen;
    manualSelection_ = true;
    refresh();
}

QCoro::Task<> AutoScheduleDateRangeDialog::pickDate(Side side)
{
    toolkit::Guard guard(this);
    toolkit::DatePickerOptions picker;
    picker.last = options_.lastDate;
    if (side == Side::Start) {
        picker.first = options_.firstDate;
        picker.initial = startDate_.value_or(options_.firstDate);
    } else {
        // The end date is picked from the start date onwards, and may be the same day. It opens on
        // the current end, else on the start, else on the first allowed day.
        picker.first = startDate_.value_or(options_.firstDate);
        picker.initial = endDate_.value_or(startDate_.value_or(options_.firstDate));
    }
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, picker);
    KORVANE_RETURN_IF_GONE(guard);
    if (!picked)
        co_return;
    if (side == Side::Start) {
        startDate_ = *picked;
        // Moving the start past the end clears the end, so the range cannot run backwards: with an
        // end of 8 May, a start of 10 May leaves the end "Not Set", while a start of 8 May keeps
        // it.
        if (endDate_ && *endDate_ < *picked)
            endDate_.reset();
    } else {
        endDate_ = *picked;
    }
    // Either pick removes the message about missing dates; confirm() sets it again if one is still
    // missing.
    errorText_.clear();
    refresh();
}

void AutoScheduleDateRangeDialog::confirm()
{
    if (!startDate_ || !endDate_) {
        errorText_ = u"Please select a start and end date."_s;
        refresh();
        return;
    }
    // Only the dates are checked, so the slot list handed on may be empty and the caller has to
    // allow for that.
    close(DateRange{*startDate_, *endDate_, slotList()});
}

QCoro::Task<std::optional<DateRange>> askAutoScheduleRange(QWidget *context, AutoScheduleOptions options)
{
    const std::any result = co_await toolkit::showDialog(context, new AutoScheduleDateRangeDialog(std::move(options)));
    // The pointer form of any_cast gives null instead of throwing when the dialog closed without a
    // DateRange, as on Cancel; the caller then gets nullopt.
    if (const auto *range = std::any_cast<DateRange>(&result))
        co_return *range;
    co_return std::nullopt;
}

// Tells the user, in Sinhala, that the timetable has no slots for this subject and grade, and to
// add them first through the timetable management screens. It finishes when the dialog closes and
// reports no choice.
QCoro::Task<> showNoMatchingSlots(QWidget *context, QString subjectName, QString gradeName)
{
    auto *dialog = new toolkit::Dialog(u"කාලසටහන් කාල ලක්ෂ්ය හමු නොවීය"_s);
    dialog->setContent(plainText(
        quoted(subjectName) + u" - "_s + quoted(gradeName) +
            u" සඳහා ඔබගේ කාලසටහනේ කාල ලක්ෂ්ය සොයාගත නොහැකි විය.\n\nකරුණාකර පළමුව "_s + quoted(u"කාලසටහන් කළමනාකරණය"_s) +
            u" -> "_s + quoted(u"සම්පූර්ණ කාලසටහන් දසුන"_s) + u" හරහා එවා එකතු කරන්න."_s,
        toolkit::TextRole::BodyMedium, toolkit::colors::white));
    dialog->addButton(u"හරි"_s, {});
    co_await toolkit::showDialog(context, dialog);
}

}  // namespace korvane
