/*
 * Shows stored activity sets as cards painted in a single widget and turns clicks on them into
 * opened or deleteAsked signals. setSets() takes new data, prepares the class lines and width
 * bounds, and throws away old layouts. layoutAt() then works out the card positions for a width on
 * demand, and sizing, painting and hit testing all read them from there, so what is drawn and what
 * is clicked agree. The lists of sets, lines, bounds and rows share one index, so they must be
 * refilled together.
 */
#include "scheduling/activity_set_list.h"

#include "toolkit/icons.h"
#include "toolkit/palette.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace korvane::scheduling {

namespace tk = toolkit;
using namespace Qt::StringLiterals;

// One average character width is the starting sum, so the bound lies above the plain total of the
// advances.
LineBound::LineBound(const QFont &font) : metrics_(font), spare_(metrics_.averageCharWidth()) {}

// Measures each distinct character once and reuses its advance later. With a spare of 7 and
// advances of 8 and 9 the result is 24; an empty text gives just the spare.
int LineBound::operator()(const QString &text) const
{
    int sum = spare_;
    for (const QChar c : text) {
        // Half of a surrogate pair has no advance of its own, and a line break makes a single
        // width meaningless, so the caller has to measure properly.
        if (c.isSurrogate() || c == QLatin1Char('\n'))
            return -1;
        auto it = advances_.constFind(c.unicode());
        if (it == advances_.constEnd())
            it = advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
        sum += *it;
    }
    return sum;
}

namespace {
constexpr int kCardSpacing = 12;
constexpr int kCardPadX = 16;
constexpr int kCardPadY = 12;
constexpr int kLineGap = 4;
constexpr int kDeleteBox = 40;
// Text ends 56 pixels before the right edge. The button starts 49 pixels before it, which leaves a
// gap of 7.
constexpr int kDeleteRoom = kDeleteBox + 16;
}  // namespace

ActivitySetList::ActivitySetList(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events arrive only while a button is held, and the hover colours
    // would not follow the pointer.
    setMouseTracking(true);
    setFont(tk::font(tk::TextRole::BodyMedium));
}

// Only a missing title becomes "N/A"; one that is present but empty stays empty.
QString ActivitySetList::titleText(const StoredActivitySet &set) { return set.title.value_or(u"N/A"_s); }

void ActivitySetList::setSets(QList<StoredActivitySet> sets)
{
    sets_ = std::move(sets);
    lines_.clear();
    lines_.reserve(sets_.size());
    bounds_.clear();
    bounds_.reserve(sets_.size());
    // Static, so the advances gathered here serve later calls too. The fonts must be the ones
    // layoutAt() wraps with, or the bounds say nothing about the real lines.
    static const LineBound titleBound(tk::font(tk::TextRole::TitleMedium, true));
    static const LineBound lineBound(tk::font(tk::TextRole::BodyMedium));
    for (const StoredActivitySet &set : std::as_const(sets_)) {
        lines_.append(set.cardLine());
        bounds_.append({titleBound(titleText(set)), lineBound(lines_.last())});
    }
    // Cached layouts are keyed by width alone, so they would still describe the old sets.
    layouts_.clear();
    // The old index may now belong to another card or to none.
    hovered_ = -1;
    updateGeometry();
    update();
}

// Keeps up to four layouts, the latest used in front. The returned reference holds while further
// calls ask for the same width; another width can reorder or drop entries.
const ActivitySetList::Layout &ActivitySetList::layoutAt(int width) const
{
    for (qsizetype i = 0; i < layouts_.size(); ++i) {
        if (layouts_[i].width == width) {
            if (i > 0)
                layouts_.move(i, 0);
            return layouts_.front();
        }
    }
    Layout layout;
    layout.width = width;
    layout.rows.reserve(sets_.size());
    const QFont titleFont = tk::font(tk::TextRole::TitleMedium, true);
    const QFont lineFont = tk::font(tk::TextRole::BodyMedium);
    const int titleSpacing = QFontMetrics(titleFont).lineSpacing();
    const int lineSpacing = QFontMetrics(lineFont).lineSpacing();
    const int textWidth = std::max(1, width - kCardPadX - kDeleteRoom);
    const auto wrap = [textWidth](const QString &text, const QFont &font, int bound) {
        // At width 600 the text has 528 pixels. A bound of 300 proves that one line is enough,
        // while a bound of 540 or -1 goes to the slower wrapText().
        return bound >= 0 && bound <= textWidth ? QStringList{text} : tk::wrapText(text, font, textWidth);
    };
    int top = 0;
    for (qsizetype i = 0; i < sets_.size(); ++i) {
        Row row;
        row.top = top;
        const auto [titleBound, lineBound] = bounds_[i];
        row.title = wrap(titleText(sets_[i]), titleFont, titleBound);
        row.line = wrap(lines_[i], lineFont, lineBound);
        const int texts = int(row.title.size()) * titleSpacing + kLineGap + int(row.line.size()) * lineSpacing;
        // One title line of 24, the gap of 4 and one class line of 20 make 48. That exceeds the
        // button's 40, so the card is 72 high with padding and the next one starts at 84.
        row.height = std::max(texts, kDeleteBox) + 2 * kCardPadY;
        top += row.height + kCardSpacing;
        layout.rows.append(row);
    }
    // The loop adds a gap after the last card as well. Two cards of 72 leave top at 168, and the
    // widget needs 156.
    layout.height = layout.rows.isEmpty() ? 0 : top - kCardSpacing;
    layouts_.prepend(std::move(layout));
    if (layouts_.size() > 4)
        layouts_.removeLast();
    return layouts_.front();
}

