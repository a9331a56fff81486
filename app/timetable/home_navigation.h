#pragma once
// The dashboard's ways out: the menu entries, the bottom-bar items, the
// unread badge's text and the unread sum over the teacher's conversations.

#include "toolkit/icons.h"

#include "cloud/types.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace korvane {

struct MenuEntry {
    QString value;
    QString label;
    toolkit::Icon icon;
    QString route;                // the screen it opens (none for sign-out)
    std::optional<QColor> color;  // icon and label; none: the menu's text colour
    bool dividerBefore = false;
};

// The 24 entries of the pop-up menu, in order.
const QList<MenuEntry> &homeMenuEntries();

// One item of the bottom bar.
struct ToolBarItem {
    QString label;
    toolkit::Icon icon;
    QColor color;
    QString route;  // the screen it opens
};

// The six items of the bottom bar, in order.
const QList<ToolBarItem> &toolBarItems();

// The unread badge: none at 0 or below, the count up to 99, else "99+".
std::optional<QString> unreadBadgeText(qint64 count);

// The sum of `unreadCount_<uid>` over the conversations (absent or null counts
// 0). Throws std::invalid_argument when a counter is not a whole number.
qint64 unreadTotal(const QList<cloud::DocumentSnapshot> &conversations, const QString &uid);

}  // namespace korvane
