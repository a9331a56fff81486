/*
 * Breaks text into lines for a given width and paints them in a widget whose height follows its
 * width. wrapText does the breaking and, past a line limit, the eliding; sizing, painting and the
 * tooltip all go through linesAt, so they agree on the same lines. linesAt remembers the result
 * for one width, and whatever changes the text or the font must drop that result before asking
 * again.
 */
#include "toolkit/wrapping_text.h"

#include "toolkit/labels.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace korvane::toolkit {

namespace {
// The width asked for when there is room: long texts then wrap at it.
constexpr int kPreferredWidth = 480;
}  // namespace

// A maxLines of zero or less means no limit. The elided pointer may be null.
QStringList wrapText(const QString &text, const QFont &font, int width, int maxLines, bool *elided)
{
    if (elided)
        *elided = false;
    width = std::max(width, 1);
    const QFontMetrics metrics(font);
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width)
        return {text};

    QString shown = text;
    // QTextLayout breaks at the line separator but not at '\n'. Both are one character, so
    // positions stay valid.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // All lines are measured first, since only the total tells whether the last permitted line
    // must be elided.
    QList<std::pair<int, int>> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    QStringList lines;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const auto [start, length] = ranges[i];
        // With maxLines 2 and three ranges, the second line takes everything from its start to the
        // end of the text, joined by spaces, and is cut to the width.
        if (maxLines > 0 && i == maxLines - 1 && ranges.size() > maxLines) {
            QString rest = shown.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            if (elided)
                *elided = true;
            break;
        }
        QString line = shown.mid(start, length);
        // Trailing blanks would push centred or right-aligned lines off their place.
        while (line.endsWith(QChar::LineSeparator) || line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines.append(line);
    }
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

WrappingText::WrappingText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QWidget(parent),
      color_(color),
      maxLines_(maxLines)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts do not ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

void WrappingText::setText(const QString &text)
{
    text_ = text;
    // No widget has width -1, so the next linesAt wraps anew. This must precede isElided below.
    cachedWidth_ = -1;
    setToolTip(isElided() ? plainToolTip(text_) : QString());
    updateGeometry();
    update();
}

void WrappingText::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

QStringList WrappingText::linesAt(int width) const
{
    if (width != cachedWidth_) {
        cached_ = wrapText(text_, font(), width, maxLines_, &cachedElided_);
        cachedWidth_ = width;
    }
    return cached_;
}

bool WrappingText::isElided() const
{
    // The cache may hold another width that a layout asked about, so the flag is refreshed for the
    // actual one first.
    linesAt(width());
    return cachedElided_;
}

int WrappingText::heightForWidth(int width) const
{
    return int(linesAt(width).size()) * QFontMetrics(font()).lineSpacing();
}

QSize WrappingText::sizeHint() const
{
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString &line : text_.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    // A widest line of 200 pixels asks for 201; one of 700 asks for 480 and wraps.
    const int width = std::clamp(natural + 1, 1, kPreferredWidth);
    return {width, heightForWidth(width)};
}

QSize WrappingText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {std::min(sizeHint().width(), metrics.averageCharWidth() * 4), metrics.lineSpacing()};
}

void WrappingText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(color_);
    const QFontMetrics metrics(font());
    const QStringList lines = linesAt(width());
    int y = 0;
    for (const QString &line : lines) {
        p.drawText(QRect(0, y, width(), metrics.lineSpacing()), int(alignment_ | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

void WrappingText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // An elided text shows whole in its tooltip.
    setToolTip(isElided() ? plainToolTip(text_) : QString());
}

void WrappingText::changeEvent(QEvent *event)
{
    // Lines measured with the old font no longer fit the new one.
    if (event->type() == QEvent::FontChange) {
        cachedWidth_ = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

}  // namespace korvane::toolkit
