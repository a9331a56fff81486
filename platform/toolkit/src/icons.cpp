#include "toolkit/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korvane::toolkit {

QIcon icon(Icon kind, const QColor &color)
{
    constexpr int size = 48;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case Icon::Back:
        p.drawLine(QPointF(10, 24), QPointF(38, 24));
        p.drawLine(QPointF(10, 24), QPointF(22, 12));
        p.drawLine(QPointF(10, 24), QPointF(22, 36));
        break;
    case Icon::Close:
        p.drawLine(QPointF(13, 13), QPointF(35, 35));
        p.drawLine(QPointF(35, 13), QPointF(13, 35));
        break;
    case Icon::ChevronLeft: p.drawPolyline(QPolygonF({QPointF(29, 12), QPointF(17, 24), QPointF(29, 36)})); break;
    case Icon::ChevronRight: p.drawPolyline(QPolygonF({QPointF(19, 12), QPointF(31, 24), QPointF(19, 36)})); break;
    case Icon::Calendar:
        p.drawRoundedRect(QRectF(9, 12, 30, 27), 3, 3);
        p.drawLine(QPointF(9, 20), QPointF(39, 20));
        p.drawLine(QPointF(17, 8), QPointF(17, 14));
        p.drawLine(QPointF(31, 8), QPointF(31, 14));
        break;
    case Icon::Clock:
        p.drawEllipse(QPointF(24, 24), 15, 15);
        p.drawPolyline(QPolygonF({QPointF(24, 15), QPointF(24, 24), QPointF(31, 28)}));
        break;
    case Icon::Eye:
    case Icon::EyeOff: {
        QPainterPath eye;
        eye.moveTo(6, 24);
        eye.quadTo(24, 6, 42, 24);
        eye.quadTo(24, 42, 6, 24);
        p.drawPath(eye);
        p.drawEllipse(QPointF(24, 24), 5, 5);
        if (kind == Icon::EyeOff)
            p.drawLine(QPointF(10, 38), QPointF(38, 10));
        break;
    }
    case Icon::Person:
        p.drawEllipse(QPointF(24, 16), 7, 7);
        p.drawArc(QRectF(10, 27, 28, 22), 0, 180 * 16);
        p.drawLine(QPointF(10, 38), QPointF(38, 38));
        break;
    case Icon::Lock:
        p.drawRoundedRect(QRectF(11, 21, 26, 19), 3, 3);
        p.drawArc(QRectF(16, 8, 16, 20), 0, 180 * 16);
        p.drawLine(QPointF(16, 18), QPointF(16, 21));
        p.drawLine(QPointF(32, 18), QPointF(32, 21));
        p.drawPoint(QPointF(24, 30));
        break;
    case Icon::Email:
        p.drawRoundedRect(QRectF(7, 12, 34, 24), 3, 3);
        p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(24, 26), QPointF(40, 14)}));
        break;
    case Icon::ArrowDown: p.drawPolyline(QPolygonF({QPointF(14, 19), QPointF(24, 29), QPointF(34, 19)})); break;
    case Icon::ArrowUp: p.drawPolyline(QPolygonF({QPointF(14, 29), QPointF(24, 19), QPointF(34, 29)})); break;
    case Icon::Save:
        p.drawRoundedRect(QRectF(9, 9, 30, 30), 3, 3);
        p.drawRect(QRectF(16, 9, 14, 9));
        p.drawEllipse(QPointF(24, 29), 4, 4);
        break;
    case Icon::Edit:
        p.drawPolygon(QPolygonF({QPointF(12, 36), QPointF(14, 28), QPointF(31, 11), QPointF(37, 17), QPointF(20, 34)}));
        p.drawLine(QPointF(27, 15), QPointF(33, 21));
        break;
    case Icon::EditCalendar:
        p.drawPolyline(QPolygonF({QPointF(26, 39), QPointF(9, 39), QPointF(9, 12), QPointF(39, 12), QPointF(39, 24)}));
        p.drawLine(QPointF(9, 20), QPointF(39, 20));
        p.drawLine(QPointF(17, 8), QPointF(17, 14));
        p.drawLine(QPointF(31, 8), QPointF(31, 14));
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({QPointF(30, 43), QPointF(31, 38), QPointF(40, 29), QPointF(44, 33), QPointF(35, 42)}));
        break;
    case Icon::AutoSchedule:
        p.drawLine(QPointF(9, 39), QPointF(31, 17));
        p.drawLine(QPointF(28, 14), QPointF(34, 20));
        p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
        for (const QPointF &c : {QPointF(15, 13), QPointF(37, 33), QPointF(38, 9)}) {
            p.drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
            p.drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
        }
        break;
    case Icon::Error:
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QPointF(24, 24), 20, 20);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(24, 13), QPointF(24, 27));
        p.drawPoint(QPointF(24, 35));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace korvane::toolkit
