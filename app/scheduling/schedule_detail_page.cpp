/*
 * Shows one saved schedule as a list of lesson parts, opens a bottom sheet with the plan texts of
 * a tapped part, and prints the schedule as a PDF. The page first shows a spinner and starts the
 * load of the lessons; when that ends, rebuild replaces the body with an error text, an empty
 * message or the cards. Two flags, loading_ and printing_, steer the app bar through
 * refreshActions, which has to be called after either of them changes. Both coroutines can outlive
 * the page, so they check a guard after waiting and before they touch its members.
 */
#include "scheduling/schedule_detail_page.h"

#include "main/records/keys.h"
#include "main/signed_in_user.h"
#include "plugins/printing_client.h"
#include "reports/pdf_generator.h"
#include "scheduling/lesson_list_widgets.h"
#include "services/dates.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/message_bar.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"
#include "toolkit/wrapping_text.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::scheduling {

using toolkit::TextRole;
namespace colors = toolkit::colors;

namespace {

// Background and text colours for a part whose lesson was not found.
const QColor kMissingTint{0xFF, 0xEB, 0xEE};
const QColor kMissingText{0xB7, 0x1C, 0x1C};

QString shortDate(const QDateTime &date) { return dates::format(date, QStringLiteral("yMMMd")); }

// Builds a rounded pill with an icon and a text. The name serves as the object name and as the
// style sheet's selector, which keeps the background off the label inside, so it has to be usable
// as a Qt object name selector. The label gets the same name with "Text" added, for example
// "dateChipText".
QWidget *chip(toolkit::Icon icon, const QString &text, const QString &name)
{
    auto *chip = new QFrame;
    chip->setObjectName(name);
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 14px; }")
                            .arg(name, colors::surfaceHighest.name()));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 4, 12, 4);
    row->setSpacing(6);
    row->addWidget(toolkit::iconLabel(icon, colors::text, 16));
    QLabel *label = toolkit::plainLabel(text);
    label->setObjectName(name + QStringLiteral("Text"));
    label->setFont(toolkit::font(TextRole::BodySmall));
    row->addWidget(label);
    return chip;
}

}  // namespace

// ---- LessonDetailsSheet ----

LessonDetailsSheet::LessonDetailsSheet(const QString &title, const std::optional<Lesson> &lesson,
                                       const QString &partNumber, const ScheduleEntry &entry,
                                       const std::optional<UserLesson> &planLesson, QWidget *parent)
    : toolkit::BottomSheet(parent)
{
    setObjectName(QStringLiteral("lessonDetailsSheet"));
    setDraggable(0.6, 0.4, 0.95);
    setDragHandleVisible(true);
    auto *inner = new QWidget;
    // This layout must be in place before the first detailRow call, since that method appends its
    // block here.
    column_ = new QVBoxLayout(inner);
    column_->setContentsMargins(20, 4, 20, 20);
    column_->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(roundBadge(partNumber, 40, colors::primary, colors::onPrimary), 0, Qt::AlignTop);
    auto *titleText = new toolkit::WrappingText(title, toolkit::font(TextRole::TitleLarge, true), colors::text);
    titleText->setObjectName(QStringLiteral("sheetTitle"));
    head->addWidget(titleText, 1);
    column_->addLayout(head);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    chips->addWidget(chip(toolkit::Icon::Calendar, shortDate(entry.date), QStringLiteral("dateChip")));
    chips->addWidget(chip(toolkit::Icon::Clock, QStringLiteral("Period ") + QString::number(entry.period),
                          QStringLiteral("periodChip")));
    chips->addStretch(1);
    column_->addLayout(chips);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colors::outline.name()));
    column_->addWidget(line);

    // A catalogue lesson takes precedence and can fill many rows, while a lesson from the user's
    // own plan has only a description and a period count. With neither of them the sheet shows
    // just the title, date and period.
    if (lesson) {
        const QList<QPair<QString, std::optional<QString>>> rows{
            {QStringLiteral("ඒකකය / Unit"), lesson->unit},
            {QStringLiteral("විස්තරය"), lesson->description},
            {QStringLiteral("ඉගෙනුම් ප්රතිඵල (දැනුමාත්මක)"), lesson->learningOutcomesCognitive},
            {QStringLiteral("ඉගෙනුම් ප්රතිඵල (ආකල්පීය)"), lesson->learningOutcomesAffective},
            {QStringLiteral("ඉගෙනුම් ප්රතිඵල (ක්රියාකාරී)"), lesson->learningOutcomesPsychomotor},
            {QStringLiteral("ඉදිරිපත් කිරීමේ ක්රම"), lesson->teachingTechniques},
            {QStringLiteral("ඉගැන්වීමේ ද්රව්ය"), lesson->teachingMaterials},
            {QStringLiteral("ශ්රේය ප්රවේශය"), lesson->plannedApproach},
            {QStringLiteral("ගුරු කාර්යය"), lesson->plannedTeacherActivities},
            {QStringLiteral("ශිෂ්ය කාර්යය"), lesson->plannedStudentActivities},
            {QStringLiteral("සාරාංශය"), lesson->plannedSummary},
            {QStringLiteral("ඇගයීම"), lesson->plannedEvaluation},
            {QStringLiteral("ගෙදර වැඩ"), lesson->plannedHomework},
            {QStringLiteral("සටහන"), lesson->lessonPlan},
        };
        // Absent and empty texts are both left out, so the sheet has no labels without a value.
        // The order of the list above is the order on screen.
        for (const auto &[label, value] : rows)
            if (value && !value->isEmpty())
                detailRow(label, *value);
        // The number of required periods is shown in any case, so even a lesson without texts gets
        // one row.
        detailRow(QStringLiteral("අවශ්ය පිරියඩ ගණන"), QString::number(lesson->requiredPeriods));
    } else if (planLesson) {
        if (!planLesson->description.isEmpty())
            detailRow(QStringLiteral("විස්තරය"), planLesson->description);
        detailRow(QStringLiteral("අවශ්ය පිරියඩ ගණන"), QString::number(planLesson->requiredPeriods));
    }
    column_->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the scroll area. With the horizontal bar switched off,
    // long texts have to wrap within that width and the sheet scrolls only vertically.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(inner);
    setContent(scroll);
}

