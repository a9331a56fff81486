#pragma once
// The circular progress spinner, a widget with one in its centre, and the
// plain screen that shows only one.

#include "toolkit/navigator.h"

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace korvane::toolkit {

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int diameter = 36, QWidget *parent = nullptr);
    void setColor(const QColor &color);
    void setStrokeWidth(qreal width);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int diameter_;
    qreal stroke_ = 4;
    QColor color_;
    int angle_ = 0;
    QTimer timer_;
};

// A widget with a spinner in its centre (a list or a page body that waits).
QWidget *centredSpinner(QWidget *parent = nullptr);

// A screen without an app bar and a centred spinner.
class SpinnerScreen : public Screen {
    Q_OBJECT
public:
    explicit SpinnerScreen(QWidget *parent = nullptr);
    Spinner *spinner() const { return spinner_; }

private:
    Spinner *spinner_;
};

}  // namespace korvane::toolkit