int ActivitySetList::heightForWidth(int width) const { return layoutAt(width).height; }

QSize ActivitySetList::sizeHint() const
{
    // Layouts ask heightForWidth() for the real height.
    const int w = width() > 0 ? width() : 600;
    // Before any layout exists, 80 pixels per card is a cheap estimate that avoids wrapping every
    // text.
    return {w, layouts_.isEmpty() ? int(sets_.size()) * 80 : layouts_.front().height};
}

QSize ActivitySetList::minimumSizeHint() const { return {kDeleteRoom + kCardPadX + 40, 0}; }

QRect ActivitySetList::cardRect(int index) const
{
    const QList<Row> &rows = rowsAt(width());
    if (index < 0 || index >= rows.size())
        return {};
    return {0, rows[index].top, width(), rows[index].height};
}

// A card 600 wide and 72 high at the top gets its button at x 551 and y 15. An index outside the
// list gives a null rectangle, as in cardRect().
QRect ActivitySetList::deleteRect(int index) const
{
    const QRect card = cardRect(index);
    if (card.isNull())
        return {};
    return {card.right() - 8 - kDeleteBox, card.center().y() - kDeleteBox / 2, kDeleteBox, kDeleteBox};
}

// Finds the first row that starts below the point and steps back one. With tops 0 and 84 and
// heights of 72, y 90 hits row 1, while y 75 falls in the gap and gives -1.
int ActivitySetList::indexAt(const QPoint &pos) const
{
    const QList<Row> &rows = rowsAt(width());
    // The rows are in order of their tops.
    const auto it =
        std::upper_bound(rows.cbegin(), rows.cend(), pos.y(), [](int y, const Row &row) { return y < row.top; });
    // The point is above the first card, or there are no cards.
    if (it == rows.cbegin())
        return -1;
    const int index = int(std::distance(rows.cbegin(), it)) - 1;
    return pos.y() < rows[index].top + rows[index].height && pos.x() >= 0 && pos.x() < width() ? index : -1;
}

bool ActivitySetList::event(QEvent *event)
{
    // The delete button is only painted, not a child widget, so its tooltip has to be found by
    // position here.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos());
        if (index >= 0 && deleteRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), u"මකන්න"_s, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ActivitySetList::paintEvent(QPaintEvent *event)
{
    // This reference stays valid through the loop because indexAt() and deleteRect() ask for the
    // same width.
    const QList<Row> &rows = rowsAt(width());
    if (rows.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = tk::font(tk::TextRole::TitleMedium, true);
    const QFont lineFont = tk::font(tk::TextRole::BodyMedium);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics lineMetrics(lineFont);
    const QPixmap bin = tk::iconPixmap(tk::Icon::Delete, tk::colors::red, 20);
    const QRect exposed = event->rect();
    // When the exposed area starts in a gap, indexAt() gives -1 and painting starts at row 0; the
    // painter clips the extra cards.
    const int first = std::max(0, indexAt(QPoint(0, exposed.top())));
    for (int i = first; i < rows.size() && rows[i].top <= exposed.bottom(); ++i) {
        const Row &row = rows[i];
        const QRect card(0, row.top, width(), row.height);
        p.setPen(Qt::NoPen);
        // The card is highlighted only while the pointer is off its button, so one of the two
        // lights up at a time.
        p.setBrush(i == hovered_ && !hoveredDelete_ ? tk::colors::surfaceHighest : tk::colors::surface);
        p.drawRoundedRect(card, 12, 12);
        int y = row.top + kCardPadY;
        p.setPen(tk::colors::text);
        p.setFont(titleFont);
        for (const QString &line : row.title) {
            // drawText() takes the baseline, hence the ascent added to the line's top.
            p.drawText(QPoint(kCardPadX, y + titleMetrics.ascent()), line);
            y += titleMetrics.lineSpacing();
        }
        y += kLineGap;
        p.setPen(tk::colors::label);
        p.setFont(lineFont);
        for (const QString &line : row.line) {
            p.drawText(QPoint(kCardPadX, y + lineMetrics.ascent()), line);
            y += lineMetrics.lineSpacing();
        }
        const QRect remove = deleteRect(i);
        if (i == hovered_ && hoveredDelete_) {
            p.setPen(Qt::NoPen);
            QColor hover = tk::colors::red;
            hover.setAlphaF(0.12);
            p.setBrush(hover);
            p.drawEllipse(remove);
        }
        p.drawPixmap(remove.center() - QPoint(10, 10), bin);
    }
}

void ActivitySetList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos);
    const bool onDelete = index >= 0 && deleteRect(index).contains(pos);
    // Repaints only when the pointer crosses into another card or on or off a button, not on every
    // move.
    if (index != hovered_ || onDelete != hoveredDelete_) {
        hovered_ = index;
        hoveredDelete_ = onDelete;
        setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void ActivitySetList::leaveEvent(QEvent *)
{
    // hoveredDelete_ may keep its old value, since painting reads it only for the card equal to
    // hovered_.
    hovered_ = -1;
    update();
}

void ActivitySetList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos);
    if (index < 0)
        return;
    // A copy: the list may be rebuilt while the sheet or the question is open.
    const StoredActivitySet set = sets_[index];
    // The button lies inside the card, so it is tested first; otherwise a click on it would open
    // the set.
    if (deleteRect(index).contains(pos))
        emit deleteAsked(set);
    else
        emit opened(set);
}

}  // namespace korvane::scheduling
