#include "timetable/home_page.h"

namespace korvane {

HomePage::HomePage(QWidget *parent) : toolkit::Screen(parent)
{
    setAppBarVisible(false);
}

}  // namespace korvane
