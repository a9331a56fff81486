#pragma once
// The line icons of the home dashboard, drawn on a 24-unit grid.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace korvane {

enum class HomeIcon {
    Clock,
    Calendar,
    Robot,
    BarChart,
    Download,
    ShoppingBag,
    TableChart,
    Summary,
    LibraryBooks,
    BusyEvent,
    AvailableEvent,
    List,
    Upcoming,
    Document,
    AddTask,
    Today,
    Swap,
    Assessment,
    AssignmentPerson,
    Bell,
    Group,
    OpenBook,
    Question,
    Gear,
    Info,
    Logout,
    Refresh,
    Inbox,
    Menu,
    Cup,
    CheckCircle,
    Pending,
    Chevron,
    WifiOff,
    Warning,
    Store,
    LightBulb,
};

QPixmap homePixmap(HomeIcon icon, const QColor &color, int size = 24);
QIcon homeIcon(HomeIcon icon, const QColor &color, int size = 24);

}  // namespace korvane
