#pragma once
// The dashboard's pop-up menu (drawn inside the view, under its button) and
// its bottom bar with the bounce.

#include "timetable/home_navigation.h"
#include "toolkit/modal.h"

#include <QPropertyAnimation>
#include <QPushButton>

namespace korvane {

// Closes with the chosen entry's value (a QString); dismissed: nothing.
class HomeMenu : public toolkit::Modal {
    Q_OBJECT
public:
    // `anchor`: the top-right point, in the view's coordinates, to hang from.
    explicit HomeMenu(QPoint anchor, QWidget *parent = nullptr);
    QPushButton *entryButton(const QString &value) const;

protected:
    void place() override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint anchor_;
    QWidget *list_ = nullptr;
    QHash<QString, QPushButton *> buttons_;
};

class HomeToolBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double scale READ scale WRITE setScale)
public:
    explicit HomeToolBar(QWidget *parent = nullptr);

    void setSelected(int index);
    int selected() const { return selected_; }
    QPushButton *item(int index) const { return items_.value(index); }
    // Runs the bounce from 1.0 to 1.05 (elastic, 500 ms); it stays at 1.05.
    void bounce();
    double scale() const { return scale_; }
    void setScale(double scale);

signals:
    void tapped(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeStrip();
    void restyle();

    QWidget *strip_;
    QList<QPushButton *> items_;
    int selected_ = 0;
    double scale_ = 1.0;
    QPropertyAnimation animation_;
};

}  // namespace korvane
