#pragma once
// How a slot kind is marked on screen: its colour and a small drawn icon.

#include "timetable/slot_layout.h"

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace korvane {

namespace slotColors {
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor purple{0x9C, 0x27, 0xB0};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor red{0xF4, 0x43, 0x36};
}  // namespace slotColors

// Primary (period), orange (break), secondary (attendance), purple (assembly).
QColor slotKindColor(SlotKind kind);

enum class Glyph { Book, Cup, Checklist, Megaphone, Plus, Bin, Timer, Edit, Print, Handle, Tune, Clock };
QPixmap glyphPixmap(Glyph glyph, const QColor &color, int size = 24);
QIcon glyphIcon(Glyph glyph, const QColor &color, int size = 24);
Glyph slotKindGlyph(SlotKind kind);

}  // namespace korvane
