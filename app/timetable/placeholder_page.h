#pragma once
// A plain screen with a title and the back arrow, standing in for a screen
// that is not built yet.

#include "toolkit/navigator.h"

namespace korvane {

class PlaceholderPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};

}  // namespace korvane
