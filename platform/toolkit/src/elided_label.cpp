#include "toolkit/elided_label.h"

#include <QEvent>

namespace korvane::toolkit {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    full_ = text;
    elide();
}

QSize ElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(full_) + 2 * margin() + 4, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide()
{
    // A single line: line breaks of the text show as blanks.
    QString line = full_;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const int room = contentsRect().width();
    const QString shown = room > 0 ? fontMetrics().elidedText(line, Qt::ElideRight, room) : line;
    QLabel::setText(shown);
    elided_ = shown != line;
    setToolTip(elided_ ? full_ : QString());
}

}  // namespace korvane::toolkit
