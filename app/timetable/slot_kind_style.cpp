/*
 * Maps each slot kind to a theme colour and an icon by two parallel switches, which have to be
 * extended together when a kind is added.
 */
#include "timetable/slot_kind_style.h"

#include "toolkit/theme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

QColor slotKindColor(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return toolkit::colors::orange;
    case SlotKind::Attendance: return toolkit::colors::secondary;
    case SlotKind::Assembly: return toolkit::colors::purple;
    // Period leaves the switch and shares the return below, which also covers a value outside the
    // enum.
    case SlotKind::Period: break;
    }
    return toolkit::colors::primary;
}

toolkit::Icon slotKindGlyph(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return toolkit::Icon::Cup;
    case SlotKind::Attendance: return toolkit::Icon::Checklist;
    case SlotKind::Assembly: return toolkit::Icon::Megaphone;
    case SlotKind::Period: break;
    }
    return toolkit::Icon::Book;
}

}  // namespace korvane
