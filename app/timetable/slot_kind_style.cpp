#include "timetable/slot_kind_style.h"

#include "toolkit/theme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace korvane {

QColor slotKindColor(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return slotColors::orange;
    case SlotKind::Attendance: return toolkit::colors::secondary;
    case SlotKind::Assembly: return slotColors::purple;
    case SlotKind::Period: break;
    }
    return toolkit::colors::primary;
}

Glyph slotKindGlyph(SlotKind kind)
{
    switch (kind) {
    case SlotKind::Break: return Glyph::Cup;
    case SlotKind::Attendance: return Glyph::Checklist;
    case SlotKind::Assembly: return Glyph::Megaphone;
    case SlotKind::Period: break;
    }
    return Glyph::Book;
}

namespace {

QPixmap drawGlyph(Glyph glyph, const QColor &color, int size)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Book: {
        QPainterPath left, right;
        left.moveTo(12, 6);
        left.cubicTo(9, 4, 5, 4, 3, 5);
        left.lineTo(3, 19);
        left.cubicTo(5, 18, 9, 18, 12, 20);
        right.moveTo(12, 6);
        right.cubicTo(15, 4, 19, 4, 21, 5);
        right.lineTo(21, 19);
        right.cubicTo(19, 18, 15, 18, 12, 20);
        p.drawPath(left);
        p.drawPath(right);
        p.drawLine(QPointF(12, 6), QPointF(12, 20));
        break;
    }
    case Glyph::Cup:
        p.drawRoundedRect(QRectF(4, 9, 12, 10), 2, 2);
        p.drawArc(QRectF(14, 10, 6, 6), -90 * 16, 180 * 16);
        p.drawLine(QPointF(3, 21), QPointF(17, 21));
        p.drawLine(QPointF(8, 3), QPointF(8, 6));
        p.drawLine(QPointF(12, 3), QPointF(12, 6));
        break;
    case Glyph::Checklist:
        for (int row = 0; row < 3; ++row) {
            const qreal y = 6 + row * 6;
            p.drawPolyline(QPolygonF({QPointF(3, y), QPointF(5, y + 2), QPointF(8, y - 2)}));
            p.drawLine(QPointF(11, y), QPointF(21, y));
        }
        break;
    case Glyph::Megaphone: {
        QPainterPath horn;
        horn.moveTo(4, 10);
        horn.lineTo(8, 10);
        horn.lineTo(18, 5);
        horn.lineTo(18, 19);
        horn.lineTo(8, 14);
        horn.lineTo(4, 14);
        horn.closeSubpath();
        p.drawPath(horn);
        p.drawLine(QPointF(8, 14), QPointF(10, 20));
        p.drawLine(QPointF(21, 10), QPointF(21, 14));
        break;
    }
    case Glyph::Plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case Glyph::Bin:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawRect(QRectF(6, 7, 12, 13));
        p.drawLine(QPointF(10, 4), QPointF(14, 4));
        p.drawLine(QPointF(10, 11), QPointF(10, 17));
        p.drawLine(QPointF(14, 11), QPointF(14, 17));
        break;
    case Glyph::Timer:
    case Glyph::Clock:
        p.drawEllipse(QPointF(12, 13), 8, 8);
        p.drawLine(QPointF(12, 13), QPointF(12, 8));
        p.drawLine(QPointF(12, 13), QPointF(15, 15));
        if (glyph == Glyph::Timer)
            p.drawLine(QPointF(10, 2.5), QPointF(14, 2.5));
        break;
    case Glyph::Edit:
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(5, 15), QPointF(16, 4), QPointF(20, 8), QPointF(9, 19)}));
        p.drawLine(QPointF(14, 6), QPointF(18, 10));
        break;
    case Glyph::Print:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Glyph::Handle:
        for (int row = 0; row < 3; ++row)
            p.drawLine(QPointF(5, 7 + row * 5), QPointF(19, 7 + row * 5));
        break;
    case Glyph::Tune:
        p.drawLine(QPointF(4, 7), QPointF(20, 7));
        p.drawLine(QPointF(4, 17), QPointF(20, 17));
        p.setBrush(color);
        p.drawEllipse(QPointF(9, 7), 2.5, 2.5);
        p.drawEllipse(QPointF(15, 17), 2.5, 2.5);
        break;
    }
    return pixmap;
}

}  // namespace

QPixmap glyphPixmap(Glyph glyph, const QColor &color, int size)
{
    // Grids draw the same few glyphs many times.
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(int(glyph)).arg(color.rgba()).arg(size);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, drawGlyph(glyph, color, size));
    return *it;
}

QIcon glyphIcon(Glyph glyph, const QColor &color, int size) { return QIcon(glyphPixmap(glyph, color, size)); }

}  // namespace korvane
