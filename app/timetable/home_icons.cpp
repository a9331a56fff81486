#include "timetable/home_icons.h"

#include "timetable/slot_kind_style.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvane {

namespace {

using P = QPointF;

void calendarFrame(QPainter &p)
{
    p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
    p.drawLine(P(3, 10), P(21, 10));
    p.drawLine(P(8, 3), P(8, 7));
    p.drawLine(P(16, 3), P(16, 7));
}

void clockFace(QPainter &p, P centre, qreal radius)
{
    p.drawEllipse(centre, radius, radius);
    p.drawPolyline(QPolygonF(
        {P(centre.x(), centre.y() - radius * 0.55), centre, P(centre.x() + radius * 0.45, centre.y() + radius * 0.3)}));
}

void person(QPainter &p, P head, qreal scale)
{
    p.drawEllipse(head, 3 * scale, 3 * scale);
    QPainterPath body;
    body.moveTo(head.x() - 6 * scale, head.y() + 11 * scale);
    body.cubicTo(head.x() - 6 * scale, head.y() + 5 * scale, head.x() + 6 * scale, head.y() + 5 * scale,
                 head.x() + 6 * scale, head.y() + 11 * scale);
    p.drawPath(body);
}

void draw(QPainter &p, HomeIcon icon, const QColor &color)
{
    switch (icon) {
    case HomeIcon::Clock: clockFace(p, P(12, 12), 9); break;
    case HomeIcon::Calendar:
        calendarFrame(p);
        p.drawPoint(P(8, 14));
        p.drawPoint(P(12, 14));
        p.drawPoint(P(16, 14));
        p.drawPoint(P(8, 18));
        break;
    case HomeIcon::Robot:
        p.drawRoundedRect(QRectF(5, 8, 14, 11), 3, 3);
        p.drawLine(P(12, 8), P(12, 4));
        p.drawEllipse(P(12, 3.5), 1, 1);
        p.drawLine(P(3, 12), P(3, 15));
        p.drawLine(P(21, 12), P(21, 15));
        p.setBrush(color);
        p.drawEllipse(P(9.5, 12.5), 1.2, 1.2);
        p.drawEllipse(P(14.5, 12.5), 1.2, 1.2);
        p.setBrush(Qt::NoBrush);
        p.drawLine(P(10, 16), P(14, 16));
        break;
    case HomeIcon::BarChart:
        p.drawLine(P(3, 21), P(21, 21));
        p.drawRect(QRectF(5, 12, 3, 9));
        p.drawRect(QRectF(10.5, 6, 3, 15));
        p.drawRect(QRectF(16, 15, 3, 6));
        break;
    case HomeIcon::Download:
        p.drawLine(P(12, 3), P(12, 15));
        p.drawPolyline(QPolygonF({P(7, 10), P(12, 15), P(17, 10)}));
        p.drawPolyline(QPolygonF({P(4, 16), P(4, 20), P(20, 20), P(20, 16)}));
        break;
    case HomeIcon::ShoppingBag:
        p.drawPolygon(QPolygonF({P(5, 8), P(19, 8), P(20, 21), P(4, 21)}));
        p.drawArc(QRectF(8.5, 3, 7, 9), 0, 180 * 16);
        break;
    case HomeIcon::TableChart:
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawLine(P(3, 9), P(21, 9));
        p.drawLine(P(3, 14.5), P(21, 14.5));
        p.drawLine(P(9, 9), P(9, 20));
        p.drawLine(P(15, 9), P(15, 20));
        break;
    case HomeIcon::Summary:
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        p.drawLine(P(8, 8), P(16, 8));
        p.drawLine(P(8, 12), P(16, 12));
        p.drawLine(P(8, 16), P(12, 16));
        break;
    case HomeIcon::LibraryBooks:
        p.drawRect(QRectF(7, 3, 14, 14));
        p.drawPolyline(QPolygonF({P(3, 7), P(3, 21), P(17, 21)}));
        p.drawLine(P(10, 7), P(18, 7));
        p.drawLine(P(10, 10.5), P(18, 10.5));
        p.drawLine(P(10, 14), P(15, 14));
        break;
    case HomeIcon::BusyEvent:
        calendarFrame(p);
        p.drawLine(P(9, 13), P(15, 19));
        p.drawLine(P(15, 13), P(9, 19));
        break;
    case HomeIcon::AvailableEvent:
        calendarFrame(p);
        p.drawPolyline(QPolygonF({P(8, 15.5), P(11, 18.5), P(16.5, 13)}));
        break;
    case HomeIcon::List:
        for (int row = 0; row < 3; ++row) {
            const qreal y = 6 + row * 6;
            p.drawPoint(P(4, y));
            p.drawLine(P(8, y), P(20, y));
        }
        break;
    case HomeIcon::Upcoming:
        p.drawPolyline(
            QPolygonF({P(3, 14), P(7, 14), P(9, 18), P(15, 18), P(17, 14), P(21, 14), P(21, 21), P(3, 21), P(3, 14)}));
        p.drawLine(P(12, 3), P(12, 11));
        p.drawLine(P(5.5, 6), P(7.5, 9));
        p.drawLine(P(18.5, 6), P(16.5, 9));
        break;
    case HomeIcon::Document:
        p.drawPolygon(QPolygonF({P(6, 3), P(14, 3), P(19, 8), P(19, 21), P(6, 21)}));
        p.drawPolyline(QPolygonF({P(14, 3), P(14, 8), P(19, 8)}));
        p.drawLine(P(9, 13), P(16, 13));
        p.drawLine(P(9, 17), P(16, 17));
        break;
    case HomeIcon::AddTask:
        p.drawPolyline(QPolygonF({P(4, 12), P(8, 16), P(15, 7)}));
        p.drawLine(P(18, 14), P(18, 22));
        p.drawLine(P(14, 18), P(22, 18));
        break;
    case HomeIcon::Today:
        calendarFrame(p);
        p.setBrush(color);
        p.drawRect(QRectF(7, 13, 4, 4));
        p.setBrush(Qt::NoBrush);
        break;
    case HomeIcon::Swap:
        p.drawLine(P(4, 8), P(19, 8));
        p.drawPolyline(QPolygonF({P(15, 4), P(19, 8), P(15, 12)}));
        p.drawLine(P(5, 16), P(20, 16));
        p.drawPolyline(QPolygonF({P(9, 12), P(5, 16), P(9, 20)}));
        break;
    case HomeIcon::Assessment:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.drawLine(P(8, 17), P(8, 12));
        p.drawLine(P(12, 17), P(12, 7));
        p.drawLine(P(16, 17), P(16, 14));
        break;
    case HomeIcon::AssignmentPerson:
        p.drawRoundedRect(QRectF(4, 4, 16, 18), 2, 2);
        p.drawRect(QRectF(9, 2, 6, 4));
        person(p, P(12, 11), 0.75);
        break;
    case HomeIcon::Bell: {
        QPainterPath bell;
        bell.moveTo(6, 17);
        bell.lineTo(6, 11);
        bell.cubicTo(6, 4, 18, 4, 18, 11);
        bell.lineTo(18, 17);
        p.drawPath(bell);
        p.drawLine(P(4, 17), P(20, 17));
        p.drawArc(QRectF(10, 18, 4, 4), 180 * 16, 180 * 16);
        p.drawLine(P(12, 3), P(12, 5));
        break;
    }
    case HomeIcon::Group:
        person(p, P(9, 8), 1);
        person(p, P(17, 9), 0.8);
        break;
    case HomeIcon::Question: {
        p.drawEllipse(P(12, 12), 9, 9);
        QPainterPath mark;
        mark.moveTo(9.5, 9.5);
        mark.cubicTo(9.5, 6, 14.5, 6, 14.5, 9.5);
        mark.cubicTo(14.5, 12, 12, 12, 12, 14);
        p.drawPath(mark);
        p.drawPoint(P(12, 17.5));
        break;
    }
    case HomeIcon::Gear: {
        p.drawEllipse(P(12, 12), 3, 3);
        QPolygonF teeth;
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 9 : 6.5;
            teeth << P(12 + r * std::cos(angle), 12 + r * std::sin(angle));
        }
        p.drawPolygon(teeth);
        break;
    }
    case HomeIcon::Info:
        p.drawEllipse(P(12, 12), 9, 9);
        p.drawLine(P(12, 11), P(12, 17));
        p.drawPoint(P(12, 7.5));
        break;
    case HomeIcon::Logout:
        p.drawPolyline(QPolygonF({P(10, 4), P(4, 4), P(4, 20), P(10, 20)}));
        p.drawLine(P(9, 12), P(21, 12));
        p.drawPolyline(QPolygonF({P(17, 8), P(21, 12), P(17, 16)}));
        break;
    case HomeIcon::Refresh:
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({P(19.5, 3.5), P(19, 8.5), P(14, 8)}));
        break;
    case HomeIcon::Inbox:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawPolyline(QPolygonF({P(3, 14), P(8, 14), P(9.5, 17), P(14.5, 17), P(16, 14), P(21, 14)}));
        break;
    case HomeIcon::Cup:
    case HomeIcon::OpenBook: break;  // the timetable's own glyphs
    case HomeIcon::Menu:
        p.setBrush(color);
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(P(12, 5 + row * 7), 1.3, 1.3);
        p.setBrush(Qt::NoBrush);
        break;
    case HomeIcon::CheckCircle:
        p.setBrush(color);
        p.drawEllipse(P(12, 12), 10, 10);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x0F, 0x17, 0x2A), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({P(7.5, 12.5), P(10.5, 15.5), P(16.5, 9)}));
        break;
    case HomeIcon::Pending:
        p.drawEllipse(P(12, 12), 9, 9);
        p.setBrush(color);
        p.drawEllipse(P(8, 12), 1.2, 1.2);
        p.drawEllipse(P(12, 12), 1.2, 1.2);
        p.drawEllipse(P(16, 12), 1.2, 1.2);
        p.setBrush(Qt::NoBrush);
        break;
    case HomeIcon::Chevron: p.drawPolyline(QPolygonF({P(9, 5), P(16, 12), P(9, 19)})); break;
    case HomeIcon::WifiOff:
        p.drawArc(QRectF(2, 6, 20, 20), 40 * 16, 100 * 16);
        p.drawArc(QRectF(6, 10, 12, 12), 40 * 16, 100 * 16);
        p.setBrush(color);
        p.drawEllipse(P(12, 19), 1.3, 1.3);
        p.setBrush(Qt::NoBrush);
        p.drawLine(P(4, 3), P(20, 21));
        break;
    case HomeIcon::Warning:
        p.drawPolygon(QPolygonF({P(12, 3), P(22, 20), P(2, 20)}));
        p.drawLine(P(12, 9), P(12, 14));
        p.drawPoint(P(12, 17));
        break;
    case HomeIcon::Store:
        p.drawPolyline(QPolygonF({P(5, 11), P(5, 20), P(19, 20), P(19, 11)}));
        p.drawPolygon(QPolygonF({P(4, 4), P(20, 4), P(21, 9), P(3, 9)}));
        p.drawRect(QRectF(9.5, 14, 5, 6));
        break;
    case HomeIcon::LightBulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 17);
        bulb.cubicTo(9, 14, 5, 12.5, 5, 9);
        bulb.cubicTo(5, 1, 19, 1, 19, 9);
        bulb.cubicTo(19, 12.5, 15, 14, 15, 17);
        bulb.closeSubpath();
        p.drawPath(bulb);
        p.drawLine(P(9.5, 20), P(14.5, 20));
        break;
    }
    }
}

}  // namespace

QPixmap homePixmap(HomeIcon icon, const QColor &color, int size)
{
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1/%2/%3").arg(int(icon)).arg(color.rgba()).arg(size);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    if (icon == HomeIcon::Cup || icon == HomeIcon::OpenBook)
        return glyphPixmap(icon == HomeIcon::Cup ? Glyph::Cup : Glyph::Book, color, size);
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p, icon, color);
    p.end();
    cache.insert(key, pixmap);
    return pixmap;
}

QIcon homeIcon(HomeIcon icon, const QColor &color, int size) { return QIcon(homePixmap(icon, color, size)); }

}  // namespace korvane
