#pragma once
// The home dashboard that the authentication gate shows to a signed-in
// teacher. For now a plain screen.

#include "toolkit/navigator.h"

namespace korvane {

class HomePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit HomePage(QWidget *parent = nullptr);
};

}  // namespace korvane
