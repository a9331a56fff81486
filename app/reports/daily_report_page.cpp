/*
 * Shows the report of one day: a date bar on top and, below it, a spinner, a message or the list
 * of period cards. Buttons and cards start coroutines on the shared DailyReportState; the page
 * itself changes no report data. When the state emits changed, refreshBar and rebuild read it
 * again and redraw everything, so the widgets hold no state that must be kept in step by hand.
 * Opening a period waits for its log page to close and then loads the day again. After a wait the
 * page may be gone, which is why the coroutines check a guard before they touch it.
 */
#include "reports/daily_report_page.h"

#include "main/signed_in_user.h"
#include "services/dates.h"
#include "reports/period_log_page.h"
#include "toolkit/layouts.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;
using toolkit::plainTextLabel;

namespace {

const QColor &kGreen = toolkit::colors::green;
const QColor &kOrange = toolkit::colors::orange;
const QColor &kGrey = toolkit::colors::grey;
const QColor &kRed = toolkit::colors::red;
const QColor &kBlue = toolkit::colors::blue;

// Formats a colour for a Qt style sheet. Alpha runs from 0 to 255 here, so 36 is about 14 per cent
// and 60 about 24 per cent opaque.
QString rgba(const QColor &c, int alpha)
{
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel *badge(const QString &text, const QColor &tint)
{
    QLabel *label = plainTextLabel(text, toolkit::TextRole::BodySmall, tint.lighter(140));
    label->setWordWrap(false);
    // Appended to the label's present sheet, because setStyleSheet replaces the whole sheet and
    // would drop the rules plainTextLabel may have set.
    label->setStyleSheet(label->styleSheet() +
                         u"QLabel { background: %1; border-radius: 8px; padding: 2px 8px; }"_s.arg(rgba(tint, 60)));
    // A Maximum width policy stops the layout from stretching the badge beyond its text.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// A bold label above its text.
QWidget *detailRow(const QString &label, const QString &text)
{
    auto *row = new QWidget;
    row->setObjectName(u"detailRow"_s);
    auto *v = new QVBoxLayout(row);
    v->setContentsMargins(0, 2, 0, 2);
    v->setSpacing(2);
    QLabel *l = plainTextLabel(label, toolkit::TextRole::BodyMedium, toolkit::colors::text, true);
    l->setObjectName(u"detailLabel"_s);
    v->addWidget(l);
    QLabel *t = plainTextLabel(text, toolkit::TextRole::BodyMedium, toolkit::colors::label);
    t->setObjectName(u"detailText"_s);
    v->addWidget(t);
    return row;
}

QLabel *heading(const QString &text)
{
    QLabel *label = plainTextLabel(text, toolkit::TextRole::TitleMedium, toolkit::colors::text, true);
    label->setObjectName(u"sectionHeading"_s);
    return label;
}

}  // namespace

// Builds all child widgets once from the model. Nothing updates them later: a changed period gets
// a new card from DailyReportPage::rebuild.
DailyReportCard::DailyReportCard(DailyReportCardModel model, QWidget *parent)
    : QFrame(parent),
      model_(std::move(model))
{
    // Read from model_, not from the parameter, which has been moved from by now.
    const DailyReportCardModel &m = model_;
    setObjectName(u"dailyReportCard"_s);
    setProperty("status", m.status);
    // Stays invalid for "unlogged" and for any status not listed here, and the card then takes the
    // plain surface colour.
    QColor tint;
    if (m.status == QLatin1String("completed"))
        tint = kGreen;
    else if (m.status == QLatin1String("incomplete"))
        tint = kOrange;
    else if (m.status == QLatin1String("break"))
        tint = kGrey;
    const QString background = tint.isValid() ? rgba(tint, 36) : toolkit::colors::surface.name();
    // The object name limits the rule to the card itself. A bare QFrame selector would also colour
    // the child labels, since QLabel derives from QFrame.
    setStyleSheet(u"QFrame#dailyReportCard { background: %1; border-radius: 12px; }"_s.arg(background));
    if (m.tappable())
        setCursor(Qt::PointingHandCursor);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *number = new QLabel(m.periodText);
    number->setObjectName(u"periodBadge"_s);
    number->setTextFormat(Qt::PlainText);
    number->setAlignment(Qt::AlignCenter);
    // The fixed 36 by 36 size and the 18 px radius below belong together: half the side makes a
    // circle.
    number->setFixedSize(36, 36);
    number->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    number->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 18px; }"_s.arg(
        toolkit::colors::primary.name(), toolkit::colors::onPrimary.name()));
    head->addWidget(number, 0, Qt::AlignTop);

    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    // With a subject line the subject takes the strong style and the lesson title drops to a
    // smaller one under it; alone, the title is the large heading. Either way the title label is
    // named cardTitle.
    if (!m.subjectLine.isEmpty()) {
        QLabel *subject = plainTextLabel(m.subjectLine, toolkit::TextRole::TitleMedium, toolkit::colors::text, true);
        subject->setObjectName(u"cardSubject"_s);
        titles->addWidget(subject);
        QLabel *title = plainTextLabel(m.title, toolkit::TextRole::BodyMedium, toolkit::colors::label);
        title->setObjectName(u"cardTitle"_s);
        titles->addWidget(title);
    } else {
        QLabel *title = plainTextLabel(m.title, toolkit::TextRole::TitleLarge, toolkit::colors::text, true);
        title->setObjectName(u"cardTitle"_s);
        titles->addWidget(title);
    }
    if (!m.grade.isEmpty()) {
        QLabel *grade = badge(m.grade, kBlue);
        grade->setObjectName(u"gradeBadge"_s);
        titles->addWidget(grade, 0, Qt::AlignLeft);
    }
    head->addLayout(titles, 1);

    QLabel *markLabel = nullptr;
    if (m.status == QLatin1String("completed"))
        markLabel = toolkit::iconLabel(toolkit::Icon::CheckCircle, toolkit::colors::green, 26);
    else if (m.status == QLatin1String("incomplete"))
        markLabel = toolkit::iconLabel(toolkit::Icon::Pending, toolkit::colors::orange, 26);
    else if (m.status == QLatin1String("break"))
        markLabel = toolkit::iconLabel(toolkit::Icon::Cup, toolkit::colors::grey, 26);
    else {
        // An empty circle.
        markLabel = new QLabel;
        // The 26 px square less the 2 px margin on both sides leaves 22 px, and half of that is
        // the radius of 11. Change one of these numbers and the ring is no longer round.
        markLabel->setFixedSize(26, 26);
        markLabel->setStyleSheet(toolkit::withPalette(u"QLabel { border: 2px solid @grey; border-radius: 11px; margin: 2px; }"_s));
    }
    markLabel->setObjectName(u"statusMark"_s);
    head->addWidget(markLabel, 0, Qt::AlignTop);
    column->addLayout(head);

    // "unlogged" gets the note and "break" gets nothing. Other statuses get a divider and the
    // detail rows, and the divider appears even when details is empty.
    if (m.showsNote()) {
        QLabel *note = plainTextLabel(u"මෙම කාලච්ඡේදය සඳහා පාඩමක් යොදා නැත."_s, toolkit::TextRole::BodySmall,
                                      toolkit::colors::label);
        note->setObjectName(u"unloggedNote"_s);
        // The font is changed on a copy and must be set back on the label to take effect.
        QFont f = note->font();
        f.setItalic(true);
        note->setFont(f);
        column->addWidget(note);
    } else if (m.status != QLatin1String("break")) {
        column->addWidget(toolkit::divider());
        for (const auto &[label, text] : m.details)
            column->addWidget(detailRow(label, text));
    }
    // Neither this section nor the activities below test the status: dailyReportCard has already
    // left both empty when it is "break".
    if (m.hasOwnPlan) {
        column->addWidget(toolkit::divider());
        column->addWidget(heading(u"පාඩම් සැලසුම"_s));
        for (const auto &[label, text] : m.planRows)
            column->addWidget(detailRow(label, text));
    }
    if (!m.activities.isEmpty()) {
        column->addWidget(toolkit::divider());
        column->addWidget(heading(u"ක්රියාකාරකම් සැලසුම"_s));
        for (const DailyReportActivityBox &a : m.activities) {
            auto *box = new QFrame;
            box->setObjectName(u"activityBox"_s);
            box->setStyleSheet(u"QFrame#activityBox { background: %1; border-radius: 8px; }"_s.arg(
                rgba(toolkit::colors::primary, 28)));
            auto *v = new QVBoxLayout(box);
            v->setContentsMargins(10, 8, 10, 8);
            v->setSpacing(4);
            auto *top = new QHBoxLayout;
            QLabel *name = plainTextLabel(a.heading, toolkit::TextRole::BodyMedium, toolkit::colors::text, true);
            name->setObjectName(u"activityHeading"_s);
            top->addWidget(name, 1);
            // An empty duration or description adds no widget, so the box shrinks to its heading.
            if (!a.duration.isEmpty()) {
                QLabel *duration = badge(a.duration, kBlue);
                duration->setObjectName(u"activityDuration"_s);
                top->addWidget(duration, 0, Qt::AlignTop);
            }
            v->addLayout(top);
            if (!a.description.isEmpty()) {
                QLabel *d = plainTextLabel(a.description, toolkit::TextRole::BodySmall, toolkit::colors::label);
                d->setObjectName(u"activityDescription"_s);
                v->addWidget(d);
            }
            column->addWidget(box);
        }
    }
}

