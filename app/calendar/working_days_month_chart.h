#pragma once
// Twelve month columns side by side: the count, a bar on a common base line
// and the month label. Changes of height are animated over 500 ms.

#include <QWidget>

#include <array>

class QVariantAnimation;

namespace korvane {

class WorkingDaysMonthChart : public QWidget {
    Q_OBJECT
public:
    explicit WorkingDaysMonthChart(QWidget *parent = nullptr);

    // Index 1 .. 12.
    void setCounts(const std::array<int, 13> &counts);
    // The bar heights being drawn now, in chart units (index 0 = January).
    const std::array<double, 12> &shownHeights() const { return shown_; }
    const std::array<double, 12> &targetHeights() const { return target_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<int, 13> counts_{};
    std::array<double, 12> from_{};
    std::array<double, 12> target_{};
    std::array<double, 12> shown_{};
    QVariantAnimation *animation_;
};

}  // namespace korvane
