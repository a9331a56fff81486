/*
 * Draws twelve bars that glide from their old heights to new ones. setCounts() stores the counts
 * and the target heights and restarts the animation; its ticks blend from_ and target_ into shown_
 * and ask for a repaint, and paintEvent() only reads the result. The counts are indexed 1 to 12
 * and the height arrays 0 to 11, hence the i + 1 throughout.
 */
#include "calendar/working_days_month_chart.h"

#include "calendar/working_days_summary_model.h"
#include "toolkit/palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace korvane {

namespace {

// Units are pixels: the chart is 140 high, bars at most 100.
constexpr int kChartHeight = 140;
constexpr int kLabelHeight = 20;
constexpr int kCountHeight = 18;

const char *const kMonthLabels[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

WorkingDaysMonthChart::WorkingDaysMonthChart(QWidget *parent) : QWidget(parent), animation_(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_->setDuration(500);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const double t = v.toDouble();
        for (int i = 0; i < 12; ++i)
            shown_[i] = from_[i] + (target_[i] - from_[i]) * t;
        update();
    });
    // 4 is also the least height monthBarHeight() gives, so the first bars grow out of a stub.
    shown_.fill(4.0);
    target_.fill(4.0);
}

void WorkingDaysMonthChart::setCounts(const std::array<int, 13> &counts)
{
    counts_ = counts;
    const int scale = countScale(counts.data() + 1, counts.data() + 13);
    // Starting from the heights on screen avoids a jump when counts arrive during an animation: a
    // bar caught at 40 on its way to 80 moves on from 40.
    from_ = shown_;
    for (int i = 0; i < 12; ++i)
        target_[i] = monthBarHeight(counts[i + 1], scale);
    animation_->stop();
    animation_->start();
}

QSize WorkingDaysMonthChart::sizeHint() const { return QSize(480, kChartHeight); }

void WorkingDaysMonthChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The base line lies at 120, so a full bar of 100 leaves 20 above it for the count, which
    // needs 18.
    const int base = kChartHeight - kLabelHeight;
    QFont small = font();
    small.setPixelSize(11);
    p.setFont(small);
    for (int i = 0; i < 12; ++i) {
        // Both edges come from the full width, which spreads the remainder: at 500 pixels the
        // first two columns are 41 and 42 wide and the last ends at 500.
        const int x0 = width() * i / 12, x1 = width() * (i + 1) / 12;
        const int w = x1 - x0;
        const double barW = std::min(28.0, w * 0.6);
        const double h = shown_[i];
        const QRectF bar(x0 + (w - barW) / 2, base - h, barW, h);
        p.setPen(Qt::NoPen);
        p.setBrush(monthBarColour(i, counts_[i + 1]));
        p.drawRoundedRect(bar, 4, 4);
        p.setPen(toolkit::colors::text);
        if (counts_[i + 1] > 0)
            p.drawText(QRectF(x0, bar.top() - kCountHeight, w, kCountHeight), Qt::AlignCenter,
                       QString::number(counts_[i + 1]));
        p.setPen(toolkit::colors::label);
        p.drawText(QRect(x0, base + 2, w, kLabelHeight), Qt::AlignCenter, QLatin1String(kMonthLabels[i]));
    }
    p.setPen(QPen(toolkit::colors::surfaceHighest, 1));
    p.drawLine(0, base, width(), base);
}

}  // namespace korvane
