/*
 * Paints small icons in a given colour and hands them out as a pixmap, an icon or a label. The
 * pixmap function does the work: it looks in a cache and, on a miss, paints the shape at twice the
 * asked size, stores it and returns it. The icon and label functions go through it and so share
 * that cache. It belongs on the GUI thread, as QPixmap requires.
 */
#include "reports/report_icons.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace korvane {

namespace {

// Drawn on a 48-unit grid.
void draw(QPainter &p, ReportIcon kind, const QColor &color)
{
    // The pen is four units wide and centred on the path, so an edge at x = 6 paints from x = 4.
    // Shapes need two units of room at the border of the grid, or the pixmap cuts them off.
    QPen pen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (kind) {
    case ReportIcon::Print:
        p.drawRect(QRectF(14, 6, 20, 10));
        p.drawRoundedRect(QRectF(6, 16, 36, 18), 3, 3);
        p.drawRect(QRectF(14, 28, 20, 14));
        break;
    case ReportIcon::LessonPlan:
        p.drawRoundedRect(QRectF(9, 6, 26, 36), 3, 3);
        p.drawLine(QPointF(15, 16), QPointF(29, 16));
        p.drawLine(QPointF(15, 24), QPointF(25, 24));
        p.drawLine(QPointF(30, 40), QPointF(42, 28));
        break;
    case ReportIcon::Activities:
        p.drawEllipse(QPointF(17, 15), 6, 6);
        p.drawEllipse(QPointF(33, 17), 5, 5);
        // Arc angles are sixteenths of a degree, counter-clockwise from three o'clock, so this
        // draws the upper half of the ellipse.
        p.drawArc(QRectF(6, 26, 22, 20), 0, 180 * 16);
        p.drawArc(QRectF(25, 28, 17, 16), 0, 180 * 16);
        break;
    case ReportIcon::Sparkle: {
        const auto star = [](QPointF c, qreal r) {
            // The tips lie r from the centre, and each curve's control point only 0.28 r out on
            // both axes, which bends the sides inward. For r = 15 that is 4.2 units; a larger
            // factor makes a fatter star.
            const qreal w = r * 0.28;
            QPainterPath path;
            path.moveTo(c.x(), c.y() - r);
            path.quadTo(c.x() + w, c.y() - w, c.x() + r, c.y());
            path.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + r);
            path.quadTo(c.x() - w, c.y() + w, c.x() - r, c.y());
            path.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - r);
            return path;
        };
        // This shape is filled, not stroked, so the colour moves from the pen to the brush.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(star(QPointF(20, 27), 15));
        p.drawPath(star(QPointF(37, 11), 7));
        p.drawPath(star(QPointF(38, 37), 5));
        break;
    }
    case ReportIcon::Save:
        p.drawRoundedRect(QRectF(8, 8, 32, 32), 3, 3);
        p.drawRect(QRectF(15, 8, 16, 10));
        p.drawEllipse(QPointF(24, 29), 5, 5);
        break;
    case ReportIcon::Calendar:
        p.drawRoundedRect(QRectF(7, 10, 34, 31), 3, 3);
        p.drawLine(QPointF(7, 19), QPointF(41, 19));
        p.drawLine(QPointF(16, 6), QPointF(16, 13));
        p.drawLine(QPointF(32, 6), QPointF(32, 13));
        break;
    case ReportIcon::Clock:
        p.drawEllipse(QPointF(24, 24), 17, 17);
        p.drawPolyline(QPolygonF({QPointF(24, 14), QPointF(24, 24), QPointF(31, 29)}));
        break;
    case ReportIcon::Book:
        p.drawPolyline(QPolygonF({QPointF(24, 12), QPointF(8, 8), QPointF(8, 38), QPointF(24, 42),
                                  QPointF(40, 38), QPointF(40, 8), QPointF(24, 12), QPointF(24, 42)}));
        break;
    case ReportIcon::Class:
        p.drawRect(QRectF(6, 8, 36, 24));
        p.drawLine(QPointF(16, 40), QPointF(32, 40));
        p.drawLine(QPointF(24, 32), QPointF(24, 40));
        break;
    case ReportIcon::Star: {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Even points are tips, odd ones notches, each 36 degrees further round from the top.
            // Subtracting the sine makes y point up: i = 0 gives (24, 7), i = 1 about (19.3,
            // 18.5).
            const qreal r = i % 2 ? 8 : 18;
            const qreal a = M_PI / 2 + i * M_PI / 5;
            star << QPointF(24 + r * std::cos(a), 25 - r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case ReportIcon::Level:
        p.drawLine(QPointF(10, 38), QPointF(10, 30));
        p.drawLine(QPointF(20, 38), QPointF(20, 22));
        p.drawLine(QPointF(30, 38), QPointF(30, 15));
        p.drawLine(QPointF(40, 38), QPointF(40, 8));
        break;
    case ReportIcon::Plan:
        p.drawPolygon(QPolygonF({QPointF(12, 6), QPointF(29, 6), QPointF(37, 14), QPointF(37, 42), QPointF(12, 42)}));
        p.drawLine(QPointF(18, 22), QPointF(31, 22));
        p.drawLine(QPointF(18, 29), QPointF(31, 29));
        p.drawLine(QPointF(18, 36), QPointF(26, 36));
        break;
    case ReportIcon::Previous:
        p.drawPolyline(QPolygonF({QPointF(30, 10), QPointF(16, 24), QPointF(30, 38)}));
        break;
    case ReportIcon::Next:
        p.drawPolyline(QPolygonF({QPointF(18, 10), QPointF(32, 24), QPointF(18, 38)}));
        break;
    case ReportIcon::Completed:
        p.drawEllipse(QPointF(24, 24), 18, 18);
        p.drawPolyline(QPolygonF({QPointF(15, 25), QPointF(21, 31), QPointF(33, 18)}));
        break;
    case ReportIcon::Pending:
        p.drawEllipse(QPointF(24, 24), 18, 18);
        p.drawPolyline(QPolygonF({QPointF(24, 14), QPointF(24, 24), QPointF(31, 28)}));
        break;
    case ReportIcon::Cup:
        p.drawPolyline(QPolygonF({QPointF(8, 14), QPointF(10, 36), QPointF(30, 36), QPointF(32, 14), QPointF(8, 14)}));
        p.drawArc(QRectF(28, 17, 12, 12), -90 * 16, 180 * 16);
        p.drawLine(QPointF(6, 42), QPointF(34, 42));
        break;
    case ReportIcon::Empty:
        p.drawEllipse(QPointF(24, 24), 18, 18);
        break;
    case ReportIcon::Note:
        p.drawRoundedRect(QRectF(9, 7, 30, 34), 3, 3);
        p.drawLine(QPointF(16, 17), QPointF(32, 17));
        p.drawLine(QPointF(16, 25), QPointF(32, 25));
        p.drawLine(QPointF(16, 33), QPointF(26, 33));
        break;
    case ReportIcon::Grid:
        p.drawRect(QRectF(7, 7, 34, 34));
        p.drawLine(QPointF(7, 19), QPointF(41, 19));
        p.drawLine(QPointF(7, 30), QPointF(41, 30));
        p.drawLine(QPointF(19, 7), QPointF(19, 41));
        break;
    }
}

}  // namespace

