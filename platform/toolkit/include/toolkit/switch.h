#pragma once
// An on/off switch: a rounded track with a round knob that slides to the
// track's end when it is switched on.

#include <QAbstractButton>

class QVariantAnimation;

namespace korvane::toolkit {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Where the knob is: 0 at the off end, 1 at the on end.
    qreal knobPosition() const { return position_; }
    // The knob's rectangle in the widget (for tests and hit checks).
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QRectF trackRect() const;
    // Moves the knob to the end of the state: at once while hidden, else animated.
    void follow();
    QVariantAnimation *animation_;
    qreal position_ = 0;
};

}  // namespace korvane::toolkit