// Adds a block of label, wrapped value and dividing line at the end of the column. The label is
// also recorded in rows_, so rowLabels reports just what was added, in the same order.
void LessonDetailsSheet::detailRow(const QString &label, const QString &value)
{
    rows_.append(label);
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("detailRow"));
    auto *v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(toolkit::plainTextLabel(label, TextRole::BodySmall, colors::label));
    auto *text = new toolkit::WrappingText(value, toolkit::font(TextRole::BodyMedium), colors::text);
    text->setObjectName(QStringLiteral("detailValue"));
    v->addWidget(text);
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colors::outline.name()));
    v->addWidget(line);
    column_->addWidget(block);
}

// ---- ScheduleDetailPage ----

ScheduleDetailPage::ScheduleDetailPage(UserSchedule schedule, QWidget *parent)
    : toolkit::Screen(parent),
      state_(std::move(schedule), signedInUid())
{
    setObjectName(QStringLiteral("scheduleDetailPage"));
    // The constructor's argument has been moved into the state by now, so the names are read back
    // from there.
    const UserSchedule &s = state_.schedule();
    setTitle(s.subjectName + QStringLiteral(" - ") + s.gradeName);
    auto *titles = new QWidget;
    auto *v = new QVBoxLayout(titles);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *top = oneLine(s.subjectName + QStringLiteral(" - ") + s.gradeName, TextRole::TitleMedium, colors::onAppBar);
    top->setObjectName(QStringLiteral("detailTitle"));
    auto *under = oneLine(s.planName, TextRole::BodySmall, colors::label);
    under->setObjectName(QStringLiteral("detailPlanName"));
    v->addWidget(top);
    v->addWidget(under);
    setTitleWidget(titles);

    // The print action and its spinner share one place in the app bar. Both pointers have no
    // initial value and must be set before the first refreshActions call below, which dereferences
    // them.
    printAction_ = addAction(toolkit::icon(toolkit::Icon::Print, colors::onAppBar), QStringLiteral("Print Schedule"),
                             [this] { printSchedule(); });
    printAction_->setObjectName(QStringLiteral("printSchedule"));
    auto *spinner = new toolkit::Spinner(20);
    spinner->setStrokeWidth(2);
    spinner->setColor(colors::onAppBar);
    spinner->setObjectName(QStringLiteral("printSpinner"));
    printSpinner_ = spinner;
    addActionWidget(printSpinner_);
    refreshActions();
    // The loading_ flag is still true here, so this first call puts up the centred spinner. The
    // list comes with the second call, at the end of fetchAllDetails.
    rebuild();
    toolkit::launch(this, [this] { return fetchAllDetails(); }, QStringLiteral("schedule details load"));
}

