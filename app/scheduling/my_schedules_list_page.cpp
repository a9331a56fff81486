/*
 * Shows the teacher's schedules in groups, with filters, a previous-year switch and a count
 * report. state_ holds the data and the choices, while the page keeps the loading, expansion and
 * queue flags. A tap or choice changes one of these and queues a rebuild, which makes the whole
 * body anew from the current values; no widget is updated in place. Loading goes the same way,
 * with a spinner as the body until it ends. A tap on a schedule opens its detail page.
 */
#include "scheduling/my_schedules_list_page.h"

#include "main/records/normalization.h"
#include "main/signed_in_user.h"
#include "scheduling/all_lessons_state.h"
#include "scheduling/lesson_list_widgets.h"
#include "scheduling/schedule_detail_page.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/fields.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/message_bar.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvane::scheduling {

using toolkit::TextRole;
namespace colors = toolkit::colors;

namespace {

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colors::outline.name()));
    return line;
}

}  // namespace

MySchedulesListPage::MySchedulesListPage(int currentYear, QWidget *parent)
    : toolkit::Screen(parent),
      state_(signedInUid(), currentYear)
{
    setObjectName(QStringLiteral("mySchedulesListPage"));
    setTitle(QStringLiteral("මගේ වාර සැලැස්ම්"));
    rebuild();
    toolkit::launch(this, [this] { return loadAllData(); }, QStringLiteral("schedules list load"));
}

// Rebuilds directly rather than through rebuildLater, so that the spinner is the body before the
// load starts to wait.
QCoro::Task<> MySchedulesListPage::loadAllData()
{
    toolkit::Guard guard(this);
    loading_ = true;
    rebuild();
    try {
        co_await state_.load();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The page may have been closed during the wait; from here on nothing of it may be touched
        // unless the guard still holds.
        KORVANE_RETURN_IF_GONE(guard);
        qDebug().noquote() << QStringLiteral("Error loading schedule data: ") + toolkit::errorText(error);
        toolkit::showFailure(this, QStringLiteral("Error loading data: "), error);
    }
    // Both outcomes end here: after a failure the page shows whatever state_ holds instead of a
    // lasting spinner.
    KORVANE_RETURN_IF_GONE(guard);
    loading_ = false;
    rebuild();
}

void MySchedulesListPage::rebuildLater()
{
    // The qualification is needed, as the member hides the free function of the same name. All
    // handlers share rebuildQueued_, so a toggle and a choice in the same turn give one rebuild.
    scheduling::rebuildLater(this, rebuildQueued_, [this] { rebuild(); });
}

// Changes the state first and draws later, like the other handlers below: the tapped button
// belongs to the body that rebuild replaces, and must outlive its own click.
void MySchedulesListPage::togglePreviousYear()
{
    state_.setShowPreviousYear(!state_.showPreviousYear());
    rebuildLater();
}

void MySchedulesListPage::toggleFilters()
{
    filtersExpanded_ = !filtersExpanded_;
    rebuildLater();
}

void MySchedulesListPage::toggleReport()
{
    reportExpanded_ = !reportExpanded_;
    rebuildLater();
}

void MySchedulesListPage::chooseTimetable(const QString &value)
{
    state_.setTimetable(value);
    rebuildLater();
}

void MySchedulesListPage::chooseSubject(const QString &value)
{
    state_.setSubject(value);
    rebuildLater();
}

void MySchedulesListPage::chooseGrade(const QString &value)
{
    state_.setGrade(value);
    rebuildLater();
}

