/*
 * Shows one school year for a user and lets them pick timetable, year and day. The data lives in a
 * YearCalendarState that the page creates as its child; its changed() signal leads to rebuild(),
 * which builds a new body from it. Choosing a year or timetable goes to the state, which reloads
 * and signals back. A tapped day goes to both the state and the current view and then opens a
 * sheet.
 */
#include "calendar/year_calendar_page.h"
#include "calendar/manage_holidays_page.h"
#include "calendar/school_calendar_events_page.h"
#include "calendar/manage_vacations_page.h"

#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "main/routes.h"
#include "toolkit/layouts.h"
#include "calendar/working_days_screen.h"
#include "calendar/year_calendar_day_sheet.h"
#include "calendar/year_calendar_view.h"
#include "calendar/year_summary_card.h"
#include "toolkit/drop_down.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvane {

namespace {

QLabel *label(const QString &text, bool bold = false)
{
    auto *l = toolkit::plainLabel(text);
    l->setFont(toolkit::font(toolkit::TextRole::BodyMedium, bold));
    return l;
}

QWidget *centred(QWidget *w)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->addStretch();
    v->addWidget(w, 0, Qt::AlignCenter);
    v->addStretch();
    return box;
}

}  // namespace

YearCalendarPage::YearCalendarPage(QWidget *parent) : YearCalendarPage(signedInUid(), parent) {}

YearCalendarPage::YearCalendarPage(std::optional<QString> uid, QWidget *parent)
    : toolkit::Screen(parent),
      state_(new YearCalendarState(std::move(uid), this))
{
    own([state = state_] { state->close(); });
    toolkit::rebuildAfter(this, state_, &YearCalendarState::changed, [this] { rebuild(); });
    connect(state_, &YearCalendarState::message, this,
            [this](const QString &text) { toolkit::showMessage(this, text); });

    // The actions are added once here, not in rebuild(), so they don't pile up. Their handlers
    // read selectedYear() at the moment of the tap and so follow later changes of year.
    addAction(toolkit::glyphIcon(toolkit::glyphs::beachUmbrella, toolkit::colors::onAppBar),
              QStringLiteral("නිවාඩු කාල කළමනාකරණය"),
              [this] { toolkit::pushWithoutWaiting(this, new ManageVacationsPage(state_->selectedYear())); });
    addAction(toolkit::glyphIcon(toolkit::glyphs::celebration, toolkit::colors::onAppBar),
              QStringLiteral("රජයේ නිවාඩු කළමනාකරණය"),
              [this] { toolkit::pushWithoutWaiting(this, new ManageHolidaysPage(state_->selectedYear())); });
    addAction(toolkit::glyphIcon(toolkit::glyphs::eventNote, toolkit::colors::onAppBar),
              QStringLiteral("පාසල් දින දර්ශනය"),
              [this] { toolkit::pushWithoutWaiting(this, new SchoolCalendarEventsPage()); });

    // The first body is built before the load starts, so the page has something to show while it
    // waits. The state's signals are already connected by now, so none from the load is missed.
    rebuild();
    toolkit::launch(
        this, [state = state_]() { return state->loadDataAndCalculate(); }, QStringLiteral("year calendar load"));
}

void YearCalendarPage::rebuild()
{
    const YearCalendarState *s = state_;
    setTitle(QString::number(s->selectedYear()) + QStringLiteral(" අධ්යයන දින දර්ශන"));
    // Cleared ahead of the early returns, because a new body takes the place of the one the old
    // view sat in. calendarView() is therefore null while signed out or loading.
    view_ = nullptr;
    if (!s->uid()) {
        auto *text = label(QStringLiteral("ලොග් වීම සිදු නොවී ඇත."));
        text->setObjectName(QStringLiteral("signedOut"));
        setBody(centred(text));
        return;
    }
    // Loading replaces the whole body, selectors included, so no other year or timetable can be
    // picked here until the load ends.
    if (s->loading()) {
        auto *spinner = new toolkit::Spinner;
        spinner->setAccessibleName(QStringLiteral("දින දර්ශන දත්ත පූරණය වෙමින් පවතී..."));
        setBody(centred(spinner));
        return;
    }

    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(16, 8, 16, 16);
    v->setSpacing(8);
    if (QWidget *selector = buildTimetableSelector())
        v->addWidget(selector);
    v->addWidget(buildYearSelector());
    v->addWidget(buildLegend());
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(toolkit::withPalette(QStringLiteral("background: @surfaceHighest;")));
    v->addWidget(line);

    // One copy of the inputs feeds both the cells and the summary card, so the two agree.
    const YearCalendarInputs inputs = s->inputs();
    view_ = new YearCalendarView;
    view_->setObjectName(QStringLiteral("yearCalendarView"));
    view_->setCells(s->selectedYear(), yearCells(inputs));
    view_->setFocusedDay(s->focusedDay());
    view_->setSelectedDay(s->selectedDay());
    view_->setToday(dayNumberOf(QDate::currentDate()));
    // selectDay() stores the day without emitting changed(), so no rebuild follows and the view
    // has to be told here. A rebuild at this point would replace the view while its own signal is
    // still being handled.
    connect(view_, &YearCalendarView::dayTapped, this, [this](DayNumber day) {
        state_->selectDay(day);
        view_->setSelectedDay(day);
        showDayDetails(day);
    });
    v->addWidget(view_);

    YearSummaryCardInputs card;
    card.year = s->selectedYear();
    // The card's timetable stays empty when none is selected. The weekdays are passed on either
    // way and are then the state's fallback of Monday to Friday.
    if (s->selectedTimetable())
        card.timetable = std::make_pair(s->selectedTimetable()->name, s->selectedTimetable()->schoolDays);
    card.weekdays = s->weekdays();
    card.summary = yearSummary(inputs);
    v->addWidget(new YearSummaryCard(card));
    v->addStretch();
    setBody(toolkit::scrollingColumn(column));
}

