/*
 * Draws a turning, pulsing arc as a busy indicator, alone or centred in a widget or a screen. A 16
 * ms timer advances angle_ and asks for a repaint, and paintEvent() derives both the start and the
 * length of the arc from that angle. Show and hide events start and stop the timer.
 */
#include "toolkit/spinner.h"

#include "toolkit/theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace korvane::toolkit {

Spinner::Spinner(int diameter, QWidget *parent) : QWidget(parent), diameter_(diameter), color_(colors::primary)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFixedSize(diameter, diameter);
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 6) % 360;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void Spinner::setStrokeWidth(qreal width)
{
    stroke_ = width;
    update();
}

QSize Spinner::sizeHint() const { return {diameter_, diameter_}; }

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color_, stroke_, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on its path, so half the stroke plus a pixel keeps the arc inside the
    // widget.
    const qreal inset = stroke_ / 2 + 1;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The arc breathes between a quarter and three quarters of the circle.
    const int span = 90 + int(180 * (0.5 + 0.5 * std::sin(angle_ * 3.14159265 / 180.0)));
    // drawArc() counts sixteenths of a degree, anticlockwise when positive, hence clockwise here.
    // Doubling angle_ still joins up when it wraps at 360, being two whole turns.
    p.drawArc(r, -angle_ * 2 * 16, span * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer_.start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.stop();
}

QWidget *centredSpinner(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->addWidget(new Spinner(36), 0, Qt::AlignCenter);
    return box;
}

SpinnerScreen::SpinnerScreen(QWidget *parent) : Screen(parent)
{
    setAppBarVisible(false);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    spinner_ = new Spinner(36, body);
    column->addWidget(spinner_, 0, Qt::AlignCenter);
    setBody(body);
}

}  // namespace korvane::toolkit
