/*
 * Paints an on/off button as a track with a sliding knob. The knob's place and size and the blend
 * of colours follow position_, which runs from 0 (off) to 1 (on). State changes from code and from
 * clicks both end in follow(), which animates position_ towards the checked state, and each
 * animation step asks for a repaint.
 */
#include "toolkit/switch.h"

#include "toolkit/palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace korvane::toolkit {
namespace {

constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;
constexpr int kMargin = 2;  // room for the focus ring
constexpr qreal kKnobOff = 16;
constexpr qreal kKnobOn = 24;

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

Switch::Switch(QWidget *parent) : QAbstractButton(parent), animation_(new QVariantAnimation(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setDuration(150);
    // This curve does not overshoot, so position_ stays within 0 to 1, the range mix() needs for
    // valid channels.
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        position_ = value.toReal();
        update();
    });
}

QSize Switch::sizeHint() const { return {kTrackWidth + 2 * kMargin, kTrackHeight + 2 * kMargin}; }

// A click changes the state without checkStateSet(): both move the knob.
void Switch::checkStateSet() { follow(); }

void Switch::nextCheckState()
{
    QAbstractButton::nextCheckState();
    follow();
}

// Starts from the current position_, so a toggle in mid-slide turns back from where the knob is. A
// hidden switch jumps straight to its state and shows no slide when it first appears.
void Switch::follow()
{
    const qreal target = isChecked() ? 1.0 : 0.0;
    animation_->stop();
    if (!isVisible()) {
        position_ = target;
        update();
        return;
    }
    animation_->setStartValue(position_);
    animation_->setEndValue(target);
    animation_->start();
}

QRectF Switch::trackRect() const
{
    const QRectF area = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QSizeF track(std::min<qreal>(kTrackWidth, area.width()), std::min<qreal>(kTrackHeight, area.height()));
    return QRectF(area.center() - QPointF(track.width() / 2, track.height() / 2), track);
}

QRectF Switch::knobRect() const
{
    const QRectF track = trackRect();
    const qreal size = kKnobOff + (kKnobOn - kKnobOff) * position_;
    // With a 52 by 32 track this is 4 + 12 = 16, so the centre travels from 16 to 36 and the 24 px
    // knob stops 4 px short of the right edge.
    const qreal inset = (track.height() - kKnobOn) / 2 + kKnobOn / 2;  // the knob's centre at either end
    const qreal x = track.left() + inset + (track.width() - 2 * inset) * position_;
    return {x - size / 2, track.center().y() - size / 2, size, size};
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = trackRect();
    const qreal radius = track.height() / 2;
    const bool enabled = isEnabled();
    const qreal t = position_;

    QColor fill = mix(colors::surfaceHighest, colors::primary, t);
    QColor border = mix(colors::outline, colors::primary, t);
    QColor knob = mix(colors::label, colors::white, t);
    if (!enabled) {
        fill.setAlphaF(0.38);
        border.setAlphaF(0.38);
        knob.setAlphaF(0.5);
    }
    // The 2 px pens of ring and border are centred one pixel outside and one pixel inside the
    // track edge, so they meet there without overlapping; the ring takes up exactly kMargin.
    if (hasFocus()) {
        p.setPen(QPen(colors::secondary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    p.setPen(QPen(border, 2));
    p.setBrush(fill);
    p.drawRoundedRect(track.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(knob);
    p.drawEllipse(knobRect());
}

}  // namespace korvane::toolkit