// A tap is a left-button release inside the card, so dragging off the card before letting go
// cancels it. onTap is empty on break cards, hence the check. It runs last, so nothing here uses
// the card after the handler.
void DailyReportCard::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap)
        onTap();
}

// Builds the bar and the body, connects the state and only then starts the first load, so that no
// signal of that load is missed. The state is a child of the page and is deleted with it.
DailyReportPage::DailyReportPage(std::optional<UserProfile> userProfile, std::optional<QDate> initialDate,
                                 QWidget *parent)
    : Screen(parent),
      state_(new DailyReportState(signedInUid(), std::move(userProfile), initialDate, {}, this))
{
    setObjectName(u"dailyReportPage"_s);
    setTitle(u"දින සටහන"_s);
    const QColor onBar = toolkit::colors::onAppBar;
    printAction_ =
        addAction(toolkit::icon(toolkit::Icon::Print, onBar), u"වාර්තාව මුද්රණය කරන්න"_s, [this] { printDailyReport(); });
    printAction_->setObjectName(u"printAction"_s);
    auto *spinner = new toolkit::Spinner(20);
    spinner->setStrokeWidth(2);
    spinner->setColor(toolkit::colors::white);
    spinner->setObjectName(u"printSpinner"_s);
    // Print button and spinner both stay in the app bar; refreshBar shows one of the two at a
    // time, depending on whether a print is running.
    printSpinner_ = spinner;
    addActionWidget(printSpinner_);
    pickAction_ = addAction(toolkit::icon(toolkit::Icon::Calendar, onBar), u"දිනය තෝරන්න"_s, [this] { pickDate(); });
    pickAction_->setObjectName(u"pickAction"_s);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QFrame;
    bar->setObjectName(u"dateBar"_s);
    bar->setStyleSheet(u"QFrame#dateBar { background: %1; }"_s.arg(toolkit::colors::surface.name()));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    back_ = new QToolButton;
    back_->setObjectName(u"backArrow"_s);
    back_->setToolTip(u"පෙර දිනය"_s);
    back_->setIcon(toolkit::icon(toolkit::Icon::ChevronLeft, toolkit::colors::text));
    back_->setAutoRaise(true);
    connect(back_, &QToolButton::clicked, this, [this] { previousDay(); });
    row->addWidget(back_);
    row->addStretch(1);
    date_ = new QPushButton;
    date_->setObjectName(u"dateText"_s);
    date_->setFlat(true);
    date_->setCursor(Qt::PointingHandCursor);
    date_->setFont(toolkit::font(toolkit::TextRole::TitleMedium, true));
    date_->setStyleSheet(u"QPushButton { color: %1; border: none; background: transparent; padding: 4px 8px; }"_s.arg(
        toolkit::colors::text.name()));
    connect(date_, &QPushButton::clicked, this, [this] { pickDate(); });
    row->addWidget(date_);
    badge_ = new QLabel;
    badge_->setObjectName(u"leaveBadge"_s);
    badge_->setTextFormat(Qt::PlainText);
    // Hidden until refreshBar finds leave on the loaded day.
    badge_->hide();
    row->addWidget(badge_);
    row->addStretch(1);
    forward_ = new QToolButton;
    forward_->setObjectName(u"forwardArrow"_s);
    forward_->setToolTip(u"ඊළඟ දිනය"_s);
    forward_->setAutoRaise(true);
    connect(forward_, &QToolButton::clicked, this, [this] { nextDay(); });
    row->addWidget(forward_);
    column->addWidget(bar);

    // The order of the addWidget calls fixes the page numbers used by rebuild, cards and
    // bodyMessage: 0 is the spinner, 1 the message, 2 the list. A page inserted between them would
    // need all three changed.
    stack_ = new QStackedWidget;
    auto *waiting = new QWidget;
    auto *centre = new QVBoxLayout(waiting);
    centre->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
    stack_->addWidget(waiting);
    message_ = plainTextLabel(QString(), toolkit::TextRole::BodyLarge, toolkit::colors::label);
    message_->setObjectName(u"bodyMessage"_s);
    message_->setAlignment(Qt::AlignCenter);
    message_->setContentsMargins(24, 24, 24, 24);
    stack_->addWidget(message_);
    list_ = new QScrollArea;
    list_->setObjectName(u"periodList"_s);
    // Lets the content take the width of the view, so cards fill it and long text wraps; the
    // horizontal bar is switched off to match.
    list_->setWidgetResizable(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stack_->addWidget(list_);
    column->addWidget(stack_, 1);
    setBody(body);

    // The whole body is rebuilt on each change, with no attempt to find out what changed.
    connect(state_, &DailyReportState::changed, this, [this] {
        refreshBar();
        rebuild();
    });
    connect(state_, &DailyReportState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });
    own([state = state_] { state->close(); });

    // Draws the state as it is before loading, so bar and body are filled from the start.
    refreshBar();
    rebuild();
    start(&DailyReportState::loadDataForSelectedDate);
}