// Puts "All" first whatever its place in options, then the rest by label: {Science, All, Maths}
// becomes All, Maths, Science.
QList<QPair<QString, QString>> MySchedulesListPage::sortedChoices(const QStringList &options)
{
    QList<QPair<QString, QString>> rest;
    for (const QString &o : options)
        if (o != kAll)
            rest.append({o, o});
    // Compares by character code and not by language, so capitals come before small letters.
    std::stable_sort(rest.begin(), rest.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    QList<MenuItem<QString>> items{{kAll, kAll}};
    for (const auto &[v, l] : rest)
        items.append({v, l});
    QList<QPair<QString, QString>> choices;
    for (const auto &item : dedupeMenuItems(items))
        choices.append({*item.value, item.label});
    return choices;
}

void MySchedulesListPage::rebuild()
{
    // Returns before state_ is read, as a load in progress may have filled it only in part.
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("schedulesColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 12, 16, 24);
    layout->setSpacing(10);

    // The button names what the next tap does, so its text and icon are chosen from the current
    // value.
    const bool showing = state_.showPreviousYear();
    auto *previous = toolkit::makeButton(showing ? QStringLiteral("පෙර වසරේ සැලැස්ම් සගවන්න")
                                                 : QStringLiteral("පෙර වසරේ සැලැස්ම් බලන්න"),
                                         toolkit::ButtonVariant::Outlined);
    previous->setObjectName(QStringLiteral("previousYearButton"));
    previous->setIcon(toolkit::icon(showing ? toolkit::Icon::EyeOff : toolkit::Icon::Eye, colors::primary));
    connect(previous, &QPushButton::clicked, this, [this] { togglePreviousYear(); });
    layout->addWidget(previous);

    layout->addWidget(buildFilters());
    layout->addWidget(buildLessonReportCard());
    layout->addWidget(divider());

    const QList<MySchedulesListState::Group> groups = state_.shownGroups();
    // The filters and the report stay above the message, so a choice that matches nothing can be
    // undone.
    if (groups.isEmpty()) {
        QLabel *empty = toolkit::centredText(QStringLiteral("තෝරාගත් සොයන්නට ගැළපෙන සැලැස්ම් නැත."));
        empty->setObjectName(QStringLiteral("emptyMessage"));
        layout->addSpacing(24);
        layout->addWidget(empty);
    }
    for (const auto &[name, schedules] : groups) {
        QLabel *heading = toolkit::plainTextLabel(name, TextRole::TitleMedium, colors::text, true);
        heading->setObjectName(QStringLiteral("groupHeading"));
        layout->addWidget(heading);
        for (const UserSchedule &s : schedules)
            layout->addWidget(buildScheduleCard(s));
        layout->addWidget(divider());
    }
    // Takes the spare height, so a short list stays at the top instead of spreading out.
    layout->addStretch(1);
    setBody(toolkit::scrollingColumn(column));
}

// Returns the header alone when collapsed. The choices are kept in state_, so they outlast the
// drop-downs that set them.
QWidget *MySchedulesListPage::buildFilters()
{
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("filterSection"));
    box->setProperty("toolkitRole", QStringLiteral("card"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 6, 12, 6);
    auto *header = new TapCard([this] { toggleFilters(); });
    header->setObjectName(QStringLiteral("filterHeader"));
    // TapCard gives itself the card role; an invalid QVariant removes it, so the header is not
    // styled as a card inside the card.
    header->setProperty("toolkitRole", QVariant());
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 6, 4, 6);
    row->addWidget(toolkit::plainTextLabel(QStringLiteral("සොයන්න"), TextRole::TitleMedium, colors::text, true), 1);
    row->addWidget(toolkit::iconLabel(filtersExpanded_ ? toolkit::Icon::ArrowUp : toolkit::Icon::ArrowDown,
                                      colors::label, 20));
    layout->addWidget(header);
    if (!filtersExpanded_)
        return box;

    QList<QPair<QString, QString>> timetables;
    for (const QString &t : state_.timetableOptions())
        timetables.append({t, t});
    // Listed in the order state_ gives, with the current value passed as it is; subject and grade
    // below are sorted and go through shownChoice.
    layout->addWidget(filterDropDown(QStringLiteral("කාලසටහන"), timetables, state_.timetable(),
                                     [this](const QString &v) { chooseTimetable(v); },
                                     QStringLiteral("timetableFilter")));
    const auto subjects = sortedChoices(state_.subjectOptions());
    // When the chosen subject is no longer among the options, the box shows "All"; only the
    // display falls back, state_ is not changed here.
    layout->addWidget(filterDropDown(QStringLiteral("විෂයය"), subjects, shownChoice(state_.subject(), subjects),
                                     [this](const QString &v) { chooseSubject(v); },
                                     QStringLiteral("subjectFilter")));
    const auto grades = sortedChoices(state_.gradeOptions());
    layout->addWidget(filterDropDown(QStringLiteral("ශ්රේණිය"), grades, shownChoice(state_.grade(), grades),
                                     [this](const QString &v) { chooseGrade(v); }, QStringLiteral("gradeFilter")));
    return box;
}

// Takes one report for the whole card, so the total and the sections come from the same data.
QWidget *MySchedulesListPage::buildLessonReportCard()
{
    const MySchedulesListState::Report report = state_.report();
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("lessonReportCard"));
    card->setProperty("toolkitRole", QStringLiteral("card"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(6);

    auto *header = new TapCard([this] { toggleReport(); });
    header->setObjectName(QStringLiteral("reportHeader"));
    header->setProperty("toolkitRole", QVariant());
    auto *top = new QHBoxLayout(header);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(toolkit::iconLabel(toolkit::Icon::BarChart, colors::primary, 22));
    top->addWidget(toolkit::plainTextLabel(QStringLiteral("පාඩම් වාර්තාව"), TextRole::TitleMedium, colors::text, true),
                   1);
    top->addWidget(toolkit::iconLabel(reportExpanded_ ? toolkit::Icon::ArrowUp : toolkit::Icon::ArrowDown,
                                      colors::label, 20));
    layout->addWidget(header);

    // Makes a row without a parent; the layout it is added to adopts it. The count keeps its
    // natural width, and the name, with stretch 1, takes the rest and is cut when too long.
    const auto countRow = [](const QString &name, qint64 count, const QColor &color) {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto *label = oneLine(name, TextRole::BodyMedium, colors::text);
        label->setObjectName(QStringLiteral("countName"));
        h->addWidget(label, 1);
        QLabel *n = toolkit::plainLabel(QString::number(count));
        n->setObjectName(QStringLiteral("countValue"));
        n->setFont(toolkit::font(TextRole::BodyMedium, true));
        n->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
        h->addWidget(n);
        return row;
    };
    QWidget *total = countRow(QStringLiteral("සමස්ත කාලගත පාඩම්"), report.total, colors::tertiary);
    total->setObjectName(QStringLiteral("totalRow"));
    layout->addWidget(total);
    if (!reportExpanded_) {
        QLabel *hint = toolkit::plainTextLabel(QStringLiteral("විස්තර බලන්න ↓"), TextRole::BodySmall, colors::label);
        hint->setObjectName(QStringLiteral("reportHint"));
        layout->addWidget(hint);
        return card;
    }
    // Captures layout and countRow by reference, which holds because it is called only inside this
    // function. Each call appends to the card, so the order of calls is the order on screen.
    // Without counts the title still appears, above a line saying there is no data.
    const auto section = [&](const QString &title, const QList<QPair<QString, qint64>> &counts, const QColor &color,
                             const QString &name) {
        auto *part = new QWidget;
        part->setObjectName(name);
        auto *v = new QVBoxLayout(part);
        v->setContentsMargins(0, 4, 0, 0);
        v->setSpacing(4);
        v->addWidget(toolkit::plainTextLabel(title, TextRole::BodyMedium, color, true));
        if (counts.isEmpty())
            v->addWidget(toolkit::plainTextLabel(QStringLiteral("දත්ත නැත"), TextRole::BodySmall, colors::label));
        for (const auto &[n, c] : counts)
            v->addWidget(countRow(n, c, color));
        layout->addWidget(part);
    };
    section(QStringLiteral("විෂය අනුව"), report.bySubject, colors::blue300, QStringLiteral("subjectCounts"));
    layout->addWidget(divider());
    section(QStringLiteral("ශ්රේණිය අනුව"), report.byGrade, colors::orange300, QStringLiteral("gradeCounts"));
    return card;
}

QWidget *MySchedulesListPage::buildScheduleCard(const UserSchedule &schedule)
{
    QPointer<MySchedulesListPage> self(this);
    // The schedule is captured by value, since the list it comes from is local to rebuild and gone
    // by the time of a tap. self covers a tap that arrives when the page no longer exists.
    auto *card = new TapCard([self, schedule] {
        if (self)
            toolkit::pushWithoutWaiting(self, new ScheduleDetailPage(schedule));
    });
    card->setObjectName(QStringLiteral("scheduleCard"));
    card->setProperty("scheduleId", schedule.id);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 10, 10, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = oneLine(schedule.subjectName + QStringLiteral(" - ") + schedule.gradeName, TextRole::BodyLarge,
                          colors::text, true);
    title->setObjectName(QStringLiteral("scheduleTitle"));
    texts->addWidget(title);
    // Two lines in one label: the plan's name, then the number of scheduledLessons before a fixed
    // text. An empty list reads 0.
    QLabel *sub = toolkit::plainTextLabel(schedule.planName + QLatin1Char('\n') +
                                              QString::number(schedule.scheduledLessons.size()) +
                                              QStringLiteral(" පාඩම් කොටස් කාලගත කර ඇත"),
                                          TextRole::BodyMedium, colors::label);
    sub->setObjectName(QStringLiteral("scheduleSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    row->addWidget(toolkit::iconLabel(toolkit::Icon::ChevronRight, colors::label, 22));
    return card;
}

}  // namespace korvane::scheduling