// While a print runs the spinner takes the place of the action. During the load the action stays
// visible but disabled, because the lessons needed for the PDF are not there yet.
void ScheduleDetailPage::refreshActions()
{
    printAction_->setEnabled(!loading_);
    printAction_->setVisible(!printing_);
    printSpinner_->setVisible(printing_);
}

QCoro::Task<> ScheduleDetailPage::fetchAllDetails()
{
    toolkit::Guard guard(this);
    try {
        co_await state_.load();
    } catch (...) {
        // The exception is held in a local so that it can be used for both the log line and the
        // message.
        const std::exception_ptr error = std::current_exception();
        KORVANE_RETURN_IF_GONE(guard);
        qDebug().noquote() << QStringLiteral("Error fetching schedule details: ") + toolkit::errorText(error);
        toolkit::showFailure(this, QStringLiteral("Error loading details: "), error);
    }
    // A failed load comes through here as well, so the page leaves its loading state and the print
    // action is enabled in either case.
    KORVANE_RETURN_IF_GONE(guard);
    loading_ = false;
    refreshActions();
    rebuild();
}

// Looks the lesson up in the source that fits the schedule type. An empty optional means the
// lesson is missing, which is different from a lesson whose title is an empty string.
std::optional<QString> ScheduleDetailPage::lessonTitle(const QString &lessonId) const
{
    if (state_.isManual()) {
        const auto it = state_.planLessons().constFind(lessonId);
        return it == state_.planLessons().constEnd() ? std::nullopt : std::optional<QString>(it->title);
    }
    const auto it = state_.catalogueLessons().constFind(lessonId);
    return it == state_.catalogueLessons().constEnd() ? std::nullopt : std::optional<QString>(it->title);
}

void ScheduleDetailPage::rebuild()
{
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    // The error is tested before the parts, because the schedule still holds its part keys when
    // the plan or a lesson behind them is gone. A manual plan that was read but lacks one of the
    // lessons sets no error; that part reaches the list below as a missing card.
    if (state_.error()) {
        QLabel *text = toolkit::centredText(
            QStringLiteral("Error: The parent Term Plan or its lessons could not be found.\n\n"
                           "This can happen if the original plan was deleted.\n\n"
                           "Please go back and delete this broken schedule from the \"My Schedules\" list."));
        text->setObjectName(QStringLiteral("errorText"));
        text->setStyleSheet(QStringLiteral("color: %1;").arg(colors::red.name()));
        setBody(text);
        return;
    }
    const auto parts = state_.orderedParts();
    if (parts.isEmpty()) {
        QLabel *text = toolkit::centredText(QStringLiteral("No lesson parts scheduled for this plan."));
        text->setObjectName(QStringLiteral("emptyMessage"));
        setBody(text);
        return;
    }
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 10, 12, 20);
    layout->setSpacing(8);
    // The tap callbacks belong to the cards, so they hold a guarded pointer that turns null when
    // the page is destroyed.
    QPointer<ScheduleDetailPage> self(this);
    for (int i = 0; i < parts.size(); ++i) {
        const auto &[key, entry] = parts[i];
        const LessonPart part = splitLessonPartKey(key);
        const std::optional<QString> title = lessonTitle(part.lessonId);
        // Only a part with a known lesson gets a callback. The index is enough to find it again,
        // since showLessonDetails asks for the same ordered list.
        auto *card = new TapCard(title ? std::function<void()>([self, i] {
            if (self)
                self->showLessonDetails(i);
        })
                                       : std::function<void()>());
        card->setObjectName(title ? QStringLiteral("partCard") : QStringLiteral("missingPartCard"));
        // The selector limits the tint to the card itself; the labels inside keep their own
        // styling.
        if (!title)
            card->setStyleSheet(QStringLiteral("QFrame#missingPartCard { background: %1; border-radius: 12px; }")
                                    .arg(kMissingTint.name()));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 10, 10);
        row->setSpacing(12);
        row->addWidget(roundBadge(part.partNumber, 36, title ? colors::primaryTrack : kMissingText,
                                  title ? colors::primaryLight : colors::white));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *titleLabel = oneLine(title ? *title : QStringLiteral("Lesson Not Found"), TextRole::BodyLarge,
                                   title ? colors::text : kMissingText, true);
        titleLabel->setObjectName(QStringLiteral("partTitle"));
        texts->addWidget(titleLabel);
        // A found part shows its date and period, for example a date followed by "(Period 3)". A
        // missing one shows the lesson id instead, which helps to trace the lost record.
        auto *sub = oneLine(title ? shortDate(entry.date) + QStringLiteral(" (Period ") +
                                        QString::number(entry.period) + QLatin1Char(')')
                                  : QStringLiteral("Error: Missing lesson for ID: ") + part.lessonId,
                            TextRole::BodyMedium, title ? colors::label : kMissingText);
        sub->setObjectName(QStringLiteral("partSubtitle"));
        texts->addWidget(sub);
        row->addLayout(texts, 1);
        if (title)
            row->addWidget(toolkit::iconLabel(toolkit::Icon::ChevronRight, colors::label, 22));
        layout->addWidget(card);
    }
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column));
}

