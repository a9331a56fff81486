/*
 * Builds the small painted pieces of the scheduling screens. TapRow lays out nothing with child
 * widgets: its size hints and paintEvent do the same sums from the shared row constants and fonts,
 * so a change to one must be matched in the other. Its setters store a value and ask for a
 * repaint, and a mouse release reaches the callback through tap. The helper functions return
 * widgets without a parent, which the caller has to place.
 */
#include "scheduling/schedule_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace korvane::scheduling {

toolkit::WrappingText *plainText(const QString &text, toolkit::TextRole role, const QColor &color, bool bold,
                                 int maxLines)
{
    return new toolkit::WrappingText(text, toolkit::font(role, bold), color, maxLines);
}

namespace {
constexpr int kRowLeft = 16;
constexpr int kRowRight = 12;
constexpr int kRowVertical = 8;
constexpr int kIconSize = 24;
constexpr int kIconGap = 8;

}  // namespace

// The icon is drawn into a pixmap once here, and paintEvent just copies it. The fixed vertical
// policy holds the row to the height from sizeHint.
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
    // Both text lines are counted even while the subtitle is empty, so setting one later needs a
    // repaint but no new layout. With line heights of 20 and 17 the text takes 39 and the row 55.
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
    // An unchanged tint causes no repaint, which matters when many rows are updated together.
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
    // The space between the left indent and the icon: a row 300 wide without margins leaves 240
    // for text. The lower bound of 0 keeps a very narrow row from giving a negative width.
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
    // An empty callback is allowed, and calling one would throw.
    if (onTap_)
        onTap_();
}

void TapRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
    QWidget::mouseReleaseEvent(event);
}

QWidget *divider(const QColor &color)
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // Without this the plain widget would not paint its palette's Window colour.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, color);
    line->setPalette(palette);
    return line;
}

NumberBadge::NumberBadge(int number, QWidget *parent) : QWidget(parent), text_(QString::number(number))
{
    setFixedSize(36, 36);
    // A painter opened on the widget starts with the widget's font, so paintEvent sets none.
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
