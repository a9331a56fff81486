/*
 * Builds the scrolling page body and the wrapping text labels used by account screens. Callers
 * fill the returned column and place the returned area, which owns everything inside it.
 */
#include "accounts/page_layout.h"
#include "toolkit/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane::accounts {

ScrollingColumn scrollingColumn(int maxWidth, bool centreVertically)
{
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    auto *rows = new QVBoxLayout(page);
    rows->setContentsMargins(24, 24, 24, 24);
    auto *row = new QHBoxLayout;
    auto *holder = new QWidget;
    holder->setMaximumWidth(maxWidth);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    row->addStretch(1);
    // The holder's large stretch lets it take nearly all the width up to maxWidth; beyond that the
    // two outer stretches share the rest. With 552 pixels inside the margins and a maximum of 420,
    // about 66 remain on each side.
    row->addWidget(holder, 100);
    row->addStretch(1);
    if (centreVertically)
        rows->addStretch(1);
    rows->addLayout(row);
    rows->addStretch(1);
    area->setWidget(page);
    return {area, column};
}

QLabel *textLabel(const QString &text, toolkit::TextRole role, bool bold)
{
    auto *label = toolkit::plainLabel(text);
    label->setFont(toolkit::font(role, bold));
    label->setWordWrap(true);
    return label;
}

}  // namespace korvane::accounts
