#include "scheduling/schedule_widgets.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTextOption>

#include <cmath>

namespace korvane::scheduling {

namespace {
constexpr int kNaturalWidthCap = 480;
}

PlainTextLabel::PlainTextLabel(const QString &text, QWidget *parent) : QWidget(parent), text_(text)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PlainTextLabel::setText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    invalidate();
    if (maxLines_ > 0)
        setToolTip(isElided() ? text_ : QString());
}

void PlainTextLabel::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void PlainTextLabel::setMaximumLines(int lines)
{
    maxLines_ = std::max(0, lines);
    invalidate();
}

int PlainTextLabel::layoutText(QTextLayout &layout, const QString &text, int width, bool *overflow) const
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(shown);
    layout.setFont(font());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    int end = 0;
    layout.beginLayout();
    while (maxLines_ == 0 || layout.lineCount() < maxLines_) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (overflow)
        *overflow = end < shown.size();
    return int(std::ceil(std::max<qreal>(y, fontMetrics().height())));
}

int PlainTextLabel::layoutFor(QTextLayout &layout, int width) const
{
    bool overflow = false;
    const int height = layoutText(layout, text_, width, &overflow);
    if (!overflow)
        return height;
    // The last line takes the rest of the text, elided.
    const int lastStart = layout.lineAt(layout.lineCount() - 1).textStart();
    QString rest = text_.mid(lastStart);
    rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString shown = text_.left(lastStart) + fontMetrics().elidedText(rest, Qt::ElideRight, std::max(1, width));
    return layoutText(layout, shown, width, nullptr);
}

bool PlainTextLabel::isElided() const
{
    if (maxLines_ == 0)
        return false;
    QTextLayout layout;
    bool overflow = false;
    layoutText(layout, text_, width(), &overflow);
    return overflow;
}

int PlainTextLabel::heightForWidth(int width) const
{
    // Layouts ask again and again for the same few widths.
    for (const auto &[w, h] : heights_)
        if (w == width)
            return h;
    QTextLayout layout;
    const int h = layoutFor(layout, width);
    if (heights_.size() == 4)
        heights_.removeFirst();
    heights_.append({width, h});
    return h;
}

QSize PlainTextLabel::sizeHint() const
{
    if (naturalWidth_ < 0)
        naturalWidth_ = std::min(fontMetrics().horizontalAdvance(text_) + 1, kNaturalWidthCap);
    return {naturalWidth_, heightForWidth(naturalWidth_)};
}

void PlainTextLabel::invalidate()
{
    heights_.clear();
    naturalWidth_ = -1;
    updateGeometry();
    update();
}

QSize PlainTextLabel::minimumSizeHint() const { return {fontMetrics().averageCharWidth() * 2, fontMetrics().height()}; }

void PlainTextLabel::paintEvent(QPaintEvent *)
{
    QTextLayout layout;
    const int textHeight = layoutFor(layout, width());
    QPainter p(this);
    p.setPen(color_);
    // Centred when given more height than it needs (as in an app bar).
    layout.draw(&p, QPointF(0, std::max(0, (height() - textHeight) / 2)));
}

void PlainTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        invalidate();
    QWidget::changeEvent(event);
}

void PlainTextLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (maxLines_ > 0)
        setToolTip(isElided() ? text_ : QString());
}

PlainTextLabel *plainText(const QString &text, toolkit::TextRole role, const QColor &color, bool bold)
{
    auto *label = new PlainTextLabel(text);
    label->setFont(toolkit::font(role, bold));
    label->setColor(color);
    return label;
}

namespace {
constexpr int kRowLeft = 16;
constexpr int kRowRight = 12;
constexpr int kRowVertical = 8;
constexpr int kIconSize = 24;
constexpr int kIconGap = 8;

}  // namespace

TapRow::TapRow(const QString &title, toolkit::Icon icon, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent),
      title_(title),
      icon_(toolkit::iconPixmap(icon, toolkit::colors::label, kIconSize)),
      titleFont_(toolkit::font(toolkit::TextRole::BodyLarge)),
      subtitleFont_(toolkit::font(toolkit::TextRole::BodyMedium)),
      onTap_(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TapRow::sizeHint() const
{
    const int text = QFontMetrics(titleFont_).height() + 2 + QFontMetrics(subtitleFont_).height();
    return {kRowLeft + 160 + kIconGap + kIconSize + kRowRight, 2 * kRowVertical + std::max(text, kIconSize)};
}

QSize TapRow::minimumSizeHint() const { return {kRowLeft + kIconGap + kIconSize + kRowRight, sizeHint().height()}; }

void TapRow::setSubtitle(const QString &text, const QColor &color)
{
    subtitle_ = text;
    subtitleColor_ = color;
    update();
}

void TapRow::setTint(const QColor &color)
{
    if (color == tint_)
        return;
    tint_ = color;
    update();
}

void TapRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (tint_.isValid()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(tint_);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // The left contents margin indents the texts; the tint spans the whole row.
    const int left = kRowLeft + contentsMargins().left();
    const int textWidth = std::max(0, width() - left - kIconGap - kIconSize - kRowRight);
    const QFontMetrics titleMetrics(titleFont_);
    const QFontMetrics subtitleMetrics(subtitleFont_);
    const int textHeight = titleMetrics.height() + 2 + subtitleMetrics.height();
    int y = (height() - textHeight) / 2;
    p.setFont(titleFont_);
    p.setPen(toolkit::colors::text);
    p.drawText(QRect(left, y, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(title_, Qt::ElideRight, textWidth));
    y += titleMetrics.height() + 2;
    p.setFont(subtitleFont_);
    p.setPen(subtitleColor_);
    p.drawText(QRect(left, y, textWidth, subtitleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               subtitleMetrics.elidedText(subtitle_, Qt::ElideRight, textWidth));
    p.drawPixmap(width() - kRowRight - kIconSize, (height() - kIconSize) / 2, icon_);
}

void TapRow::tap()
{
    if (onTap_)
        onTap_();
}

void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}

QWidget *divider(const QColor &color)
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

NumberBadge::NumberBadge(int number, QWidget *parent) : QWidget(parent), text_(QString::number(number))
{
    setFixedSize(36, 36);
    setFont(toolkit::font(toolkit::TextRole::LabelLarge, true));
}

void NumberBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(toolkit::colors::primary);
    p.drawEllipse(QRectF(rect()));
    p.setPen(toolkit::colors::onPrimary);
    p.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace korvane::scheduling
