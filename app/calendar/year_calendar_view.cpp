/*
 * Draws one month of a year as a Sunday-first grid under a title with two arrows, and turns mouse
 * releases into page changes or tapped days. The focused day decides the page: firstShownDay and
 * weeksShown derive the grid from it, and painting, hit testing and the size hint all rest on
 * them, so they agree. Day data comes from setCells and is found through cellOf. A tap moves the
 * focus and emits dayTapped; the selection changes through setSelectedDay alone.
 */
#include "calendar/year_calendar_view.h"
#include "toolkit/palette.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

namespace {

constexpr int kTitleHeight = 48;
constexpr int kHeaderHeight = 28;
constexpr int kRowHeight = 56;
constexpr int kMargin = 4;
constexpr int kRadius = 4;

const QColor &kDeepPurpleAccent = toolkit::colors::deepPurpleAccent;
const QColor &kSelection = toolkit::colors::indigo400;
const QColor &kHeaderText = toolkit::colors::text;
const QColor &kDimHeaderText = toolkit::colors::label;
const QColor &kDisabledText = toolkit::colors::hint;
const QColor &kEventDot = toolkit::colors::text;

QFont numberFont(bool today)
{
    QFont f;
    f.setPixelSize(today ? 13 : 12);
    f.setBold(today);
    return f;
}

// The margin of 4 turns an 80 x 56 cell into a 72 x 48 box. A pen 2 wide strokes half on each side
// of its path, so the path is pulled in by 1 to keep the outer edge where a borderless box has it.
void drawBox(QPainter &p, const QRect &cell, const QColor &fill, bool border)
{
    const QRectF box = QRectF(cell).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    p.setPen(border ? QPen(kDeepPurpleAccent, 2) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(border ? box.adjusted(1, 1, -1, -1) : box, kRadius, kRadius);
}

void drawNumber(QPainter &p, const QRect &cell, int dayOfMonth, const QColor &colour, bool today)
{
    p.setFont(numberFont(today));
    p.setPen(colour);
    p.drawText(cell, Qt::AlignCenter, QString::number(dayOfMonth));
}

}  // namespace

YearCalendarView::YearCalendarView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// The cells must be consecutive days, since cellOf finds a day by its distance from the first one.
void YearCalendarView::setCells(int year, std::vector<DayCell> cells)
{
    year_ = year;
    cells_ = std::move(cells);
    updateGeometry();
    update();
}

void YearCalendarView::setFocusedDay(DayNumber day)
{
    focused_ = day;
    // Months take four to six rows, so a new page can change the height in sizeHint and the layout
    // has to ask again.
    updateGeometry();
    update();
}

void YearCalendarView::setSelectedDay(std::optional<DayNumber> day)
{
    selected_ = day;
    update();
}

void YearCalendarView::setToday(DayNumber day)
{
    today_ = day;
    update();
}

int YearCalendarView::shownMonth() const { return dateOf(focused_).month(); }

void YearCalendarView::showPreviousMonth()
{
    const QDate d = dateOf(focused_);
    if (d.year() == year_ && d.month() == 1)
        return;
    // addMonths keeps the day of the month where it exists and clips it otherwise: 31 March goes
    // to the last day of February.
    setFocusedDay(dayNumberOf(d.addMonths(-1)));
}

void YearCalendarView::showNextMonth()
{
    const QDate d = dateOf(focused_);
    if (d.year() == year_ && d.month() == 12)
        return;
    setFocusedDay(dayNumberOf(d.addMonths(1)));
}

QString YearCalendarView::monthTitle() const
{
    const QDate d = dateOf(focused_);
    return QLocale(QLocale::English, QLocale::UnitedStates).standaloneMonthName(d.month()) + QLatin1Char(' ') +
           QString::number(d.year());
}

// With Sunday as 7, the remainder is the number of days to step back: January 2025 starts on a
// Wednesday, 3, so its page starts on 29 December 2024. A month starting on a Sunday steps back 0.
DayNumber YearCalendarView::firstShownDay() const
{
    const QDate d = dateOf(focused_);
    const DayNumber first = dayNumberOf(d.year(), d.month(), 1);
    return first - weekdayOf(first) % 7;  // back to Sunday
}

int YearCalendarView::weeksShown() const
{
    const QDate d = dateOf(focused_);
    const DayNumber lastOfMonth = dayNumberOf(d.year(), d.month(), d.daysInMonth());
    // For January 2025 the last day is 33 after the first shown, and 33 / 7 + 1 gives 5 rows; a
    // 28-day February starting on a Sunday gives 27 / 7 + 1 = 4.
    return (lastOfMonth - firstShownDay()) / 7 + 1;
}

QRect YearCalendarView::gridRect() const
{
    return QRect(0, kTitleHeight + kHeaderHeight, width(), weeksShown() * kRowHeight);
}

QRect YearCalendarView::cellRect(int index) const
{
    const QRect g = gridRect();
    const int col = index % 7, row = index / 7;
    // Both edges are computed from the full width, so rounding leaves no gaps: at width 500 the
    // columns start at 0, 71, 142, 214 and so on, and the last ends at 500.
    const int x0 = g.left() + g.width() * col / 7, x1 = g.left() + g.width() * (col + 1) / 7;
    return QRect(x0, g.top() + row * kRowHeight, x1 - x0, kRowHeight);
}

QRect YearCalendarView::arrowRect(bool next) const
{
    const int w = 48;
    return next ? QRect(width() - w - 8, 0, w, kTitleHeight) : QRect(8, 0, w, kTitleHeight);
}

QRect YearCalendarView::rectOfDay(DayNumber day) const
{
    const int index = day - firstShownDay();
    if (index < 0 || index >= weeksShown() * 7)
        return {};
    return cellRect(index);
}

const DayCell *YearCalendarView::cellOf(DayNumber day) const
{
    if (cells_.empty())
        return nullptr;
    // Widened before subtracting, so that distant days can't overflow, and signed, so that a day
    // before the first cell comes out negative and is refused.
    const qint64 index = qint64(day) - cells_.front().day;
    return index >= 0 && index < qint64(cells_.size()) ? &cells_[size_t(index)] : nullptr;
}

QSize YearCalendarView::sizeHint() const
{
    return QSize(560, kTitleHeight + kHeaderHeight + weeksShown() * kRowHeight);
}

QSize YearCalendarView::minimumSizeHint() const { return QSize(7 * 40, sizeHint().height()); }

void YearCalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // Month title between its arrows.
    QFont title = font();
    title.setPixelSize(17);
    p.setFont(title);
    p.setPen(kHeaderText);
    p.drawText(QRect(0, 0, width(), kTitleHeight), Qt::AlignCenter, monthTitle());
    const QDate focused = dateOf(focused_);
    // The same tests as in showPreviousMonth and showNextMonth, so an arrow is dimmed just when it
    // would do nothing.
    const bool canBack = !(focused.year() == year_ && focused.month() == 1);
    const bool canForward = !(focused.year() == year_ && focused.month() == 12);
    for (bool next : {false, true}) {
        const QRect r = arrowRect(next);
        const QPointF c = QRectF(r).center();
        const qreal dx = next ? 4 : -4;
        p.setPen(QPen((next ? canForward : canBack) ? kHeaderText : kDisabledText, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPolyline(
            QPolygonF({QPointF(c.x() - dx, c.y() - 8), QPointF(c.x() + dx, c.y()), QPointF(c.x() - dx, c.y() + 8)}));
    }

    // Weekday headings, Sunday first; the weekend dimmer.
    QFont header = font();
    header.setPixelSize(13);
    p.setFont(header);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    for (int col = 0; col < 7; ++col) {
        // Qt numbers Monday as 1 and Sunday as 7, so column 0 asks for 7 and the others for their
        // own number.
        const int weekday = col == 0 ? 7 : col;
        QRect r = cellRect(col);
        r.moveTop(kTitleHeight);
        r.setHeight(kHeaderHeight);
        p.setPen(weekday >= 6 ? kDimHeaderText : kHeaderText);
        p.drawText(r, Qt::AlignCenter, en.dayName(weekday, QLocale::ShortFormat));
    }

    const DayNumber first = firstShownDay();
    for (int i = 0; i < weeksShown() * 7; ++i)
        paintDay(p, cellRect(i), first + i);
}

void YearCalendarView::paintDay(QPainter &p, const QRect &r, DayNumber day) const
{
    using namespace year_calendar_colours;
    const QDate date = dateOf(day);
    const DayCell *cell = date.year() == year_ ? cellOf(day) : nullptr;
    if (!cell) {
        drawNumber(p, r, date.day(), kDisabledText, false);
        return;
    }
    const bool today = day == today_;
    const bool covered = cell->marker != DayMarker::None;
    // A covered day gets no border here, because the marker box further down draws it.
    const auto base = [&](QRgb colour, bool isToday) {
        drawBox(p, r, QColor::fromRgba(colour), isToday && !covered);
        drawNumber(p, r, date.day(), covered ? Qt::white : Qt::black, isToday);
        if (cell->inTerm && !covered) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgba(kTerm));
            // 6 x 6, its lower edge 6 above the cell's bottom.
            p.drawEllipse(QRectF(r.center().x() + 0.5 - 3, r.bottom() + 1 - 6 - 6, 6, 6));
        }
    };

