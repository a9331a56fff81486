#pragma once
// Scrolling bodies, the divider line and the removal of a shown widget.

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace korvane::toolkit {

// A body for a resizable scroll area: with rows that wrap it is as tall as
// they are at the area's width, never as at their narrowest.
QWidget *scrollBody();

// A vertical scroll of the column, held to a readable width and centred.
QWidget *scrollingColumn(QWidget *column, int maxWidth = 1000);

// A vertical scrolling list (room at the bottom for a floating button); its
// layout is returned in `column`.
QScrollArea *scrollColumn(QVBoxLayout *&column, QWidget *parent = nullptr);

// A one-pixel line across the column in the outline colour.
QWidget *divider();

// Takes the widget out of its parent at once and deletes it later.
void discardWidget(QWidget *widget);

}  // namespace korvane::toolkit
