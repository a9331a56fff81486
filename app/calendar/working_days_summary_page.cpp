/*
 * Turns the working days held by the screen's state into a summary page with bars. rebuild() reads
 * state() and picks one of three bodies: a spinner while loading, a notice when there are no days,
 * or a scrolling column put together by the build functions. Those take their numbers from the
 * summary model's counting functions and lay them out here. The body is made anew on each rebuild
 * and handed to setBody(), so the code here keeps no pointer to a widget of an earlier one.
 */
#include "calendar/working_days_summary_page.h"

#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "toolkit/layouts.h"
#include "toolkit/placeholder.h"
#include "calendar/working_days_filter_bar.h"
#include "calendar/working_days_list_page.h"
#include "calendar/working_days_month_chart.h"
#include "calendar/working_days_summary_model.h"
#include "services/dates.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace korvane {

namespace {

// Bar colour and its track, taken in turn by the term cards.
const std::pair<QColor, QColor> kTermColours[6] = {
    {toolkit::colors::primary, toolkit::colors::primaryTrack}, {toolkit::colors::tertiary, QColor(0x06, 0x4E, 0x3B)},
    {toolkit::colors::gold, QColor(0x78, 0x35, 0x0F)},         {toolkit::colors::pink, QColor(0x83, 0x18, 0x43)},
    {toolkit::colors::violet, QColor(0x4C, 0x1D, 0x95)},       {toolkit::colors::secondary, QColor(0x16, 0x4E, 0x63)},
};
// One colour per weekday, Monday first.
const QColor kWeekdayColours[7] = {toolkit::colors::primary, toolkit::colors::tertiary, toolkit::colors::gold,
                                   toolkit::colors::pink,    toolkit::colors::violet,   toolkit::colors::secondary,
                                   toolkit::colors::coral};

// A rounded bar filled to a share.
class ShareBar : public QWidget {
public:
    // The share is held between 0 and 1, so the fill is never wider than its track. A weekday
    // count of 1200 against the top scale of 999 gives about 1.2 and draws a full bar.
    ShareBar(double share, QColor fill, QColor track) : share_(std::clamp(share, 0.0, 1.0)), fill_(fill), track_(track)
    {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(track_);
        p.drawRoundedRect(rect(), 4, 4);
        // The fill is painted after the track so that it lies on top of it. At a share of 0.25 a
        // bar 200 pixels wide is filled for its first 50; a share of 0 leaves the bare track.
        if (share_ > 0) {
            p.setBrush(fill_);
            p.drawRoundedRect(QRectF(0, 0, width() * share_, height()), 4, 4);
        }
    }

private:
    double share_;
    QColor fill_, track_;
};

// The transparent background lets the card show through. QColor::name() gives #rrggbb without
// alpha, so a translucent colour would come out opaque here.
QLabel *text(const QString &s, toolkit::TextRole role, bool bold = false, const QColor &colour = toolkit::colors::text)
{
    auto *l = toolkit::plainLabel(s);
    l->setFont(toolkit::font(role, bold));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

toolkit::Card *paddedCard()
{
    // The card has no parent yet; the layout that the caller adds it to gives it one, and with
    // that an owner.
    auto *card = new toolkit::Card;
    card->content()->setContentsMargins(16, 12, 16, 12);
    card->content()->setSpacing(8);
    return card;
}

QLabel *sectionTitle(const QString &s)
{
    auto *l = text(s, toolkit::TextRole::TitleMedium, true);
    l->setContentsMargins(4, 12, 0, 4);
    return l;
}

}  // namespace

WorkingDaysSummaryPage::WorkingDaysSummaryPage(QWidget *parent) : WorkingDaysSummaryPage(signedInUid(), parent) {}

WorkingDaysSummaryPage::WorkingDaysSummaryPage(std::optional<QString> uid, QWidget *parent)
    : WorkingDaysScreen(WorkingDaysState::Kind::Summary, std::move(uid), parent)
{
    // By now the base is constructed, so a virtual call to rebuild() reaches the override of this
    // class; from within the base constructor it would not.
    start();
}

void WorkingDaysSummaryPage::openAllDays() { toolkit::pushWithoutWaiting(this, new WorkingDaysListPage); }

void WorkingDaysSummaryPage::rebuild()
{
    const WorkingDaysState *s = state();
    setTitle(QString::number(s->year()) + QStringLiteral(" වැඩකරන දින සාරාංශය"));
    // rebuild() can run more than once on a page, so the actions of the last run go first;
    // otherwise the list button would be added again.
    clearActions();
    const bool filled = !s->loading() && !s->workingDays().empty();
    if (filled)
        addAction(toolkit::glyphIcon(toolkit::glyphs::list, toolkit::colors::onAppBar), QStringLiteral("සියලු දින බලන්න"),
                  [this] { openAllDays(); });

    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Added before the state is looked at, so the filters stay in reach while loading and when
    // there are no days to show.
    v->addWidget(buildWorkingDaysFilterBar(state()));

    if (s->loading()) {
        v->addStretch();
        v->addWidget(new toolkit::Spinner, 0, Qt::AlignCenter);
        auto *busy = text(QStringLiteral("වැඩකරන දින ගණනය කරමින්..."), toolkit::TextRole::BodyMedium);
        busy->setAlignment(Qt::AlignCenter);
        v->addSpacing(12);
        v->addWidget(busy);
        v->addStretch();
    } else if (!filled) {
        v->addStretch();
        v->addWidget(toolkit::glyphLabel(toolkit::glyphs::calendar, toolkit::colors::label, 56), 0, Qt::AlignCenter);
        auto *none = text(QStringLiteral("වැඩකරන දින හමු නොවීය"), toolkit::TextRole::TitleMedium, true);
        none->setObjectName(QStringLiteral("noWorkingDays"));
        none->setAlignment(Qt::AlignCenter);
        v->addWidget(none);
        auto *hint = text(QStringLiteral("අධ්යයන දින දර්ශනය සකසා නැත"), toolkit::TextRole::BodyMedium, false,
                          toolkit::colors::label);
        hint->setAlignment(Qt::AlignCenter);
        v->addWidget(hint);
        v->addStretch();
    } else {
        auto *column = new QWidget;
        auto *c = new QVBoxLayout(column);
        c->setContentsMargins(16, 8, 16, 16);
        c->setSpacing(8);
        c->addWidget(buildTotalCard());
        c->addWidget(buildMonthlyChart());
        // Null when there is no calendar or no term to show, and a layout can't take a null
        // widget.
        if (QWidget *terms = buildTermCards())
            c->addWidget(terms);
        c->addWidget(buildWeekdayCards());
        auto *all = toolkit::makeButton(QStringLiteral("සියලු වැඩකරන දින බලන්න"), toolkit::ButtonVariant::Filled);
        all->setObjectName(QStringLiteral("viewAllDays"));
        connect(all, &QPushButton::clicked, this, [this] { openAllDays(); });
        c->addSpacing(8);
        c->addWidget(all);
        c->addStretch();
        v->addWidget(toolkit::scrollingColumn(column), 1);
    }
    setBody(body);
}

QWidget *WorkingDaysSummaryPage::buildTotalCard() const
{
    const WorkingDaysState *s = state();
    auto *card = paddedCard();
    card->setObjectName(QStringLiteral("totalCard"));
    auto *count =
        text(QString::number(s->workingDays().size()), toolkit::TextRole::DisplaySmall, true, QColor(0x60, 0xA5, 0xFA));
    count->setObjectName(QStringLiteral("totalCount"));
    count->setAlignment(Qt::AlignCenter);
    card->content()->addWidget(count);
    auto *label = text(QStringLiteral("සම්පූර්ණ වැඩකරන දින"), toolkit::TextRole::BodyLarge);
    label->setAlignment(Qt::AlignCenter);
    card->content()->addWidget(label);
    // Without a rule calendar the label is made from the year, as in "2025 Academic Year".
    auto *name = toolkit::clampedLabel(s->ruleCalendar() ? s->ruleCalendar()->name
                                                         : QString::number(s->year()) + QStringLiteral(" Academic Year"),
                                       2, toolkit::TextRole::BodyMedium, toolkit::colors::label);
    name->setObjectName(QStringLiteral("calendarName"));
    name->setAlignment(Qt::AlignCenter);
    card->content()->addWidget(name);
    return card;
}

QWidget *WorkingDaysSummaryPage::buildMonthlyChart() const
{
    auto *card = paddedCard();
    card->content()->addWidget(sectionTitle(QStringLiteral("මාසික බෙදීම")));
    auto *chart = new WorkingDaysMonthChart;
    chart->setObjectName(QStringLiteral("monthChart"));
    chart->setCounts(monthlyCounts(state()->workingDays()));
    card->content()->addWidget(chart);
    return card;
}

// Makes a card per term name with its day count and share. Returning null without a calendar or
// without terms keeps a bare section title off the page.
QWidget *WorkingDaysSummaryPage::buildTermCards() const
{
    const WorkingDaysState *s = state();
    if (!s->ruleCalendar())
        return nullptr;
    const QList<TermDays> terms = termDays(s->ruleCalendar());
    const auto counts = termCounts(s->workingDays(), terms);
    if (counts.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("termSection"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(sectionTitle(QStringLiteral("වාරය අනුව වැඩකරන දින")));
    // Shares are taken of all working days, not of the days inside terms, so they add up to less
    // than 100% when some days lie in no term. A term with 60 of 200 days has the share 0.3, shown
    // as 30.0%.
    const int total = int(s->workingDays().size());
    for (qsizetype i = 0; i < counts.size(); ++i) {
        // The six colour pairs are taken in turn, so a seventh card has the colours of the first.
        const auto &[fill, track] = kTermColours[i % 6];
        const double share = termShare(counts[i].second, total);
        auto *card = paddedCard();
        card->setObjectName(QStringLiteral("termCard"));
        auto *head = new QHBoxLayout;
        head->addWidget(text(counts[i].first, toolkit::TextRole::BodyLarge, true));
        head->addStretch();
        head->addWidget(
            text(QString::number(counts[i].second) + QStringLiteral(" දින"), toolkit::TextRole::BodyLarge, true, fill));
        card->content()->addLayout(head);
        auto *bar = new QHBoxLayout;
        bar->addWidget(new ShareBar(share, fill, track), 1);
        bar->addWidget(text(percentText(share), toolkit::TextRole::BodySmall, false, toolkit::colors::label));
        card->content()->addLayout(bar);
        v->addWidget(card);
    }
    return box;
}

QWidget *WorkingDaysSummaryPage::buildWeekdayCards() const
{
    const auto counts = weekdayCounts(state()->workingDays());
    // The range covers entries 1 to 7; data() + 8 is the end of the array, one past the last. The
    // scale is at least 1, so the division for the bars below has no zero divisor.
    const int scale = countScale(counts.data() + 1, counts.data() + 8);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("weekdaySection"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(sectionTitle(QStringLiteral("සතියේ දිනය අනුව")));
    for (int d = 1; d <= 7; ++d) {
        // Weekdays without a working day get no card, so days that all fall on Monday to Friday
        // give at most five.
        if (counts[d] == 0)
            continue;
        const QColor colour = kWeekdayColours[d - 1];
        // A Monday to Sunday of one week (5 January 2025 was a Sunday).
        const QString name = dates::format(QDate(2025, 1, 5).addDays(d), QStringLiteral("EEEE"));
        auto *card = paddedCard();
        card->setObjectName(QStringLiteral("weekdayCard"));
        auto *row = new QHBoxLayout;
        auto *badge = text(name.left(2), toolkit::TextRole::BodyMedium, true, Qt::white);
        badge->setAlignment(Qt::AlignCenter);
        badge->setFixedSize(36, 36);
        // This replaces the whole style sheet that text() set, so the text colour has to be given
        // again. A radius of 18 on a 36 pixel square makes a circle.
        badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 18px;").arg(colour.name()));
        row->addWidget(badge);
        auto *middle = new QVBoxLayout;
        middle->addWidget(text(name, toolkit::TextRole::BodyLarge, true));
        QColor track = colour;
        // The track is the bar's own colour at a quarter of its opacity. ShareBar paints with the
        // QColor itself, so the alpha survives, unlike in text().
        track.setAlphaF(0.25f);
        // Bars compare weekdays with the busiest one, not with the total: with at most 40 days on
        // a weekday and 30 Fridays, the scale is 40 and Friday's bar is three quarters full. The
        // cast matters, since integer division would give 0 for any count below the scale.
        middle->addWidget(new ShareBar(double(counts[d]) / scale, colour, track));
        row->addLayout(middle, 1);
        row->addSpacing(8);
        row->addWidget(text(QString::number(counts[d]), toolkit::TextRole::TitleMedium, true, colour));
        card->content()->addLayout(row);
        v->addWidget(card);
    }
    return box;
}

}  // namespace korvane
