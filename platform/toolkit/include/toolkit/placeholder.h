#pragma once
// The one stand-in for a screen that is not built yet: a plain screen with its
// title and the back arrow.

#include "toolkit/navigator.h"

namespace korvane::toolkit {

class PlaceholderPage : public Screen {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};

}  // namespace korvane::toolkit
