/*
 * Draws the loaded entries as rows that can be tapped, and loads them afresh after a visit to a
 * row's period log. loading_ decides what rebuild() shows: a spinner while it is set, otherwise
 * the rows or an empty message. loadFutureLessons() sets the flag, awaits the state and clears the
 * flag, redrawing both times. openRow() starts openPeriodLog(), which ends in that same load. The
 * page may be destroyed during a wait, so both coroutines check a guard before they touch it
 * again.
 */
#include "scheduling/future_lessons_page.h"

#include "main/signed_in_user.h"
#include "scheduling/lesson_list_widgets.h"
#include "services/dates.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/layouts.h"
#include "toolkit/palette.h"
#include "toolkit/spinner.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace korvane::scheduling {

using toolkit::TextRole;
namespace colors = toolkit::colors;

FutureLessonsPage::FutureLessonsPage(std::optional<UserProfile> userProfile, FutureLessonsState::Clock now,
                                     QWidget *parent)
    : toolkit::Screen(parent),
      userProfile_(std::move(userProfile)),
      state_(signedInUid(), std::move(now))
{
    setObjectName(QStringLiteral("futureLessonsPage"));
    setTitle(QStringLiteral("ඉදිරියට ඉගැන්වීමට නියමිත පාඩම්"));
    // loading_ starts out true, so this first draw is the spinner and does not read the entries.
    rebuild();
    toolkit::launch(this, [this] { return loadFutureLessons(); }, QStringLiteral("future lessons load"));
}

QCoro::Task<> FutureLessonsPage::loadFutureLessons()
{
    toolkit::Guard guard(this);
    loading_ = true;
    rebuild();
    try {
        co_await state_.load();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        KORVANE_RETURN_IF_GONE(guard);
        // A failed load is only logged. Control then goes on below, so the flag is still cleared
        // and the spinner does not stay up.
        qDebug().noquote() << QStringLiteral("Error loading future lessons: ") + toolkit::errorText(error);
    }
    KORVANE_RETURN_IF_GONE(guard);
    loading_ = false;
    rebuild();
}

void FutureLessonsPage::rebuild()
{
    if (loading_) {
        setBody(toolkit::centredSpinner());
        return;
    }
    const QList<CombinedLessonEntry> &entries = state_.entries();
    if (entries.isEmpty()) {
        QLabel *empty = toolkit::centredText(QStringLiteral("මෙම වර්ෂය සඳහා ඉදිරියට පාඩම් නියමිත නැත.\n\n"
                                                            "පාඩම් කාලසටහන් සාදා ඔබේ කාලසටහනට එක් කරන්න."));
        empty->setObjectName(QStringLiteral("emptyMessage"));
        setBody(empty);
        return;
    }
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("futureRows"));
    auto *rows = new QVBoxLayout(column);
    rows->setContentsMargins(12, 10, 12, 20);
    rows->setSpacing(8);
    // Each card keeps its row number and this weak pointer rather than the entry itself; a tap
    // that arrives after the page is gone does nothing.
    QPointer<FutureLessonsPage> self(this);
    for (int i = 0; i < entries.size(); ++i) {
        const CombinedLessonEntry &e = entries[i];
        auto *card = new TapCard([self, i] {
            if (self)
                self->openRow(i);
        });
        card->setObjectName(QStringLiteral("futureRow"));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(12, 10, 10, 10);
        row->setSpacing(12);
        row->addWidget(roundBadge(e.period, 36, colors::primaryTrack, colors::primaryLight));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // An entry without scheduledInfo still gets a row, under this general title.
        auto *title = oneLine(e.scheduledInfo ? e.scheduledInfo->displayLesson.lesson.title : QStringLiteral("පාඩම"),
                              TextRole::BodyLarge, colors::text, true);
        title->setObjectName(QStringLiteral("rowTitle"));
        texts->addWidget(title);
        auto *when = oneLine(dates::format(e.date, QStringLiteral("EEE, MMM d, y")) + QStringLiteral(" • ") +
                                 QStringLiteral("කාලච්ඡේදය ") + e.period,
                             TextRole::BodyMedium, colors::label);
        when->setObjectName(QStringLiteral("rowDate"));
        texts->addWidget(when);
        // The line needs both names; with just one of them known it is left out and the row has
        // two lines of text.
        if (e.subject && e.grade) {
            auto *sg = oneLine(e.subject->name + QStringLiteral(" - ") + e.grade->name, TextRole::BodySmall,
                               colors::grey);
            sg->setObjectName(QStringLiteral("rowSubjectGrade"));
            texts->addWidget(sg);
        }
        row->addLayout(texts, 1);
        row->addWidget(toolkit::iconLabel(toolkit::Icon::ChevronRight, colors::label, 22));
        rows->addWidget(card);
    }
    rows->addStretch(1);
    setBody(toolkit::scrollingColumn(column));
}

void FutureLessonsPage::openRow(int index)
{
    // The row number belongs to the list as last drawn. During a load the entries are cleared and
    // refilled, so a number could point at another lesson or past the end.
    if (loading_ || index < 0 || index >= state_.entries().size())
        return;
    // The entry is copied into the task, because a load clears the list it comes from.
    toolkit::launch(this, [this, entry = state_.entries().at(index)] { return openPeriodLog(entry); },
                    QStringLiteral("period log"));
}

QCoro::Task<> FutureLessonsPage::openPeriodLog(CombinedLessonEntry entry)
{
    toolkit::Guard guard(this);
    const routes::Args args = periodLogArgs(entry, userProfile_);
    co_await routes::open(this, routes::kPeriodLog, args);
    KORVANE_RETURN_IF_GONE(guard);
    // The outcome of the period log is not looked at, so the list reloads however it was closed.
    co_await loadFutureLessons();
}

}  // namespace korvane::scheduling
