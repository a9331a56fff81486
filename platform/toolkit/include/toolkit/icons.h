#pragma once
// The few icons the toolkit draws itself (no icon font is shipped).

#include <QColor>
#include <QIcon>

namespace korvane::toolkit {

enum class Icon {
    Back,
    Close,
    ChevronLeft,
    ChevronRight,
    Calendar,
    Eye,
    EyeOff,
    Clock,
    Person,
    Lock,
    Email,
    ArrowDown,
    ArrowUp,
    Error,
    Save,
    Edit,
    EditCalendar,
    AutoSchedule
};

QIcon icon(Icon kind, const QColor &color);

}  // namespace korvane::toolkit