QPixmap reportPixmap(ReportIcon kind, const QColor &color, int size)
{
    static QHash<QString, QPixmap> cache;
    // Kind, colour with alpha, and size all change the pixels, so all three are in the key: Print
    // in opaque black at 24 gives "0|#ff000000|24".
    const QString key = QString::number(int(kind)) + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QPixmap pm(size * 2, size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Stretches the 48-unit grid over the whole pixmap: size 24 gives a factor of 1, size 12 gives
    // 0.5. The 48.0 keeps the division from truncating.
    p.scale(size * 2 / 48.0, size * 2 / 48.0);
    draw(p, kind, color);
    // The painter must let go of the pixmap before it is copied. The ratio is set only after
    // painting, because a painter opened at ratio 2 would scale by 2 itself and draw the icon too
    // large.
    p.end();
    pm.setDevicePixelRatio(2);
    cache.insert(key, pm);
    return pm;
}

QIcon reportIcon(ReportIcon kind, const QColor &color) { return QIcon(reportPixmap(kind, color, 24)); }

QLabel *reportIconLabel(ReportIcon kind, const QColor &color, int size)
{
    // The label has no parent, so the caller owns it until a layout or parent widget takes it.
    auto *label = new QLabel;
    label->setPixmap(reportPixmap(kind, color, size));
    label->setFixedSize(size, size);
    return label;
}

}  // namespace korvane
