/*
 * Lists lessons under four filters and opens the period log of the one tapped. The state object
 * holds the entries and the filters, and the page only draws what it reports. The constructor
 * builds the frame and starts loadAllData(); a filter choice goes into the state and then queues a
 * rebuild of the filter bar and the list. Returning from a period log loads everything again.
 * While loading_ is set, the list shows a spinner and rows cannot be opened.
 */
#include "scheduling/all_lessons_page.h"

#include "main/records/normalization.h"
#include "main/signed_in_user.h"
#include "scheduling/lesson_list_widgets.h"
#include "services/dates.h"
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
#include <QVBoxLayout>

#include <algorithm>

namespace korvane::scheduling {

using toolkit::TextRole;
namespace colors = toolkit::colors;

namespace {

// "All" first, the rest by label, repeated values dropped.
FilterOptions sortedChoices(const FilterOptions &options)
{
    // Options All, Maths, Art come out as All, Art, Maths. The sort is stable, so entries with
    // equal labels keep their given order.
    FilterOptions rest;
    for (const auto &o : options)
        if (o.first != kAll)
            rest.append(o);
    std::stable_sort(rest.begin(), rest.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
    // The label for "All" is taken from the first option, so the state has to list that one first.
    // With no options the value itself serves as label.
    QList<MenuItem<QString>> items{{kAll, options.isEmpty() ? kAll : options.first().second}};
    for (const auto &[v, l] : rest)
        items.append({v, l});
    FilterOptions choices;
    for (const auto &item : dedupeMenuItems(items))
        choices.append({*item.value, item.label});
    return choices;
}

}  // namespace

AllLessonsPage::AllLessonsPage(std::optional<UserProfile> userProfile, int year, QWidget *parent)
    : toolkit::Screen(parent),
      userProfile_(std::move(userProfile)),
      state_(signedInUid(), year)
{
    setObjectName(QStringLiteral("allLessonsPage"));
    setTitle(QStringLiteral("සියලුම නියමිත පාඩම්"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    filters_ = new QWidget;
    filters_->setObjectName(QStringLiteral("filterBar"));
    column->addWidget(filters_);
    auto *listBox = new QWidget;
    list_ = new QVBoxLayout(listBox);
    list_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listBox, 1);
    setBody(body);
    // Must follow setBody(), because rebuild() reaches the column through body().
    rebuild();
    toolkit::launch(this, [this] { return loadAllData(); }, QStringLiteral("all lessons load"));
}

// Reloads the state and redraws. The page can be destroyed while the load is suspended, so the
// guard is made before the first co_await and checked after it, before any member is touched.
QCoro::Task<> AllLessonsPage::loadAllData()
{
    toolkit::Guard guard(this);
    loading_ = true;
    // Only the list changes to the spinner; the filter bar stays in place.
    rebuildList();
    try {
        co_await state_.load();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // When the page is gone, the error is dropped, as there is nothing left to show it on.
        KORVANE_RETURN_IF_GONE(guard);
        qDebug().noquote() << QStringLiteral("Error loading all lessons page: ") + toolkit::errorText(error);
        toolkit::showFailure(this, QStringLiteral("දත්ත පූරණය කිරීමේ දෝෂයකි: "), error);
    }
    KORVANE_RETURN_IF_GONE(guard);
    // Reached after a failure too, so the spinner goes away and the page shows whatever the state
    // holds.
    loading_ = false;
    // The whole page, not just the list, since a load can change the subject and grade options.
    rebuild();
}

void AllLessonsPage::rebuildLater()
{
    // The qualified name is needed because this method hides the free function. Waiting matters as
    // well: the call comes from a drop-down inside the bar that rebuild() is about to discard.
    scheduling::rebuildLater(this, rebuildQueued_, [this] { rebuild(); });
}

// The state is changed before the rebuild is queued, so the redraw reads the new filter. The other
// choose methods keep this order.
void AllLessonsPage::chooseSubject(const QString &value)
{
    state_.setSubjectFilter(value);
    rebuildLater();
}

void AllLessonsPage::chooseGrade(const QString &value)
{
    state_.setGradeFilter(value);
    rebuildLater();
}

void AllLessonsPage::chooseTerm(const QString &value)
{
    state_.setTermFilter(value);
    rebuildLater();
}

void AllLessonsPage::chooseStatus(const QString &value)
{
    state_.setStatusFilter(value);
    rebuildLater();
}

// Builds a new filter bar from the state, swaps it for the old one and then refills the list.
void AllLessonsPage::rebuild()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("filterBar"));
    auto *grid = new QVBoxLayout(bar);
    grid->setContentsMargins(12, 10, 12, 6);
    grid->setSpacing(8);
    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    // Subjects and grades depend on the state, so the current filter goes through shownChoice()
    // with the same list the drop-down gets. Terms and statuses are fixed lists and use the filter
    // directly.
    const FilterOptions subjects = sortedChoices(state_.subjectOptions());
    first->addWidget(filterDropDown(QStringLiteral("විෂය"), subjects, shownChoice(state_.subjectFilter(), subjects),
                                    [this](const QString &v) { chooseSubject(v); }, QStringLiteral("subjectFilter")),
                     1);
    const FilterOptions grades = sortedChoices(state_.gradeOptions());
    first->addWidget(filterDropDown(QStringLiteral("ශ්රේණිය"), grades, shownChoice(state_.gradeFilter(), grades),
                                    [this](const QString &v) { chooseGrade(v); }, QStringLiteral("gradeFilter")),
                     1);
    grid->addLayout(first);
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(filterDropDown(QStringLiteral("වාරය"), AllLessonsState::termOptions(), state_.termFilter(),
                                     [this](const QString &v) { chooseTerm(v); }, QStringLiteral("termFilter")),
                      1);
    second->addWidget(filterDropDown(QStringLiteral("තත්වය"), AllLessonsState::statusOptions(),
                                     state_.statusFilter(), [this](const QString &v) { chooseStatus(v); },
                                     QStringLiteral("statusFilter")),
                      1);
    grid->addLayout(second);
    // The cast holds because the constructor gave the body a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(body()->layout());
    layout->replaceWidget(filters_, bar);
    // replaceWidget() takes the old bar out of the layout but leaves it a child of the body, so it
    // has to be hidden at once and deleted later.
    filters_->hide();
    filters_->deleteLater();
    // The next rebuild() replaces whatever filters_ points to, so it must name the bar now in the
    // layout.
    filters_ = bar;
    rebuildList();
}

// Empties the list, then adds exactly one widget: the spinner, the message for no matches, or the
// scrolling rows.
void AllLessonsPage::rebuildList()
{
    toolkit::clearLayout(list_);
    if (loading_) {
        list_->addWidget(toolkit::centredSpinner());
        return;
    }
    if (state_.shownCount() == 0) {
        QLabel *empty = toolkit::centredText(QStringLiteral("පෙරහන්වලට ගැලපෙන පාඩම් හමු නොවිය."));
        empty->setObjectName(QStringLiteral("emptyMessage"));
        list_->addWidget(empty);
        return;
    }
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("lessonRows"));
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(12, 6, 12, 20);
    rows->setSpacing(6);
    for (qsizetype i = 0; i < state_.shownCount(); ++i)
        rows->addWidget(buildRow(state_.shownEntry(i), int(i)));
    // Takes up the spare height, so a few rows stay at the top at their own size.
    rows->addStretch(1);
    list_->addWidget(toolkit::scrollingColumn(column));
}