    // The order decides: the selection wins over today and holidays, and these win over the fading
    // of neighbouring months, so a holiday on 31 January keeps its box when the February page
    // shows it.
    if (selected_ && *selected_ == day) {
        drawBox(p, r, kSelection, false);
        drawNumber(p, r, date.day(), Qt::white, false);
    } else if (today || cell->holiday) {
        base(cell->colour, today);
    } else if (date.month() != dateOf(focused_).month()) {
        QColor grey(Qt::gray);
        grey.setAlphaF(0.5);
        drawNumber(p, r, date.day(), grey, false);
    } else {
        base(cell->colour, false);
    }

    // Painted after whichever branch ran, the selection included. The number is drawn again
    // because the box went over the first one.
    if (covered) {
        drawBox(p, r, QColor::fromRgba(cell->marker == DayMarker::Leave ? kLeave : kVacation), today);
        drawNumber(p, r, date.day(), Qt::white, false);
    } else if (!cell->events.isEmpty()) {
        // At most four dots: 4 * 5 + 3 * 3 is 29 wide, so the first starts 14.5 left of the
        // middle.
        const int n = std::min<int>(4, int(cell->events.size()));
        const qreal size = 5, gap = 3;
        const qreal x0 = r.center().x() + 0.5 - (n * size + (n - 1) * gap) / 2;
        p.setPen(QPen(toolkit::colors::surfaceHighest, 0.8));
        p.setBrush(kEventDot);
        for (int i = 0; i < n; ++i)
            p.drawEllipse(QRectF(x0 + i * (size + gap), r.center().y() + 8, size, size));
    }
}

void YearCalendarView::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (arrowRect(false).contains(pos)) {
        showPreviousMonth();
        return;
    }
    if (arrowRect(true).contains(pos)) {
        showNextMonth();
        return;
    }
    if (!gridRect().contains(pos))
        return;
    const DayNumber first = firstShownDay();
    for (int i = 0; i < weeksShown() * 7; ++i) {
        if (!cellRect(i).contains(pos))
            continue;
        const DayNumber day = first + i;
        if (!cellOf(day) || dateOf(day).year() != year_)
            return;  // outside the year: disabled
        // A day of a neighbouring month turns the page here, which changes the day each index
        // stands for, so the loop must end with this tap.
        setFocusedDay(day);
        emit dayTapped(day);
        return;
    }
}

}  // namespace korvane
