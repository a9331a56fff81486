/*
 * Shows one row per lesson part of a term plan and keeps the placements in scheduleMap_, keyed by
 * part key, until they are saved. The constructor puts up a spinner and starts the load; the end
 * of the load, good or bad, builds the list of rows. A tapped row changes one placement through
 * the dialog, while automatic scheduling replaces the whole map, and both then redraw the rows
 * concerned. Saving writes the complete map and removes the screen. Each wait on a read, a write
 * or a dialog is followed by a guard check, because the screen may be gone by then.
 */
#include "scheduling/schedule_manual_plan_page.h"

#include "services/dates.h"
#include "main/records/keys.h"
#include "main/signed_in_user.h"
#include "main/records/normalization.h"
#include "scheduling/auto_schedule.h"
#include "scheduling/auto_schedule_dialog.h"
#include "scheduling/schedule_lesson_dialog.h"
#include "scheduling/schedule_page_data.h"
#include "scheduling/schedule_widgets.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using scheduling::plainText;
using scheduling::TapRow;

namespace {

// Red marks a part that still has no placement, green one that has a date and a period.
const QColor kOpenRed = toolkit::colors::red;
const QColor kPlacedGreen = toolkit::colors::green;

void logLine(const QString &line) { qDebug().noquote() << line; }

QWidget *lessonHeader(int position, const UserLesson &lesson)
{
    auto *header = new QWidget;
    header->setObjectName(u"lessonHeader"_s);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(8, 12, 8, 4);
    row->setSpacing(12);
    row->addWidget(new scheduling::NumberBadge(position), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(plainText(lesson.title, toolkit::TextRole::TitleMedium, toolkit::colors::text, true, 3));
    lines->addWidget(plainText(u"අවශ්ය පිරියඩ "_s + QString::number(lesson.requiredPeriods) + u"ක්"_s,
                               toolkit::TextRole::BodyMedium, toolkit::colors::label));
    row->addLayout(lines, 1);
    return header;
}

}  // namespace

// lessons_ is filled from termPlan_ and not from the parameter, which has been moved from by then.
// This relies on termPlan_ being declared before lessons_ in the class.
ScheduleManualPlanPage::ScheduleManualPlanPage(UserTermPlan termPlan, Timetable timetable,
                                               std::optional<UserSchedule> existingSchedule, QWidget *parent)
    : Screen(parent),
      termPlan_(std::move(termPlan)),
      timetable_(std::move(timetable)),
      existingSchedule_(std::move(existingSchedule)),
      lessons_(termPlan_.lessons),
      userId_(signedInUid())
{
    const QString title = isEditing() ? u"කාලසටහන සංස්කරණය"_s : u"\""_s + termPlan_.name + u"\" කාලසටහන"_s;
    setTitle(title);
    // The plan's name as typed, on one line.
    auto *titleLabel = new toolkit::ElidedLabel(title);
    titleLabel->setObjectName(u"scheduleTitle"_s);
    QFont titleFont = toolkit::font(toolkit::TextRole::TitleLarge);
    titleFont.setPixelSize(22);
    titleLabel->setFont(titleFont);
    setTitleWidget(titleLabel);
    // Editing starts from the stored placements, a new schedule from an empty map.
    if (existingSchedule_)
        scheduleMap_ = existingSchedule_->scheduledLessons;

    autoButton_ = addAction(toolkit::icon(toolkit::Icon::AutoSchedule, toolkit::colors::onAppBar), u"ස්වයංක්රීය කාලසටහන"_s, [this] {
        toolkit::launch(
            this, [this] { return showAutoScheduleDialog(); }, u"automatic scheduling"_s);
    });
    savingSpinner_ = new toolkit::Spinner(22);
    savingSpinner_->setStrokeWidth(3);
    addActionWidget(savingSpinner_);
    saveButton_ = addAction(toolkit::icon(toolkit::Icon::Save, toolkit::colors::onAppBar), u"කාලසටහන සුරකින්න"_s, [this] {
        toolkit::launch(
            this, [this] { return saveSchedule(); }, u"schedule save"_s);
    });
    updateActions();
    setBody(toolkit::centredSpinner());
    // The coroutine runs at once up to its first wait, and without a signed-in user it ends the
    // load and builds the list without waiting at all. The buttons and the spinner body must
    // therefore be in place before it starts.
    toolkit::launch(
        this, [this] { return fetchPageData(); }, u"scheduling load"_s);
}

void ScheduleManualPlanPage::updateActions()
{
    // Automatic scheduling needs the fetched timetable cells and working days, so its button waits
    // for the load. The save button depends on saving_ alone and gives way to the spinner during a
    // write.
    autoButton_->setVisible(!loading_ && !saving_);
    saveButton_->setVisible(!saving_);
    savingSpinner_->setVisible(saving_);
}

void ScheduleManualPlanPage::setLoading(bool loading)
{
    // The list is built only on the change from loading to loaded. loading_ starts as true, so the
    // first setLoading(true) changes nothing and the following setLoading(false) builds the list
    // once.
    const bool ended = loading_ && !loading;
    loading_ = loading;
    updateActions();
    if (ended)
        buildLessonList();
}

void ScheduleManualPlanPage::setSaving(bool saving)
{
    saving_ = saving;
    updateActions();
}

QCoro::Task<> ScheduleManualPlanPage::fetchPageData()
{
    setLoading(true);
    // Without a user nothing is read, but the load still has to end, or the spinner would stay for
    // good.
    if (!userId_) {
        setLoading(false);
        co_return;
    }
    toolkit::Guard guard(this);
    try {
        const SchedulePageData data =
            co_await fetchSchedulePageData(*userId_, timetable_.id, int(termPlan_.year));
        KORVANE_RETURN_IF_GONE(guard);
        // Both members are set only after the read has succeeded, so a failed read leaves them
        // empty. The parts can then still be placed by hand, with the date picker open to the
        // whole year.
        timetableEntries_ = data.timetableEntries;
        workingDays_ = scheduleWorkingDays(int(termPlan_.year), scheduleWeekdays(timetable_), data);
    } catch (...) {
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, u"පිටුව දත්ත පටවිය කිරීමේ දෝෂය: "_s, std::current_exception());
    }
    // Reached after success and after failure alike; this is what swaps the spinner for the lesson
    // list.
    setLoading(false);
}

