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
    case Icon::ChevronLeft:
        p.drawPolyline(QPolygonF({QPointF(29, 12), QPointF(17, 24), QPointF(29, 36)}));
        break;
    case Icon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(19, 12), QPointF(31, 24), QPointF(19, 36)}));
        break;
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
    }
    p.end();
    return QIcon(pixmap);
}

}  // namespace korvane::toolkit