// Runs one argument-free step of the state. The lambda is no coroutine itself: it returns the
// step's task, so its captures need not outlive the call, but the state object must live as long
// as the step runs.
void DailyReportPage::start(QCoro::Task<> (DailyReportState::*step)())
{
    toolkit::launch(
        this, [state = state_, step] { return (state->*step)(); }, u"daily report"_s);
}

void DailyReportPage::previousDay() { start(&DailyReportState::previousDay); }

// Does nothing on today's date. The arrow is disabled then as well, but this method is public and
// can be called without it.
void DailyReportPage::nextDay()
{
    if (state_->isToday(state_->selectedDay()))
        return;
    start(&DailyReportState::nextDay);
}

// Repeats the conditions that refreshBar shows on the button, so a direct call cannot start a
// second print while one is running.
void DailyReportPage::printDailyReport()
{
    if (!state_->canPrint() || state_->printing())
        return;
    start(&DailyReportState::printDailyReport);
}

void DailyReportPage::pickDate()
{
    toolkit::launch(
        this, [this] { return pickDateTask(); }, u"daily report date"_s);
}

// Offers the state's date range with the shown day preselected. A picker closed without a choice
// returns no date, and the day stays as it is.
QCoro::Task<> DailyReportPage::pickDateTask()
{
    // Made before the wait, while the page surely exists; the check after co_await must come
    // before any use of a member.
    const toolkit::Guard guard(this);
    toolkit::DatePickerOptions options;
    options.first = state_->firstPickableDate();
    options.last = state_->lastPickableDate();
    options.initial = state_->selectedDay();
    const std::optional<QDate> picked = co_await toolkit::pickDate(this, options);
    KORVANE_RETURN_IF_GONE(guard);
    if (picked) {
        const QDate day = *picked;
        co_await state_->showDay(day);
    }
}