void ScheduleManualPlanPage::buildLessonList()
{
    partRows_.clear();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"lessonList"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(4);
    for (int i = 0; i < lessons_.size(); ++i) {
        if (i > 0)
            column->addWidget(scheduling::divider(toolkit::colors::surfaceHighest));
        const UserLesson &lesson = lessons_[i];
        column->addWidget(lessonHeader(i + 1, lesson));
        // Parts count from 1 in the label and the key, but from 0 in the index passed on. A lesson
        // with 3 required periods gets parts 1, 2 and 3, and the last row passes partIndex 2; a
        // lesson with 0 gets its header and no rows.
        for (qint64 k = 1; k <= lesson.requiredPeriods; ++k) {
            const QString key = lessonPartKey(lesson.id, QString::number(k));
            // Key and counters are captured by value, since the tap comes long after the loop has
            // ended.
            auto *row = new TapRow(u"කොටස "_s + QString::number(k), toolkit::Icon::EditCalendar, [this, key, i, k] {
                toolkit::launch(
                    this, [this, key, i, k] { return editScheduleForLessonPart(key, i, int(k - 1)); },
                    u"lesson part placement"_s);
            });
            row->setObjectName(u"partRow"_s);
            row->setProperty("partKey", key);
            row->setContentsMargins(40, 0, 0, 0);
            partRows_.insert(key, row);
            column->addWidget(row);
        }
    }
    column->addStretch(1);
    scroll->setWidget(list);
    setBody(scroll);
    // The new rows have no subtitle or tint yet; this fills them from scheduleMap_.
    updatePartRows();
}

void ScheduleManualPlanPage::updatePartRow(const QString &partKey)
{
    TapRow *row = partRows_.value(partKey);
    // A key without a row is ignored, for instance before the list has been built.
    if (!row)
        return;
    const auto it = scheduleMap_.constFind(partKey);
    if (it == scheduleMap_.cend()) {
        row->setSubtitle(u"කාලසටහනට එකතු කිරීමට ටැප් කරන්න"_s, kOpenRed);
        // Clears the green tint that an earlier placement may have left on the row.
        row->setTint({});
    } else {
        row->setSubtitle(dates::format(it->date, u"yMMMd"_s) + u" - පිරියඩ: "_s + QString::number(it->period),
                         kPlacedGreen);
        QColor tint = kPlacedGreen;
        tint.setAlphaF(0.12);
        row->setTint(tint);
    }
}

void ScheduleManualPlanPage::updatePartRows()
{
    // Walks the rows and not the placements, so that a part which has lost its placement also
    // returns to the open look.
    for (auto it = partRows_.cbegin(); it != partRows_.cend(); ++it)
        updatePartRow(it.key());
}

// partKey is taken by value because the coroutine still needs it after the dialog has closed, when
// the caller's string may be gone.
QCoro::Task<> ScheduleManualPlanPage::editScheduleForLessonPart(QString partKey, int lessonIndex, int partIndex)
{
    toolkit::Guard guard(this);
    // Worked out anew on each tap, so it takes in the placements made since the last one.
    const PlacementSuggestion suggestion =
        suggestPlacement(lessons_, lessonIndex, partIndex, scheduleMap_, timetable_);
    LessonPartPlacement input;
    input.timetable = timetable_;
    input.timetableEntries = timetableEntries_;
    if (const auto it = scheduleMap_.constFind(partKey); it != scheduleMap_.cend())
        input.existingEntry = *it;
    input.suggestedDate = suggestion.date;
    input.suggestedPeriod = suggestion.period;
    input.year = int(termPlan_.year);
    input.workingDays = workingDays_;
    input.scheduleMap = scheduleMap_;
    input.partKey = partKey;
    const std::optional<ScheduleEntry> entry = co_await scheduleLessonPart(this, std::move(input));
    KORVANE_RETURN_IF_GONE(guard);
    if (!entry)
        co_return;
    // Replaces an earlier placement of the same part; a cancelled dialog has returned above and
    // leaves the map alone.
    scheduleMap_.insert(partKey, *entry);
    updatePartRow(partKey);
}

