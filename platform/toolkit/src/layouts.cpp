#include "toolkit/layouts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane::toolkit {

QWidget *scrollingColumn(QWidget *column, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *wrapper = new QWidget;
    auto *h = new QHBoxLayout(wrapper);
    h->setContentsMargins(0, 0, 0, 0);
    column->setMaximumWidth(maxWidth);
    h->addWidget(column, 1);
    scroll->setWidget(wrapper);
    return scroll;
}

QScrollArea *scrollColumn(QVBoxLayout *&column, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 88);
    column->setSpacing(8);
    area->setWidget(inner);
    return area;
}

void discardWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

}  // namespace korvane::toolkit
