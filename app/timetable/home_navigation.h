#pragma once
// The dashboard's ways out: the menu entries, the bottom-bar items, the
// unread badge's text and the unread sum over the teacher's conversations.

#include "timetable/home_icons.h"

#include "cloud/types.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

// Colour families of the dashboard (shade 500 unless named).
namespace homeColors {
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor cyan{0x00, 0xBC, 0xD4};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor blue800{0x15, 0x65, 0xC0};
inline const QColor pink800{0xAD, 0x14, 0x57};
}  // namespace homeColors

struct MenuEntry {
    QString value;
    QString label;
    HomeIcon icon;
    std::optional<QColor> color;  // icon and label; none: the menu's text colour
    bool dividerBefore = false;
};

// The 24 entries of the pop-up menu, in order.
const QList<MenuEntry> &homeMenuEntries();

// One item of the bottom bar.
struct ToolBarItem {
    QString label;
    HomeIcon icon;
    QColor color;
};

// The six items of the bottom bar, in order.
const QList<ToolBarItem> &toolBarItems();

// The unread badge: none at 0 or below, the count up to 99, else "99+".
std::optional<QString> unreadBadgeText(qint64 count);

// The sum of `unreadCount_<uid>` over the conversations (absent or null counts
// 0). Throws std::invalid_argument when a counter is not a whole number.
qint64 unreadTotal(const QList<cloud::DocumentSnapshot> &conversations, const QString &uid);

}  // namespace korvane
