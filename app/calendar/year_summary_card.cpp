/*
 * Builds a year's summary card once, in the constructor, from finished counts; it keeps the layout
 * but not the inputs, so other figures need a new card. Rows appear in the order of the calls:
 * divider and sectionRow append to layout_ themselves, while expandableRow returns a widget that
 * the constructor has to add. Each row's total goes through dayCountBadge for one common look, and
 * names that may be long go through nameText. What changes later is an expandable row, which opens
 * and closes its own list.
 */
#include "calendar/year_summary_card.h"

#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/icons.h"
#include "toolkit/palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane {

namespace {

const QColor &kBlue = toolkit::colors::blue300;
const QColor &kGreen = toolkit::colors::green300;
const QColor &kRed = toolkit::colors::red300;
const QColor &kAmber = toolkit::colors::gold;
const QColor &kGrey = toolkit::colors::grey400;
const QColor &kLightText = toolkit::colors::text;
const QColor &kDimText = toolkit::colors::label;

QLabel *text(const QString &s, const QColor &colour, int pixelSize, bool bold = false)
{
    auto *l = toolkit::plainLabel(s);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

}  // namespace

// A stored name: wraps onto a few lines and cuts the rest, so that it never widens the card.
QLabel *nameText(const QString &s, const QColor &colour, int pixelSize, int maxLines)
{
    auto *l = toolkit::clampedLabel(s, maxLines, toolkit::TextRole::BodyMedium, colour);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    return l;
}

QWidget *dayCountBadge(int count, const QColor &colour, QWidget *parent)
{
    auto *l = toolkit::plainLabel(QString::number(count) + QStringLiteral(" දින"), parent);
    l->setObjectName(QStringLiteral("dayCountBadge"));
    l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont f = l->font();
    f.setPixelSize(13);
    f.setBold(true);
    l->setFont(f);
    // The text takes the colour by name(), which carries no alpha. The background needs the alpha
    // of 0.18, so its parts are written out as rgba.
    QColor tint = colour;
    tint.setAlphaF(0.18f);
    l->setStyleSheet(
        QStringLiteral("color: %1; background: rgba(%2, %3, %4, %5); border-radius: 10px; padding: 2px 10px;")
            .arg(colour.name())
            .arg(tint.red())
            .arg(tint.green())
            .arg(tint.blue())
            .arg(tint.alphaF()));
    return l;
}

YearSummaryCard::YearSummaryCard(const YearSummaryCardInputs &in, QWidget *parent)
    : QFrame(parent),
      layout_(new QVBoxLayout(this))
{
    // The style below selects by this name, so that the background and rounding apply to the card
    // and not to the widgets inside it; the two must change together.
    setObjectName(QStringLiteral("yearSummaryCard"));
    setStyleSheet(
        toolkit::withPalette(QStringLiteral("#yearSummaryCard { background: @surface; border-radius: 12px; }")));
    layout_->setContentsMargins(16, 16, 16, 16);
    layout_->setSpacing(8);
    const YearSummary &s = in.summary;

    auto *heading = new QHBoxLayout;
    heading->addWidget(toolkit::glyphLabel(toolkit::glyphs::barChart, kBlue, 20));
    heading->addWidget(text(QString::number(in.year) + QStringLiteral(" වර්ෂයේ සාරාංශය"), kLightText, 18, true));
    heading->addStretch();
    // The row was filled without a parent; adding it here makes its labels children of the card,
    // which then deletes them.
    layout_->addLayout(heading);

    if (in.timetable) {
        QStringList days;
        for (const QString &d : in.timetable->second)
            days << shortSchoolDaySi(d);
        auto *line = nameText(QStringLiteral("කාලසටහන: ") + in.timetable->first + QStringLiteral("  |  වැඩ දින: ") +
                                  days.join(QStringLiteral(", ")),
                              kDimText, 13, 3);
        line->setObjectName(QStringLiteral("timetableLine"));
        layout_->addWidget(line);
    }

    divider();
    sectionRow(toolkit::glyphs::calendar, kLightText, QStringLiteral("මුළු දින ගණන"), s.totalDays);
    divider();
    sectionRow(toolkit::glyphs::table, kBlue, QStringLiteral("වැඩ කරන දින"), s.workingDays);

    // Without terms there is no breakdown, so a note takes the place of the term rows; the
    // working-day total above stays.
    if (s.terms.isEmpty()) {
        auto *none = text(QStringLiteral("පාසල් කාලසටහනක් සකසා නොමැත."), kDimText, 13);
        none->setObjectName(QStringLiteral("noSchoolCalendar"));
        layout_->addWidget(none);
    } else {
        for (const TermSummary &t : s.terms) {
            // Filled in step, because expandableRow pairs them by index: a weekday's count must
            // sit at the same position as its name.
            QStringList names, counts;
            for (int d : in.weekdays.inOrder()) {
                names << weekdaySi(d);
                counts << QString::number(t.perWeekday[d]) + QStringLiteral(" දින");
            }
            layout_->addWidget(expandableRow(t.name, t.total, kBlue, names, counts));
        }
    }

    divider();
    // The bracket lists the parts in the order of the rows P, Q and R below: 104, 20 and 60 show
    // as (104 + 20 + 60). The total is what nonWorkingTotal returns, not a sum made here.
    sectionRow(toolkit::glyphs::calendar, kAmber, QStringLiteral("මුළු වැඩ නොකරන දින"), s.nonWorkingTotal(), true,
               QStringLiteral("(%1 + %2 + %3)").arg(s.nonWorkingWeekdays).arg(s.holidays).arg(s.vacationDays));
    // Collects the weekdays missing from the working set: a set of 1 to 5 leaves 6 and 7. The row
    // gets no right texts, so its lines are names alone.
    QStringList idle;
    for (int d = 1; d <= 7; ++d)
        if (!in.weekdays.contains(d))
            idle << weekdaySi(d);
    layout_->addWidget(expandableRow(QStringLiteral("සතියේ වැඩ නොකරන දින (P)"), s.nonWorkingWeekdays, kGrey, idle, {}));
    sectionRow(toolkit::glyphs::celebration, toolkit::colors::orange300, QStringLiteral("රජයේ නිවාඩු (Q)"), s.holidays);
    sectionRow(toolkit::glyphs::beachUmbrella, kGreen, QStringLiteral("නිවාඩු කාල දින (R)"), s.vacationDays);
    divider();
    sectionRow(toolkit::glyphs::eventNote, kRed, QStringLiteral("නිවාඩු ලබා ගත් දින"), s.leaveDays);
}

void YearSummaryCard::divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(toolkit::withPalette(QStringLiteral("background: @surfaceHighest;")));
    layout_->addWidget(line);
}

