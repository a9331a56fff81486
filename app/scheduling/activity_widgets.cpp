/*
 * Draws the activity icons as vector shapes, breaks plain text into lines for a given width, and
 * builds small tinted labels. activityGlyph() sets up a scaled painter and leaves the shapes to
 * draw(), which works on a 24-unit grid. ActivityText keeps the result of wrapPlainText() for the
 * last width asked, and its height, elision, tooltip and painting all come from that result.
 * LineBound is the cheap test that spares short texts the full text layout.
 */
#include "scheduling/activity_widgets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>

namespace korvane::scheduling {

namespace {

using P = QPointF;

// One person on the 24-unit grid: a head and the shoulders, filled.
void person(QPainter &p, const QPointF &head, qreal scale)
{
    // Pen and brush are the caller's, so the same shape can be filled, or erased with a wider
    // outline.
    p.drawEllipse(head, 3.6 * scale, 3.6 * scale);
    QPainterPath body;
    const qreal w = 7.5 * scale;
    const QPointF base(head.x(), head.y() + 12.5 * scale);
    body.moveTo(base.x() - w, base.y());
    // With the head at (12, 7.5) and scale 1, the shoulders run from x 4.5 to 19.5 at y 20. The
    // control points at y 14 pull the curve up to 15.5 in the middle, clear of the head, which
    // ends at 11.1.
    body.cubicTo(base.x() - w, base.y() - 6 * scale, base.x() + w, base.y() - 6 * scale, base.x() + w, base.y());
    body.closeSubpath();
    p.drawPath(body);
}

// Starts each glyph with a round 2-unit pen and no fill; the cases that need solid shapes change
// this themselves. Coordinates are grid units, so the painter must already be scaled.
void draw(QPainter &p, ActivityGlyph glyph, const QColor &color)
{
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case ActivityGlyph::Person:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        person(p, P(12, 7.5), 1);
        break;
    case ActivityGlyph::People:
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        person(p, P(16.5, 8), 0.8);
        // A thin gap parts the front person from the one behind.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        // The pen adds 0.8 units around the figure, and that rim is the gap left when the figure
        // is painted again. Clear mode erases whatever the colour, so black never shows.
        p.setPen(QPen(Qt::black, 1.6));
        person(p, P(8.5, 7.5), 0.95);
        // Back to normal painting, or the next call would erase the front person instead of
        // drawing it.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setPen(Qt::NoPen);
        person(p, P(8.5, 7.5), 0.95);
        break;
    case ActivityGlyph::Palette: {
        // One curve that begins and ends at (12, 3). The stretch from (12, 21) to (15.3, 16) forms
        // the notch at the lower right.
        QPainterPath outline;
        outline.moveTo(12, 3);
        outline.cubicTo(6.5, 3, 3, 7, 3, 12);
        outline.cubicTo(3, 17, 7, 21, 12, 21);
        outline.cubicTo(13.5, 21, 14, 20, 13.5, 18.8);
        outline.cubicTo(13, 17.5, 13.6, 16, 15.3, 16);
        outline.lineTo(17, 16);
        outline.cubicTo(19.5, 16, 21, 14.5, 21, 12);
        outline.cubicTo(21, 7, 17, 3, 12, 3);
        p.drawPath(outline);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        for (const QPointF &dot : {P(7.5, 12), P(9.5, 7.8), P(14.5, 7.8), P(17, 11.5)})
            p.drawEllipse(dot, 1.5, 1.5);
        break;
    }
    case ActivityGlyph::SpeechBubbles: {
        QPainterPath back;
        back.addRoundedRect(QRectF(2.5, 3, 13, 9.5), 2.5, 2.5);
        // The tail is an open subpath whose two ends sit on the bubble's lower edge, 3 + 9.5 =
        // 12.5.
        back.moveTo(5, 12.5);
        back.lineTo(4, 16);
        back.lineTo(8.5, 12.5);
        p.drawPath(back);
        QPainterPath front;
        front.addRoundedRect(QRectF(9, 9.5, 12.5, 8.5), 2.5, 2.5);
        front.moveTo(18.5, 18);
        front.lineTo(20, 21);
        front.lineTo(15, 18);
        // The filled front bubble covers the part of the back outline that it overlaps.
        p.setBrush(color);
        p.drawPath(front);
        break;
    }
    case ActivityGlyph::QuizSheet:
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        // Angles are in sixteenths of a degree. The arc runs counterclockwise from the lower right
        // at -60 degrees to the left side at 180, and the next line continues from its lower end
        // to form the question mark.
        p.drawArc(QRectF(9.5, 6, 5, 5), -60 * 16, 240 * 16);
        p.drawLine(P(13.3, 10.5), P(12, 12.5));
        p.drawLine(P(12, 12.5), P(12, 13.5));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(P(12, 17), 1.2, 1.2);
        break;
    case ActivityGlyph::Save: {
        QPainterPath body;
        body.moveTo(4, 4);
        body.lineTo(17, 4);
        body.lineTo(20, 7);
        body.lineTo(20, 20);
        body.lineTo(4, 20);
        body.closeSubpath();
        p.drawPath(body);
        p.drawRect(QRectF(8, 4, 7, 4.5));
        p.drawEllipse(P(12, 14.5), 2.5, 2.5);
        break;
    }
    case ActivityGlyph::Edit:
        p.drawPolygon(QPolygonF({P(4, 20), P(4.5, 16), P(15.5, 5), P(19, 8.5), P(8, 19.5)}));
        p.drawLine(P(13, 7.5), P(16.5, 11));
        break;
    case ActivityGlyph::Delete:
        p.drawLine(P(4, 6.5), P(20, 6.5));
        p.drawPolyline(QPolygonF({P(9, 6.5), P(9.5, 3.5), P(14.5, 3.5), P(15, 6.5)}));
        p.drawPolyline(QPolygonF({P(6, 6.5), P(7, 20.5), P(17, 20.5), P(18, 6.5)}));
        p.drawLine(P(10, 10.5), P(10, 17));
        p.drawLine(P(14, 10.5), P(14, 17));
        break;
    case ActivityGlyph::Add:
        p.drawLine(P(12, 5), P(12, 19));
        p.drawLine(P(5, 12), P(19, 12));
        break;
    case ActivityGlyph::Handle:
        for (int row = 0; row < 3; ++row)
            p.drawLine(P(5, 7 + row * 5), P(19, 7 + row * 5));
        break;
    case ActivityGlyph::Info:
        p.drawEllipse(P(12, 12), 9, 9);
        p.drawLine(P(12, 11), P(12, 16.5));
        // A point drawn with the round pen becomes a dot 2 units wide.
        p.drawPoint(P(12, 7.5));
        break;
    case ActivityGlyph::List:
        for (int row = 0; row < 3; ++row) {
            const qreal y = 6 + row * 6;
            p.drawPoint(P(4, y));
            p.drawLine(P(8, y), P(20, y));
        }
        break;
    }
}

// Sets the alpha outright; one the colour already had is replaced, not multiplied.
QColor tint(const QColor &color, qreal alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return c;
}

}  // namespace

