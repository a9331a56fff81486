#include "scheduling/schedule_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>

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
    updateGeometry();
    update();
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
    updateGeometry();
    update();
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
    QTextLayout layout;
    return layoutFor(layout, width);
}

QSize PlainTextLabel::sizeHint() const
{
    const int natural = std::min(fontMetrics().horizontalAdvance(text_) + 1, kNaturalWidthCap);
    return {natural, heightForWidth(natural)};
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
        updateGeometry();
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

TapRow::TapRow(const QString &title, toolkit::Icon icon, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent),
      onTap_(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("tapRow", true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    title_ = plainText(title, toolkit::TextRole::BodyLarge);
    subtitle_ = plainText({}, toolkit::TextRole::BodyMedium, toolkit::colors::label);
    lines->addWidget(title_);
    lines->addWidget(subtitle_);
    row->addLayout(lines, 1);
    auto *glyph = new QLabel;
    glyph->setPixmap(toolkit::icon(icon, toolkit::colors::label).pixmap(24, 24));
    row->addWidget(glyph, 0, Qt::AlignVCenter);
    setTint({});
}

void TapRow::setSubtitle(const QString &text, const QColor &color)
{
    subtitle_->setText(text);
    subtitle_->setColor(color);
}

QString TapRow::title() const { return title_->text(); }

QString TapRow::subtitle() const { return subtitle_->text(); }

QColor TapRow::subtitleColor() const { return subtitle_->color(); }

void TapRow::setTint(const QColor &color)
{
    tint_ = color;
    const QString background = color.isValid() ? QStringLiteral("rgba(%1, %2, %3, %4)")
                                                     .arg(color.red())
                                                     .arg(color.green())
                                                     .arg(color.blue())
                                                     .arg(color.alphaF(), 0, 'f', 2)
                                               : QStringLiteral("transparent");
    setStyleSheet(QStringLiteral("QFrame[tapRow=\"true\"] { background: %1; border-radius: 8px; }").arg(background));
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
    QFrame::mouseReleaseEvent(event);
}

}  // namespace korvane::scheduling