void YearSummaryCard::sectionRow(const QString &glyph, const QColor &colour, const QString &label, int count, bool bold,
                                 const QString &trailing)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(toolkit::glyphLabel(glyph, colour, 18));
    row->addWidget(text(label, kLightText, 14, bold));
    if (!trailing.isEmpty())
        row->addWidget(text(trailing, kDimText, 13));
    // The stretch takes up the spare width, which lines the badges up at the right edge.
    row->addStretch();
    row->addWidget(dayCountBadge(count, colour));
    layout_->addLayout(row);
}

// Returns a header button over a list that starts closed; the box has no parent until the caller
// adds it to a layout. rightTexts may be shorter than lines, and the lines past its end then show
// no right text.
QWidget *YearSummaryCard::expandableRow(const QString &label, int count, const QColor &colour, const QStringList &lines,
                                        const QStringList &rightTexts)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("expandableRow"));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    auto *header = new QToolButton;
    header->setObjectName(QStringLiteral("expandHeader"));
    header->setCheckable(true);
    header->setAutoRaise(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(4, 2, 4, 2);
    auto *chevron = text(QStringLiteral("\u25B8"), kDimText, 14);
    h->addWidget(chevron);
    h->addWidget(nameText(label, kLightText, 14, 2), 1);
    h->addWidget(dayCountBadge(count, colour));
    // A tool button takes its size hint from its own text and icon, both empty here, and not from
    // the layout put on it, so the row is given a height by hand.
    header->setMinimumHeight(34);
    v->addWidget(header);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("expandContent"));
    auto *c = new QVBoxLayout(content);
    c->setContentsMargins(36, 0, 8, 4);
    c->setSpacing(2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *line = new QHBoxLayout;
        line->addWidget(text(QStringLiteral("\u2022 ") + lines[i], kDimText, 13));
        line->addStretch();
        if (i < rightTexts.size())
            line->addWidget(text(rightTexts[i], kLightText, 13));
        c->addLayout(line);
    }
    // Hidden explicitly, so that showing the card later doesn't open the list with it.
    content->setVisible(false);
    v->addWidget(content);
    // With content as the context object the connection ends when it is destroyed; chevron is
    // captured as a bare pointer and belongs to the same box.
    connect(header, &QToolButton::toggled, content, [content, chevron](bool open) {
        content->setVisible(open);
        chevron->setText(open ? QStringLiteral("\u25BE") : QStringLiteral("\u25B8"));
    });
    return box;
}

}  // namespace korvane
