#include "toolkit/layouts.h"

#include "toolkit/palette.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane::toolkit {

namespace {

class ScrollBody : public QWidget {
public:
    // The scroll area sizes a body of wrapping rows by their heights at the
    // width it is given; their minimum, taken at their narrowest, would leave
    // screens of empty room below a long list.
    QSize minimumSizeHint() const override
    {
        const QSize size = QWidget::minimumSizeHint();
        return layout() && layout()->hasHeightForWidth() ? QSize(size.width(), 0) : size;
    }
};

}  // namespace

QWidget *scrollBody() { return new ScrollBody; }

QWidget *scrollingColumn(QWidget *column, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget *wrapper = scrollBody();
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
    QWidget *inner = scrollBody();
    column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 16, 16, 88);
    column->setSpacing(8);
    area->setWidget(inner);
    return area;
}

QWidget *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(colors::outline.name()));
    return line;
}

void discardWidget(QWidget *widget)
{
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            discardWidget(w);
        delete item;
    }
}

}  // namespace korvane::toolkit