// Returns null when no timetables are loaded, and rebuild() then leaves the row out.
QWidget *YearCalendarPage::buildTimetableSelector()
{
    if (state_->timetables().isEmpty())
        return nullptr;
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(toolkit::glyphLabel(toolkit::glyphs::table, toolkit::colors::label, 18));
    h->addWidget(label(QStringLiteral("කාලසටහන:"), true));
    auto *drop = new toolkit::DropDown;
    drop->setObjectName(QStringLiteral("timetableSelector"));
    QList<toolkit::DropDownItem> items;
    for (const Timetable &t : state_->timetables()) {
        const bool isDefault = state_->defaultTimetableId() && *state_->defaultTimetableId() == t.id;
        items.append({t.id, isDefault ? t.name + QStringLiteral(" (පෙරනිමි)") : t.name, isDefault});
    }
    drop->setItems(items);
    if (state_->selectedTimetable())
        drop->setValue(state_->selectedTimetable()->id);
    // Connected after setValue(), so setting the starting value can't reach chooseTimetable() and
    // begin another load. The state is the receiver as well as the capture, so the connection ends
    // when the state is destroyed.
    connect(drop, &toolkit::DropDown::chosen, state_,
            [state = state_](const veyra::Value &v) { state->chooseTimetable(v.toString()); });
    h->addWidget(drop, 1);
    return row;
}

QWidget *YearCalendarPage::buildYearSelector()
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(toolkit::glyphLabel(toolkit::glyphs::calendar, toolkit::colors::label, 18));
    h->addWidget(label(QStringLiteral("වර්ෂය:"), true));
    auto *drop = new toolkit::DropDown;
    drop->setObjectName(QStringLiteral("yearSelector"));
    QList<toolkit::DropDownItem> items;
    // The year goes in as qint64 both here and in setValue() below, so the current value and the
    // items have the same type; the handler turns it back into an int.
    for (int y : state_->yearChoices())
        items.append({qint64(y), QString::number(y)});
    drop->setItems(items);
    drop->setValue(qint64(state_->selectedYear()));
    connect(drop, &toolkit::DropDown::chosen, state_,
            [state = state_](const veyra::Value &v) { state->chooseYear(int(v.toInt())); });
    h->addWidget(drop, 1);
    return row;
}

QWidget *YearCalendarPage::buildLegend()
{
    using namespace year_calendar_colours;
    const std::pair<QRgb, const char *> entries[6] = {
        {kWorking, "වැඩ කරන දිනයකි"},   {kNonWorking, "වැඩ නොකරන දිනයකි"}, {kVacation, "නිවාඩු කාලයේ දිනයකි"},
        {kHoliday, "රජයේ නිවාඩු දිනයකි"}, {kLeave, "නිවාඩු ලබා ගත් දිනයකි"},    {kTerm, "පාසල් වාරයේ දිනයකි"},
    };
    auto *legend = new QWidget;
    legend->setObjectName(QStringLiteral("legend"));
    auto *grid = new QGridLayout(legend);
    grid->setContentsMargins(0, 4, 0, 4);
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < 6; ++i) {
        auto *item = new QWidget;
        auto *h = new QHBoxLayout(item);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        auto *swatch = new QFrame;
        swatch->setFixedSize(12, 12);
        // fromRgba() reads the value as alpha, red, green and blue, and name() leaves the alpha
        // out: 0xFFBBDEFB becomes #bbdefb.
        swatch->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 3px;").arg(QColor::fromRgba(entries[i].first).name()));
        h->addWidget(swatch);
        auto *text = toolkit::plainLabel(QString::fromUtf8(entries[i].second));
        text->setFont(toolkit::font(toolkit::TextRole::BodySmall));
        h->addWidget(text);
        h->addStretch();
        // Gives two rows of three: entry 4, the leave colour, goes to row 1, column 1.
        grid->addWidget(item, i / 3, i % 3);
    }
    return legend;
}

// Opens the sheet without selecting the day; the tap handler does that before it calls this. The
// inputs are fetched anew, so the description matches the state at the time of the call.
void YearCalendarPage::showDayDetails(DayNumber day)
{
    const YearCalendarInputs inputs = state_->inputs();
    auto *sheet = new YearCalendarDaySheet(day, dayDescription(inputs, day),
                                           state_->selectedTimetable() ? std::optional(state_->selectedTimetable()->id)
                                                                       : std::nullopt);
    // The report is opened from the page and not from the sheet, which has already been told to
    // close when this signal comes.
    connect(sheet, &YearCalendarDaySheet::fullReportRequested, this, [this](DayNumber day) {
        routes::show(this, routes::kDailyReport, {{QStringLiteral("date"), dateOf(day)}});
    });
    // The captures are read before the coroutine first suspends and not after. That matters
    // because they live in the lambda object, not in the coroutine's frame.
    toolkit::launch(
        this, [this, sheet]() -> QCoro::Task<> { co_await toolkit::showBottomSheet(this, sheet); },
        QStringLiteral("day sheet"));
}

}  // namespace korvane