void ScheduleDetailPage::showLessonDetails(int index)
{
    const auto parts = state_.orderedParts();
    // An index outside the list is ignored, which also covers a schedule without parts.
    if (index < 0 || index >= parts.size())
        return;
    const auto &[key, entry] = parts[index];
    const LessonPart part = splitLessonPartKey(key);
    std::optional<Lesson> lesson;
    std::optional<UserLesson> planLesson;
    QString title;
    // Only one of the two optionals is filled, depending on the schedule type, and the sheet picks
    // its rows by which one it gets.
    if (state_.isManual()) {
        if (const auto it = state_.planLessons().constFind(part.lessonId); it != state_.planLessons().constEnd()) {
            planLesson = *it;
            title = it->title;
        }
    } else if (const auto it = state_.catalogueLessons().constFind(part.lessonId);
               it != state_.catalogueLessons().constEnd()) {
        lesson = *it;
        title = it->title;
    }
    // With no lesson found there is nothing to show, so no sheet is created.
    if (!lesson && !planLesson)
        return;
    auto *sheet = new LessonDetailsSheet(title, lesson, part.partNumber, entry, planLesson);
    auto shown = toolkit::showBottomSheet(this, sheet);
    Q_UNUSED(shown);
}

void ScheduleDetailPage::printSchedule()
{
    // Refuses a second print while one is running, and any print before the lessons have been
    // loaded.
    if (loading_ || printing_)
        return;
    toolkit::launch(this, [this] { return print(); }, QStringLiteral("schedule print"));
}

QCoro::Task<> ScheduleDetailPage::print()
{
    toolkit::Guard guard(this);
    printing_ = true;
    refreshActions();
    // A copy kept in the coroutine, so the plan name is still there for the file name after the
    // wait for the PDF.
    const UserSchedule schedule = state_.schedule();
    std::exception_ptr failure;
    try {
        auto generate = PdfGenerator::generateSchedulePdf(schedule, state_.orderedParts(), state_.catalogueLessons(),
                                                          state_.planLessons());
        QByteArray bytes = co_await std::move(generate);
        // The page may have been closed while the PDF was being made; in that case no print dialog
        // is opened.
        if (guard) {
            auto dialog = plugins::printPdfBytes(schedule.planName + QStringLiteral(".pdf"), bytes);
            co_await std::move(dialog);
        }
    } catch (...) {
        // Failures of the PDF and of the print dialog both end up here. The exception is kept
        // until the guard has been checked, because the message needs a living page.
        failure = std::current_exception();
    }
    KORVANE_RETURN_IF_GONE(guard);
    if (failure)
        toolkit::showFailure(this, QStringLiteral("Error generating PDF: "), failure);
    // Reached after success and failure alike, so the print action comes back and the user can try
    // again.
    printing_ = false;
    refreshActions();
}

}  // namespace korvane::scheduling
