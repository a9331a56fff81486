#pragma once
// Layout pieces the account screens share.

#include "toolkit/theme.h"

#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace korvane::accounts {

// A scrolling body whose column is at most maxWidth wide and centred
// horizontally (and vertically when it is shorter than the view).
struct ScrollingColumn {
    QScrollArea *area;
    QVBoxLayout *column;
};
ScrollingColumn scrollingColumn(int maxWidth, bool centreVertically);

QLabel *textLabel(const QString &text, toolkit::TextRole role, bool bold = false);

}  // namespace korvane::accounts
