#pragma once
// The scrolling column that the editors lay their fields in.

#include "toolkit/navigator.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

// Makes a vertically scrolling column the screen's body and returns its layout.
inline QVBoxLayout *scrollingFormBody(toolkit::Screen *screen, int spacing)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(spacing);
    scroll->setWidget(content);
    screen->setBody(scroll);
    return column;
}

}  // namespace korvane
