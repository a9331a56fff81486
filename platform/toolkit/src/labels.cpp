/*
 * Builds labels and tooltips from strings that may hold markup characters or very long unbroken
 * runs. The QLabel makers set the plain text format before the text, so the string is never read
 * as rich text. breakableText() gives long runs places to wrap; plainTextLabel() and
 * plainToolTip() pass their text through it, while plainLabel() and centredText() show theirs
 * unchanged.
 */
#include "toolkit/labels.h"

#include "toolkit/elided_label.h"

#include <QTextBoundaryFinder>
#include <QTextDocument>

namespace korvane::toolkit {

namespace {
constexpr int kLongestRun = 24;  // characters without a break that any line holds
}  // namespace

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color, bool wrap)
{
    QLabel *label = plainLabel(text);
    label->setWordWrap(wrap);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return label;
}

// Copies the text run by run, each run followed by its whitespace unchanged, and puts a zero-width
// space between the characters of runs longer than kLongestRun. A run of 24 letters stays as it
// is; one of 25 gains 24 separators and comes out 49 long. The result is for display only, since
// it no longer equals the input when compared or searched.
QString breakableText(const QString &text)
{
    static const QChar zeroWidthSpace(0x200B);
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString run = text.mid(start, end - start);
        if (run.size() <= kLongestRun) {
            out += run;
        } else {
            // Between characters as the reader sees them, so Sinhala clusters stay whole.
            QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0;
            for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
                out += run.mid(from, at - from);
                // The last boundary is the end of the run, which needs no separator.
                if (at < run.size())
                    out += zeroWidthSpace;
                from = at;
            }
        }
        // Leading whitespace gives an empty run above, and this loop then moves past it, so each
        // round of the outer loop advances.
        while (end < text.size() && text.at(end).isSpace())
            out += text.at(end++);
        start = end;
    }
    return out;
}

QLabel *plainTextLabel(const QString &text, TextRole role, const QColor &color, bool bold)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font(role, bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setText(breakableText(text));
    // The ignored width hint lets the layout make the label narrower than its text would ask for,
    // so wrapping decides the height.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    return label;
}

ElidedLabel *clampedLabel(const QString &text, int maxLines, TextRole role, const QColor &color, bool bold)
{
    auto *label = new ElidedLabel;
    label->setFont(font(role, bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    label->setMaxLines(maxLines);
    label->setFullText(text);
    return label;
}

// Converts to rich text with markup characters escaped, because Qt wraps rich tooltips but not
// plain ones. Empty input stays empty, so no tooltip appears.
QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return Qt::convertFromPlainText(breakableText(text), Qt::WhiteSpaceNormal);
}

QLabel *centredText(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    label->setFont(font(TextRole::BodyLarge));
    return label;
}

}  // namespace korvane::toolkit
