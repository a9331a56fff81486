#pragma once
// How a slot kind is marked on screen: its colour and a small drawn icon.

#include "timetable/slot_layout.h"
#include "toolkit/icons.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace korvane {

// Primary (period), orange (break), secondary (attendance), purple (assembly).
QColor slotKindColor(SlotKind kind);

toolkit::Icon slotKindGlyph(SlotKind kind);

}  // namespace korvane