// Builds one card from an entry that may lack its scheduled lesson, its timetable entry or its
// grade; each has a fallback. The tap handler keeps only the index, and openRow() looks the entry
// up at that moment.
QWidget *AllLessonsPage::buildRow(const CombinedLessonEntry &e, int index)
{
    QPointer<AllLessonsPage> self(this);
    auto *card = new TapCard([self, index] {
        // The pointer becomes null when the page is destroyed, so a late tap does nothing.
        if (self)
            self->openRow(index);
    });
    card->setObjectName(QStringLiteral("lessonRow"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(10, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(roundBadge(e.scheduledInfo ? e.scheduledInfo->displayLesson.partKey : QStringLiteral("P?"), 36,
                              colors::primaryTrack, colors::primaryLight));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The scheduled lesson's title comes first, then the timetable subject, then "Unknown". An
    // empty title counts as missing, so an untitled lesson in a Maths slot shows "Maths".
    QString title = e.scheduledInfo ? e.scheduledInfo->displayLesson.lesson.title : QString();
    if (title.isEmpty())
        title = e.timetableEntry ? e.timetableEntry->subject : QString();
    if (title.isEmpty())
        title = QStringLiteral("Unknown");
    auto *titleLabel = oneLine(title, TextRole::BodyLarge, colors::text, true);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(titleLabel);
    // Same order for the grade: the grade record's name, the timetable's text, then "N/A".
    QString grade = e.grade ? e.grade->name : QString();
    if (grade.isEmpty())
        grade = e.timetableEntry ? e.timetableEntry->grade : QString();
    if (grade.isEmpty())
        grade = QStringLiteral("N/A");
    auto *sub = oneLine(grade + QStringLiteral(" - ") + dates::format(e.date, QStringLiteral("yMMMd")) +
                            QStringLiteral(" - P") + e.period,
                        TextRole::BodyMedium, colors::label);
    sub->setObjectName(QStringLiteral("rowSubtitle"));
    texts->addWidget(sub);
    row->addLayout(texts, 1);
    QLabel *mark = e.status == QLatin1String("completed")
                       ? toolkit::iconLabel(toolkit::Icon::CheckCircle, colors::green, 24)
                   : e.status == QLatin1String("incomplete") ? toolkit::iconLabel(toolkit::Icon::Pending, colors::amber, 24)
                                                             : nullptr;
    // Any status other than "completed" or "incomplete" gets an empty grey ring, the same 24
    // pixels as the icons so the rows line up.
    if (!mark) {
        mark = new QLabel;
        mark->setFixedSize(24, 24);
        mark->setStyleSheet(
            QStringLiteral("border: 2px solid %1; border-radius: 11px; background: transparent;").arg(colors::grey.name()));
    }
    mark->setObjectName(QStringLiteral("statusMark"));
    mark->setProperty("status", e.status);
    row->addWidget(mark);
    return card;
}

void AllLessonsPage::openRow(int index)
{
    // During a load the state's entries may be changing, and after one the list may be shorter
    // than when the row was built.
    if (loading_ || index < 0 || index >= state_.shownCount())
        return;
    // The entry is copied into the lambda and again into the coroutine's own parameter, so it
    // outlives both the lambda and a reload that replaces the state's entries.
    toolkit::launch(this, [this, entry = state_.shownEntry(index)] { return openPeriodLog(entry); },
                    QStringLiteral("period log"));
}

// Opens the log, waits for routes::open() to complete, then reloads whatever the outcome, so a
// status changed there shows in the list.
QCoro::Task<> AllLessonsPage::openPeriodLog(CombinedLessonEntry entry)
{
    toolkit::Guard guard(this);
    const routes::Args args = periodLogArgs(entry, userProfile_);
    co_await routes::open(this, routes::kPeriodLog, args);
    // The page may have been closed in the meantime, and loadAllData() would then run on a
    // destroyed object.
    KORVANE_RETURN_IF_GONE(guard);
    co_await loadAllData();
}

}  // namespace korvane::scheduling