// Paints at twice the asked size so the icon stays sharp on dense screens. Size 24 gives 48 real
// pixels and a scale of 2 per grid unit.
QIcon activityGlyph(ActivityGlyph glyph, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    // A new pixmap has undefined content, and the People glyph needs an alpha channel to erase
    // into.
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed and handed to the icon.
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size * 2 / 24.0, size * 2 / 24.0);
        draw(p, glyph, color);
    }
    // Set after painting, because the scale above already counts real pixels; set earlier, it
    // would double the drawing.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

// ---- Wrapped text ----

LineBound::LineBound(const QFont &font) : metrics_(font), spare_(metrics_.averageCharWidth()) {}

// Adds up advances without shaping, looking each character up in the cache first. Ten characters
// of 8 with a spare of 7 give 87.
int LineBound::operator()(const QString &text) const
{
    int sum = spare_;
    for (const QChar c : text) {
        if (c.isSurrogate() || c == QLatin1Char('\n'))
            return -1;
        auto it = advances_.constFind(c.unicode());
        if (it == advances_.constEnd())
            it = advances_.insert(c.unicode(), metrics_.horizontalAdvance(c));
        sum += *it;
    }
    return sum;
}

// Tries the cheap one-line answers first, then lets QTextLayout find the breaks and copies the
// pieces out. A limit of 0 means all lines are kept.
WrappedLines wrapPlainText(const QString &text, const QFont &font, int width, int maxLines)
{
    WrappedLines out;
    // Keeps the line width positive when a layout asks with zero or less.
    width = std::max(width, 1);
    const QFontMetrics metrics(font);
    // Most texts are one short line.
    if (!text.contains(QLatin1Char('\n'))) {
        const int quick = LineBound(font)(text);
        // The bound errs on the wide side, so a failed bound is checked against the measured
        // width. At width 100, a text with bound 104 and real width 97 is still one line.
        if ((quick >= 0 && quick <= width) || metrics.horizontalAdvance(text) <= width) {
            out.lines.append(text);
            return out;
        }
    }
    QString shown = text;
    // QTextLayout breaks at the line separator, not at "\n". It is one character for one, so
    // positions stay the same.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<std::pair<int, int>> ranges;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const auto [start, length] = ranges[i];
        // With a limit of 2 and four lines, the second takes all text from its start onwards and
        // is cut to the width. With exactly two lines nothing is cut.
        if (maxLines > 0 && i == maxLines - 1 && ranges.size() > maxLines) {
            QString rest = shown.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            out.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            out.elided = true;
            break;
        }
        QString line = shown.mid(start, length);
        // The separator and the spaces at a break belong to the range but should not be drawn.
        while (line.endsWith(QChar::LineSeparator) || line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out.lines.append(line);
    }
    if (out.lines.isEmpty())
        out.lines.append(QString());
    return out;
}

