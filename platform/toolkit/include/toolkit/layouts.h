#pragma once
// Scrolling bodies, the section divider and the removal of a shown widget.

class QLayout;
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

// A one-pixel line in the outline colour between sections.
QWidget *divider();

// Takes the widget out of its parent at once and deletes it later.
void discardWidget(QWidget *widget);

// Empties the layout, discarding each of its widgets as discardWidget does.
void clearLayout(QLayout *layout);

}  // namespace korvane::toolkit