QCoro::Task<> ScheduleManualPlanPage::showAutoScheduleDialog()
{
    if (loading_)
        co_return;
    toolkit::Guard guard(this);
    const QList<TimetableEntry> matched =
        matchingSlots(timetableEntries_, termPlan_.subjectName, termPlan_.gradeName);
    // The log lists each cell beside its normalised grade, so a mismatch in subject or grade
    // spelling can be seen. Nothing is scheduled in this case.
    if (matched.isEmpty()) {
        logLine(u"Auto-schedule: no matching slots for subject '%1', grade '%2' (normalised '%3')"_s.arg(
            termPlan_.subjectName, termPlan_.gradeName, normalizeGrade(termPlan_.gradeName)));
        for (const TimetableEntry &e : timetableEntries_)
            logLine(u"  cell %1 period %2: subject '%3', grade '%4' (normalised '%5')"_s.arg(
                e.day, e.periodNumber, e.subject, e.grade, normalizeGrade(e.grade)));
        co_await showNoMatchingSlots(this, termPlan_.subjectName, termPlan_.gradeName);
        co_return;
    }
    const int year = int(termPlan_.year);
    AutoScheduleOptions options;
    options.planName = termPlan_.name;
    options.subjectName = termPlan_.subjectName;
    options.gradeName = termPlan_.gradeName;
    options.matchedEntries = matched;
    options.allEntries = timetableEntries_;
    // Takes the first and last working day as the limits, which relies on workingDays_ being in
    // date order. An empty list falls back to the whole plan year.
    options.firstDate = workingDays_.empty() ? QDate(year, 1, 1) : dateOf(workingDays_.front());
    options.lastDate = workingDays_.empty() ? QDate(year, 12, 31) : dateOf(workingDays_.back());
    options.initialStartDate = suggestedAutoStart(scheduleMap_, workingDays_);
    const std::optional<DateRange> range = co_await askAutoScheduleRange(this, std::move(options));
    KORVANE_RETURN_IF_GONE(guard);
    if (range)
        runAutoSchedule(range->slotEntries, range->start, range->end);
}

void ScheduleManualPlanPage::runAutoSchedule(const QList<TimetableEntry> &slotEntries, const QDate &start,
                                             const QDate &end)
{
    const AutoScheduleResult result = fillSchedule(lessons_, workingDays_, start, end, slotEntries, logLine);
    // The earlier map is not handed to fillSchedule(), so placements made by hand are dropped. The
    // new map stays in memory until the user saves.
    scheduleMap_ = result.placements;
    updatePartRows();
    // A partial result is kept as well. With 10 of 12 parts placed the message shows 10/12, and
    // the two open rows stay red for placing by hand.
    if (result.placed == result.total)
        toolkit::showMessage(this, u"ස්වයංක්රීය කාලසටහන සම්පූර්ණයි! කරුණාකර පරීක්ෂා කර සුරකින්න."_s, {.durationMs = 4000});
    else
        toolkit::showMessage(this, u"අවවාදයයි: දින පරාසයේ ප්රමාණවත් කාල ලක්ෂ්ය නොමැත. "_s + QString::number(result.placed) +
                                  u"/"_s + QString::number(result.total) + u" පාඩම් කාලසටහනගත කරන ලදී."_s);
}

QCoro::Task<> ScheduleManualPlanPage::saveSchedule()
{
    // Hides the save button during the write, so a second tap can't start another one.
    setSaving(true);
    if (!userId_) {
        setSaving(false);
        co_return;
    }
    toolkit::Guard guard(this);
    const std::optional<QString> existingId =
        existingSchedule_ ? std::optional<QString>(existingSchedule_->id) : std::nullopt;
    try {
        // The flag asks for a creation time only when there is no existing id, which matches the
        // choice between adding and updating in writeSchedule().
        co_await writeSchedule(*userId_, existingId,
                               scheduleDocument(termPlan_, timetable_, scheduleMap_, !existingId.has_value()));
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showMessage(this, u"කාලසටහන සාර්ථකව "_s + (existingId ? u"යාවත්කාලීන කරන ලදී"_s : u"සුරකින ලදී"_s) + u"!"_s);
        if (toolkit::Navigator *nav = navigator())
            nav->remove(this);
    } catch (...) {
        // Logged before the guard check, so the failure is recorded even when the screen has
        // already been closed.
        logLine(u"Error saving schedule: "_s + toolkit::errorText(std::current_exception()));
        KORVANE_RETURN_IF_GONE(guard);
        toolkit::showFailure(this, u"කාලසටහන සුරැකීම අසාර්ථකයි: "_s, std::current_exception());
    }
    // Checked again because the successful path has just removed this screen from the navigator,
    // and setSaving() touches its widgets.
    KORVANE_RETURN_IF_GONE(guard);
    setSaving(false);
}

}  // namespace korvane