// ---- ActivityText ----

ActivityText::ActivityText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QWidget(parent),
      text_(text),
      color_(color),
      maxLines_(maxLines)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Clicks pass through to the widget underneath instead of stopping at the text.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Remembers one width only. Width is the whole key, so the text, limit and font have to stay as
// the constructor set them.
const WrappedLines &ActivityText::linesAt(int width) const
{
    if (width != cachedWidth_) {
        cached_ = wrapPlainText(text_, font(), width, maxLines_);
        cachedWidth_ = width;
    }
    return cached_;
}

bool ActivityText::isElided() const { return linesAt(width()).elided; }

int ActivityText::heightForWidth(int width) const
{
    return int(linesAt(width).lines.size()) * QFontMetrics(font()).lineSpacing();
}

// Takes the widest typed line plus one pixel, at most 480. Lines of 120 and 200 give 201; one of
// 700 gives 480 and a height for the wrapped lines.
QSize ActivityText::sizeHint() const
{
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString &line : text_.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    natural = std::min(natural + 1, 480);
    return {natural, heightForWidth(natural)};
}

// A minimum width of 0 lets a layout squeeze the text, which then wraps.
QSize ActivityText::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ActivityText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Whether the text is cut depends on the width, so the tooltip is settled anew at each resize.
    setToolTip(isElided() ? text_ : QString());
}

void ActivityText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(color_);
    p.setFont(font());
    const QFontMetrics metrics(font());
    int y = metrics.ascent();
    for (const QString &line : linesAt(width()).lines) {
        p.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

// ---- Small pieces ----

QLabel *miniChip(const QString &text, const QColor &color, int maxWidth)
{
    auto *chip = new QLabel;
    // Without this QLabel may take typed text for markup.
    chip->setTextFormat(Qt::PlainText);
    QFont font = chip->font();
    font.setPixelSize(12);
    chip->setFont(font);
    // The background name needs the ARGB form, since the plain one drops the alpha and would give
    // the full colour.
    chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 2px 8px; }")
                            .arg(color.name(), tint(color, 0.15).name(QColor::HexArgb)));
    if (maxWidth > 0) {
        // The style sheet pads 8 pixels on each side, so a maximum of 100 leaves 84 for text.
        const int room = maxWidth - 16;  // the padding
        const QString shown = QFontMetrics(font).elidedText(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                            Qt::ElideRight, room);
        chip->setText(shown);
        chip->setMaximumWidth(maxWidth);
        // Also true when only line breaks were turned into spaces, so the tooltip then shows the
        // text as typed.
        if (shown != text)
            chip->setToolTip(text);
    } else {
        chip->setText(text);
    }
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

QLabel *iconBadge(const QIcon &icon, const QColor &color, int diameter)
{
    auto *badge = new QLabel;
    badge->setFixedSize(diameter, diameter);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(icon.pixmap(diameter / 2, diameter / 2));
    // A radius of half the side turns the square into a circle: 40 across gives a radius of 20
    // around a 20-pixel icon.
    badge->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
                             .arg(tint(color, 0.18).name(QColor::HexArgb))
                             .arg(diameter / 2));
    return badge;
}

}  // namespace korvane::scheduling
