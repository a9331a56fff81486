/*
 * Breaks plain text into lines for a given width and paints them as a label that can stop after a
 * set number of lines. The height, the painting and the tooltip all take their lines from
 * linesAt(), which runs wrapPlainText() and keeps the latest result. A layout can therefore ask
 * for the height at a width and the painting at that width breaks the text at the same places.
 */
#include "toolkit/clamped_label.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace korvane::toolkit {

// A maxLines of 0 or less sets no limit. Empty text leaves through the short path as one empty
// line.
WrappedLines wrapPlainText(const QString &text, const QFont &font, int width, int maxLines)
{
    WrappedLines out;
    width = std::max(width, 1);
    const QFontMetrics metrics(font);
    // Most texts are one short line.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width) {
        out.lines.append(text);
        return out;
    }
    QString shown = text;
    // QTextLayout breaks at a line separator, not at "\n". The swap is one character for one, so
    // the ranges found below index into shown directly.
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
        if (maxLines > 0 && i == maxLines - 1 && ranges.size() > maxLines) {
            QString rest = shown.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            out.lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
            out.elided = true;
            break;
        }
        // A range can include the blanks and the separator that end the line; a line of only a
        // separator becomes empty but keeps its row.
        QString line = shown.mid(start, length);
        while (line.endsWith(QChar::LineSeparator) || line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out.lines.append(line);
    }
    if (out.lines.isEmpty())
        out.lines.append(QString());
    return out;
}

ClampedLabel::ClampedLabel(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QWidget(parent),
      text_(text),
      color_(color),
      maxLines_(maxLines)
{
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The reference points at the single cache entry, which a call with another width overwrites.
const WrappedLines &ClampedLabel::linesAt(int width) const
{
    if (width != cachedWidth_) {
        cached_ = wrapPlainText(text_, font(), width, maxLines_);
        cachedWidth_ = width;
    }
    return cached_;
}

bool ClampedLabel::isElided() const { return linesAt(width()).elided; }

int ClampedLabel::heightForWidth(int width) const
{
    return int(linesAt(width).lines.size()) * QFontMetrics(font()).lineSpacing();
}

QSize ClampedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    int natural = 0;
    for (const QString &line : text_.split(QLatin1Char('\n')))
        natural = std::max(natural, metrics.horizontalAdvance(line));
    // Capped at 480: a longest line of 200 gives 201, one of 900 gives 480 and the height of its
    // wrapped lines.
    natural = std::min(natural + 1, 480);
    return {natural, heightForWidth(natural)};
}

QSize ClampedLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setToolTip(isElided() ? text_ : QString());
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(color_);
    p.setFont(font());
    const QFontMetrics metrics(font());
    // drawText() takes a baseline, so the first line sits one ascent below the top edge.
    int y = metrics.ascent();
    for (const QString &line : linesAt(width()).lines) {
        p.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

}  // namespace korvane::toolkit