// Opens nothing for a break. The card is captured by value and passed on by value, because the
// widget it came from can be deleted by a rebuild while the log page is open.
void DailyReportPage::openPeriod(const DailyReportCardModel &card)
{
    if (!card.tappable())
        return;
    toolkit::launch(
        this, [this, card] { return periodTask(card); }, u"daily report period"_s);
}

// Pushes the log page and waits until it closes. The day is then loaded again whatever happened
// there, since a log may have been added or changed. Without a navigator nothing opens.
QCoro::Task<> DailyReportPage::periodTask(DailyReportCardModel card)
{
    const toolkit::Guard guard(this);
    toolkit::Navigator *nav = navigator();
    if (!nav)
        co_return;
    // Filled before the wait, so the log gets the date and profile that were current at the tap,
    // along with the card's own lesson, cell and plan id.
    PeriodLogInputs in;
    in.date = state_->selectedDate();
    in.periodNumber = card.periodText;
    in.displayLesson = card.displayLesson;
    in.timetableEntry = card.cell;
    in.termPlanId = card.termPlanId;
    in.userProfile = state_->profile();
    auto *page = new PeriodLogPage(std::move(in));
    co_await nav->push(page);
    KORVANE_RETURN_IF_GONE(guard);
    co_await state_->loadDataForSelectedDate();
}

// Sets the date text, arrows, print controls and leave badge from the state. It may be called at
// any time, also while a day is loading.
void DailyReportPage::refreshBar()
{
    const DailyReportState &s = *state_;
    date_->setText(toolkit::buttonText(dates::format(s.selectedDate(), u"yMMMMEEEEd"_s)));
    // Today is the last day the forward arrow reaches: the arrow is disabled and drawn in the hint
    // colour.
    const bool today = s.isToday(s.selectedDay());
    forward_->setEnabled(!today);
    forward_->setIcon(toolkit::icon(toolkit::Icon::ChevronRight, today ? toolkit::colors::hint : toolkit::colors::text));
    printAction_->setVisible(!s.printing());
    printAction_->setEnabled(s.canPrint());
    printSpinner_->setVisible(s.printing());

    const auto &leave = s.day().leave;
    if (leave) {
        // "Medical" is red, "Casual" orange, and any other leave type blue.
        const QColor tint = leave->leaveType == QLatin1String("Medical") ? kRed
                            : leave->leaveType == QLatin1String("Casual") ? kOrange
                                                                            : kBlue;
        badge_->setText(u"🏠 "_s + leave->leaveType + u" නිවාඩු"_s);
        badge_->setProperty("tint", tint.name());
        badge_->setStyleSheet(u"QLabel { background: %1; color: %2; border-radius: 10px; padding: 2px 10px; }"_s.arg(
            rgba(tint, 70), tint.lighter(150).name()));
        badge_->show();
    } else {
        // Cleared as well as hidden, so the label does not keep the leave text of an earlier day.
        badge_->clear();
        badge_->hide();
    }
}

// Picks the body's page. The order of the tests matters: loading comes first, so a day not yet
// loaded is not reported as having no timetable, and the school-day test runs only once there is a
// timetable.
void DailyReportPage::rebuild()
{
    const DailyReportState &s = *state_;
    if (s.loading()) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (!s.day().timetable) {
        message_->setText(u"කාලසටහනක් හමු නොවිය. කරුණාකර සැකසුම් වින්යාස කරන්න."_s);
        stack_->setCurrentIndex(1);
        return;
    }
    if (!s.isSchoolDay()) {
        message_->setText(u"නියමිත පාසල් දිනයක් නොවේ."_s);
        stack_->setCurrentIndex(1);
        return;
    }
    // Read before setWidget, which deletes the old content. The value set again afterwards is
    // clamped to the bar's range, so an offset of 800 in a list that scrolls to 500 ends at 500.
    const int scroll = list_->verticalScrollBar()->value();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 24);
    column->setSpacing(10);
    const QString weekday = s.weekdayName();
    for (int n : s.day().periodNumbers) {
        auto *card = new DailyReportCard(dailyReportCard(s.day(), weekday, n));
        // The handler holds its own copy of the model and reaches the page through this; break
        // cards are left without one.
        if (card->model().tappable())
            card->onTap = [this, model = card->model()] { openPeriod(model); };
        column->addWidget(card);
    }
    // Takes up the spare height, so a day with few periods keeps its cards at the top.
    column->addStretch(1);
    // The scroll area owns the new content and deletes the old one with its cards, so pointers
    // returned by cards() are good only until the next rebuild.
    list_->setWidget(content);
    list_->verticalScrollBar()->setValue(scroll);
    stack_->setCurrentIndex(2);
}

// Returns the cards on screen. The page test is needed because the list keeps its old content
// while the spinner or a message is shown; without it, cards of an earlier day would be returned.
QList<DailyReportCard *> DailyReportPage::cards() const
{
    if (stack_->currentIndex() != 2 || !list_->widget())
        return {};
    return list_->widget()->findChildren<DailyReportCard *>();
}

// The label keeps its last text after the body moves on, so the current page decides whether it
// counts.
QString DailyReportPage::bodyMessage() const { return stack_->currentIndex() == 1 ? message_->text() : QString(); }

QString DailyReportPage::dateText() const { return date_->text(); }

// isHidden tells whether the badge itself was hidden. isVisible would also be false while the page
// is not on screen, and the text would then be missing.
QString DailyReportPage::leaveBadge() const { return badge_->isHidden() ? QString() : badge_->text(); }

}  // namespace korvane
