/*
 * Paints icons from code and keeps the results, so that a combination of icon, colour and size is
 * drawn once. A lookup that misses goes to paint(), which prepares a transparent pixmap and a
 * painter scaled to a 24-unit grid, and draw() then adds the shape, on that grid or on the finer
 * one that Fine sets up. icon() builds on the cached pixmap and adds a faded form for disabled
 * widgets. Glyph icons take a separate path that draws text from symbol fonts. The caches are
 * static, have no lock and drop no entries, and like other pixmap work they belong to the GUI
 * thread.
 */
#include "toolkit/icons.h"

#include "toolkit/palette.h"

#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvane::toolkit {

namespace {

using P = QPointF;

// ---- Pieces on the 24-unit grid (pen 2) ----

void calendarFrame(QPainter &p)
{
    // The body spans 3 to 21 across and 5 to 21 down, and the rings cross its top edge. Callers
    // put their marks below the header line at 10.
    p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
    p.drawLine(P(3, 10), P(21, 10));
    p.drawLine(P(8, 3), P(8, 7));
    p.drawLine(P(16, 3), P(16, 7));
}

// The hands are one polyline that bends at the centre, with lengths taken from the radius. For
// centre (12, 12) and radius 9 the tips are at about (12, 7) and (16, 14.7).
void clockFace(QPainter &p, P centre, qreal radius)
{
    p.drawEllipse(centre, radius, radius);
    p.drawPolyline(QPolygonF(
        {P(centre.x(), centre.y() - radius * 0.55), centre, P(centre.x() + radius * 0.45, centre.y() + radius * 0.3)}));
}

// Head and shoulders hang from the head's centre. With head (9, 8) and scale 1 the shoulders end
// at (3, 19) and (15, 19). The path stays open, so no line is drawn along the bottom. The pen does
// not shrink with the scale, so small figures look heavier.
void person(QPainter &p, P head, qreal scale)
{
    p.drawEllipse(head, 3 * scale, 3 * scale);
    QPainterPath body;
    body.moveTo(head.x() - 6 * scale, head.y() + 11 * scale);
    body.cubicTo(head.x() - 6 * scale, head.y() + 5 * scale, head.x() + 6 * scale, head.y() + 5 * scale,
                 head.x() + 6 * scale, head.y() + 11 * scale);
    p.drawPath(body);
}

// ---- Pieces on the 48-unit grid (pen 4), drawn inside Fine ----

// Draws on a 48-unit grid with a pen of 4 units for as long as it lives.
class Fine {
public:
    // Saving here and restoring in the destructor undoes whatever pen, brush, font or scale is
    // changed in between. It has to be a named local in its own block, since a temporary would
    // restore at once. Half scale with a pen of 4 gives the same stroke as the pen of 2 on the
    // outer grid.
    Fine(QPainter &p, const QColor &color) : p_(p)
    {
        p_.save();
        p_.scale(0.5, 0.5);
        p_.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    ~Fine() { p_.restore(); }
    // Changes a copy of the current pen, so colour and round ends stay. The width is in fine
    // units: 3.5 here is 1.75 on the outer grid.
    void penWidth(qreal width)
    {
        QPen pen = p_.pen();
        pen.setWidthF(width);
        p_.setPen(pen);
    }

private:
    QPainter &p_;
};

void fineCalendarFrame(QPainter &p)
{
    // Needs a live Fine: on the 24-unit grid these coordinates would run past the icon's edge.
    p.drawRoundedRect(QRectF(8, 11, 32, 29), 3, 3);
    p.drawLine(P(8, 19), P(40, 19));
    p.drawLine(P(16, 7), P(16, 13));
    p.drawLine(P(32, 7), P(32, 13));
}

// A star with four points whose sides curve inwards; a smaller waist makes it thinner. For centre
// (20, 27) and radius 15 the waist is 4.2, so the first side runs from (20, 12) to (35, 27),
// pulled towards (24.2, 22.8). The last side ends where the first began, so the path needs no
// closing.
QPainterPath sparklePath(QPointF centre, qreal radius)
{
    const qreal waist = radius * 0.28;
    QPainterPath path;
    path.moveTo(centre.x(), centre.y() - radius);
    path.quadTo(centre.x() + waist, centre.y() - waist, centre.x() + radius, centre.y());
    path.quadTo(centre.x() + waist, centre.y() + waist, centre.x(), centre.y() + radius);
    path.quadTo(centre.x() - waist, centre.y() + waist, centre.x() - radius, centre.y());
    path.quadTo(centre.x() - waist, centre.y() - waist, centre.x(), centre.y() - radius);
    return path;
}

// Replaces font and pen and does not put them back, so it is called under a Fine. The new pen is
// one unit wide, so outlines must be drawn before it.
void fineGlyph(QPainter &p, const QString &glyph, const QString &family, const QColor &color)
{
    QFont f(family);
    f.setPixelSize(34);
    p.setFont(f);
    p.setPen(color);
    p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, glyph);
}

// Expects the painter as paint() hands it over: 24-unit grid, round pen of 2 and no brush. Some
// cases leave pen or brush changed at the end, which does no harm because paint() uses a new
// painter for each icon. There is no default case, so a value without its own case draws nothing
// and the pixmap stays transparent.
void draw(QPainter &p, Icon icon, const QColor &color)
{
    switch (icon) {
    // Navigation and fields.
    case Icon::Back: {
        // Lives until the closing brace of the case. From here on coordinates are fine units, so
        // 10 to 38 means 5 to 19 on the outer grid.
        Fine fine(p, color);
        p.drawLine(P(10, 24), P(38, 24));
        p.drawLine(P(10, 24), P(22, 12));
        p.drawLine(P(10, 24), P(22, 36));
        break;
    }
    case Icon::Close: {
        Fine fine(p, color);
        p.drawLine(P(13, 13), P(35, 35));
        p.drawLine(P(35, 13), P(13, 35));
        break;
    }
    case Icon::ChevronLeft: {
        Fine fine(p, color);
        p.drawPolyline(QPolygonF({P(29, 12), P(17, 24), P(29, 36)}));
        break;
    }
    case Icon::ChevronRight: p.drawPolyline(QPolygonF({P(9, 5), P(16, 12), P(9, 19)})); break;
    case Icon::ArrowDown: {
        Fine fine(p, color);
        p.drawPolyline(QPolygonF({P(14, 19), P(24, 29), P(34, 19)}));
        break;
    }
    case Icon::ArrowUp: {
        Fine fine(p, color);
        p.drawPolyline(QPolygonF({P(14, 29), P(24, 19), P(34, 29)}));
        break;
    }
    case Icon::Eye:
    case Icon::EyeOff: {
        Fine fine(p, color);
        QPainterPath eye;
        eye.moveTo(6, 24);
        // A quadratic curve goes only halfway to its control point: with ends at 24 and control at
        // 6 the upper lid peaks at 15, and the lower one at 33. The pupil, from 19 to 29, fits
        // between them.
        eye.quadTo(24, 6, 42, 24);
        eye.quadTo(24, 42, 6, 24);
        p.drawPath(eye);
        p.drawEllipse(P(24, 24), 5, 5);
        // Both forms share the eye, so they line up when a button switches between them.
        if (icon == Icon::EyeOff)
            p.drawLine(P(10, 38), P(38, 10));
        break;
    }
    case Icon::Person: {
        Fine fine(p, color);
        p.drawEllipse(P(24, 16), 7, 7);
        // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this is
        // the upper half of the ellipse. It ends at half the rectangle's height, 27 + 11 = 38,
        // where the straight line closes it.
        p.drawArc(QRectF(10, 27, 28, 22), 0, 180 * 16);
        p.drawLine(P(10, 38), P(38, 38));
        break;
    }
    case Icon::Lock: {
        Fine fine(p, color);
        p.drawRoundedRect(QRectF(11, 21, 26, 19), 3, 3);
        p.drawArc(QRectF(16, 8, 16, 20), 0, 180 * 16);
        // The arc ends at y 18, and these two lines carry it down to the body at 21.
        p.drawLine(P(16, 18), P(16, 21));
        p.drawLine(P(32, 18), P(32, 21));
        // With a round pen end a point becomes a dot as wide as the pen, here 4 units. Other icons
        // use the same trick.
        p.drawPoint(P(24, 30));
        break;
    }
    case Icon::Email: {
        Fine fine(p, color);
        p.drawRoundedRect(QRectF(7, 12, 34, 24), 3, 3);
        p.drawPolyline(QPolygonF({P(8, 14), P(24, 26), P(40, 14)}));
        break;
    }
    case Icon::Error: {
        Fine fine(p, color);
        // Without an outline the disc keeps its exact radius of 20. The mark on it is white
        // whatever colour is asked for.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(P(24, 24), 20, 20);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(P(24, 13), P(24, 27));
        p.drawPoint(P(24, 35));
        break;
    }
    case Icon::Menu:
        // The pen still outlines the filled dots, so each has a radius of 1.3 + 1 = 2.3. The rows
        // lie at 5, 12 and 19.
        p.setBrush(color);
        for (int row = 0; row < 3; ++row)
            p.drawEllipse(P(12, 5 + row * 7), 1.3, 1.3);
        p.setBrush(Qt::NoBrush);
        break;
    case Icon::Refresh:
        // Starts at 30 degrees and sweeps 300, which leaves a gap of 60 degrees on the right. The
        // start is near (18.9, 8), where the corner of the arrowhead meets it.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF({P(19.5, 3.5), P(19, 8.5), P(14, 8)}));
        break;

    // Editing.
    case Icon::Add:
        p.drawLine(P(12, 5), P(12, 19));
        p.drawLine(P(5, 12), P(19, 12));
        break;
    case Icon::Edit:
        p.drawPolygon(QPolygonF({P(4, 20), P(5, 15), P(16, 4), P(20, 8), P(9, 19)}));
        // Both ends lie on the long sides of the outline, where x + y is 20 and 28; moving the
        // outline means moving this line too.
        p.drawLine(P(14, 6), P(18, 10));
        break;
    case Icon::Delete: {
        Fine fine(p, color);
        p.drawLine(P(10, 13), P(38, 13));
        p.drawLine(P(19, 13), P(20, 8));
        p.drawLine(P(20, 8), P(28, 8));
        p.drawLine(P(28, 8), P(29, 13));
        p.drawPolyline(QPolygonF({P(13, 13), P(15, 40), P(33, 40), P(35, 13)}));
        p.drawLine(P(21, 20), P(21, 33));
        p.drawLine(P(27, 20), P(27, 33));
        break;
    }
    case Icon::Save: {
        Fine fine(p, color);
        p.drawPolygon(QPolygonF({P(9, 9), P(33, 9), P(39, 15), P(39, 39), P(9, 39)}));
        p.drawRect(QRectF(16, 9, 14, 9));
        p.drawEllipse(P(24, 29), 4.5, 4.5);
        break;
    }
    case Icon::CloudDownload: {
        Fine fine(p, color);
        QPainterPath cloud;
        cloud.moveTo(14, 36);
        // Unlike drawArc, arcTo takes whole degrees, and a negative sweep runs clockwise. The
        // three bumps go from left to right, and arcTo joins each to the last with a straight
        // line. The first starts at (13, 36) and the third ends at (36, 36), so closing the path
        // draws the flat base.
        cloud.arcTo(QRectF(5, 20, 16, 16), 270, -180);
        cloud.arcTo(QRectF(13, 9, 22, 22), 160, -150);
        cloud.arcTo(QRectF(28, 19, 16, 17), 90, -180);
        cloud.closeSubpath();
        p.drawPath(cloud);
        // A slightly thinner pen keeps the arrow apart from the outline around it.
        fine.penWidth(3.5);
        p.drawLine(P(24, 19), P(24, 31));
        p.drawPolyline(QPolygonF({P(19, 26), P(24, 31), P(29, 26)}));
        break;
    }
    case Icon::Print:
        p.drawRect(QRectF(7, 3, 10, 5));
        p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2);
        p.drawRect(QRectF(7, 14, 10, 7));
        break;
    case Icon::Handle:
        for (int row = 0; row < 3; ++row)
            p.drawLine(P(5, 7 + row * 5), P(19, 7 + row * 5));
        break;
    case Icon::Tune:
        p.drawLine(P(4, 7), P(20, 7));
        p.drawLine(P(4, 17), P(20, 17));
        p.setBrush(color);
        p.drawEllipse(P(9, 7), 2.5, 2.5);
        p.drawEllipse(P(15, 17), 2.5, 2.5);
        p.setBrush(Qt::NoBrush);
        break;

    // Time and the calendar.
    case Icon::Clock: clockFace(p, P(12, 12), 9); break;
    case Icon::Timer:
        p.drawEllipse(P(12, 13), 8, 8);
        p.drawLine(P(12, 13), P(12, 8));
        p.drawLine(P(12, 13), P(15, 15));
        p.drawLine(P(10, 2.5), P(14, 2.5));
        break;
    case Icon::Calendar:
        calendarFrame(p);
        p.drawPoint(P(8, 14));
        p.drawPoint(P(12, 14));
        p.drawPoint(P(16, 14));
        p.drawPoint(P(8, 18));
        break;
    case Icon::Today:
        calendarFrame(p);
        // With its outline the square covers 6 to 12 across and 12 to 18 down, which stays clear
        // of the header line at 10.
        p.setBrush(color);
        p.drawRect(QRectF(7, 13, 4, 4));
        p.setBrush(Qt::NoBrush);
        break;
    case Icon::Event: {
        Fine fine(p, color);
        fineCalendarFrame(p);
        p.setBrush(color);
        p.drawRect(QRectF(27, 27, 6, 6));
        p.setBrush(Qt::NoBrush);
        break;
    }
    case Icon::EventNote: {
        Fine fine(p, color);
        fineCalendarFrame(p);
        fine.penWidth(3);
        p.drawLine(P(15, 26), P(33, 26));
        p.drawLine(P(15, 33), P(26, 33));
        break;
    }
    case Icon::BusyEvent:
        calendarFrame(p);
        p.drawLine(P(9, 13), P(15, 19));
        p.drawLine(P(15, 13), P(9, 19));
        break;
    case Icon::AvailableEvent:
        calendarFrame(p);
        p.drawPolyline(QPolygonF({P(8, 15.5), P(11, 18.5), P(16.5, 13)}));
        break;
    case Icon::Upcoming:
        p.drawPolyline(
            QPolygonF({P(3, 14), P(7, 14), P(9, 18), P(15, 18), P(17, 14), P(21, 14), P(21, 21), P(3, 21), P(3, 14)}));
        p.drawLine(P(12, 3), P(12, 11));
        p.drawLine(P(5.5, 6), P(7.5, 9));
        p.drawLine(P(18.5, 6), P(16.5, 9));
        break;

    case Icon::EditCalendar:
        // The frame is left open from (12, 21) round to (21, 11) to make room for the pencil, so
        // calendarFrame() with its closed outline does not fit here.
        p.drawPolyline(QPolygonF({P(12, 21), P(3, 21), P(3, 5), P(21, 5), P(21, 11)}));
        p.drawLine(P(3, 10), P(21, 10));
        p.drawLine(P(8, 3), P(8, 7));
        p.drawLine(P(16, 3), P(16, 7));
        p.drawPolygon(QPolygonF({P(14, 22), P(14.5, 19.5), P(19.5, 14.5), P(21.5, 16.5), P(16.5, 21.5)}));
        break;
    case Icon::AutoSchedule: {
        // A wand with sparkles.
        p.drawLine(P(4, 20), P(15, 9));
        p.drawLine(P(13.5, 7.5), P(16.5, 10.5));
        // The wand above uses the 24-unit grid, and the sparkles below use the fine one, so Fine
        // must start between them.
        Fine fine(p, color);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(sparklePath(P(14, 10), 6));
        p.drawPath(sparklePath(P(38, 12), 6));
        p.drawPath(sparklePath(P(37, 34), 5));
        break;
    }

    // Lists, documents and charts.
    case Icon::Table: {
        Fine fine(p, color);
        p.drawRoundedRect(QRectF(8, 10, 32, 28), 3, 3);
        p.drawLine(P(8, 19), P(40, 19));
        p.drawLine(P(8, 28), P(40, 28));
        p.drawLine(P(19, 10), P(19, 38));
        break;
    }
    case Icon::TableChart:
        p.drawRect(QRectF(3, 4, 18, 16));
        p.drawLine(P(3, 9), P(21, 9));
        p.drawLine(P(3, 14.5), P(21, 14.5));
        p.drawLine(P(9, 9), P(9, 20));
        p.drawLine(P(15, 9), P(15, 20));
        break;
    case Icon::List:
        for (int row = 0; row < 3; ++row) {
            // Rows at 6, 12 and 18, evenly spaced around the middle of the grid.
            const qreal y = 6 + row * 6;
            p.drawPoint(P(4, y));
            p.drawLine(P(8, y), P(20, y));
        }
        break;
    case Icon::Checklist:
        for (int row = 0; row < 3; ++row) {
            const qreal y = 6 + row * 6;
            p.drawPolyline(QPolygonF({P(3, y), P(5, y + 2), P(8, y - 2)}));
            p.drawLine(P(11, y), P(21, y));
        }
        break;
    case Icon::Summary:
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        p.drawLine(P(8, 8), P(16, 8));
        p.drawLine(P(8, 12), P(16, 12));
        p.drawLine(P(8, 16), P(12, 16));
        break;
    case Icon::Document:
        p.drawPolygon(QPolygonF({P(6, 3), P(14, 3), P(19, 8), P(19, 21), P(6, 21)}));
        p.drawPolyline(QPolygonF({P(14, 3), P(14, 8), P(19, 8)}));
        p.drawLine(P(9, 13), P(16, 13));
        p.drawLine(P(9, 17), P(16, 17));
        break;
    case Icon::LibraryBooks:
        p.drawRect(QRectF(7, 3, 14, 14));
        p.drawPolyline(QPolygonF({P(3, 7), P(3, 21), P(17, 21)}));
        p.drawLine(P(10, 7), P(18, 7));
        p.drawLine(P(10, 10.5), P(18, 10.5));
        p.drawLine(P(10, 14), P(15, 14));
        break;
    case Icon::Book: {
        QPainterPath left, right;
        // The pages mirror each other about x = 12 (9 and 15, 5 and 19, 3 and 21), so a change to
        // one needs its counterpart in the other.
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
        p.drawLine(P(12, 6), P(12, 20));
        break;
    }
    case Icon::AddTask:
        p.drawPolyline(QPolygonF({P(4, 12), P(8, 16), P(15, 7)}));
        p.drawLine(P(18, 14), P(18, 22));
        p.drawLine(P(14, 18), P(22, 18));
        break;
    case Icon::Assessment:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.drawLine(P(8, 17), P(8, 12));
        p.drawLine(P(12, 17), P(12, 7));
        p.drawLine(P(16, 17), P(16, 14));
        break;
    case Icon::AssignmentPerson:
        p.drawRoundedRect(QRectF(4, 4, 16, 18), 2, 2);
        p.drawRect(QRectF(9, 2, 6, 4));
        // At 0.75 the shoulders run from 7.5 to 16.5 and end at y 19.25, inside the board.
        person(p, P(12, 11), 0.75);
        break;
    case Icon::BarChart:
        p.drawLine(P(3, 21), P(21, 21));
        // Top plus height is 21 for each bar, so they stand on the base line.
        p.drawRect(QRectF(5, 12, 3, 9));
        p.drawRect(QRectF(10.5, 6, 3, 15));
        p.drawRect(QRectF(16, 15, 3, 6));
        break;

    // School life.
    case Icon::Cup:
        p.drawRoundedRect(QRectF(4, 9, 12, 10), 2, 2);
        // From -90 degrees over 180 gives the right half of the circle, which forms the handle.
        p.drawArc(QRectF(14, 10, 6, 6), -90 * 16, 180 * 16);
        p.drawLine(P(3, 21), P(17, 21));
        p.drawLine(P(8, 3), P(8, 6));
        p.drawLine(P(12, 3), P(12, 6));
        break;
    case Icon::Megaphone: {
        QPainterPath horn;
        horn.moveTo(4, 10);
        horn.lineTo(8, 10);
        horn.lineTo(18, 5);
        horn.lineTo(18, 19);
        horn.lineTo(8, 14);
        horn.lineTo(4, 14);
        horn.closeSubpath();
        p.drawPath(horn);
        p.drawLine(P(8, 14), P(10, 20));
        p.drawLine(P(21, 10), P(21, 14));
        break;
    }
    case Icon::Trip: {
        Fine fine(p, color);
        fineGlyph(p, QString(QChar(0x2708)), QStringLiteral("DejaVu Sans"), color);
        break;
    }
    case Icon::Exam: {
        Fine fine(p, color);
        // Drawn before the glyph, because fineGlyph() replaces the pen.
        p.drawRoundedRect(QRectF(9, 9, 30, 30), 4, 4);
        fineGlyph(p, QStringLiteral("?"), QStringLiteral("DejaVu Sans"), color);
        break;
    }
    case Icon::Prize: {
        Fine fine(p, color);
        // This character lies beyond 16 bits and does not fit in one QChar, so it is built from
        // UTF-32.
        fineGlyph(p, QString::fromUcs4(U"\U0001F3C6"), QStringLiteral("Noto Sans Symbols2"), color);
        break;
    }
    case Icon::Concert: {
        Fine fine(p, color);
        fineGlyph(p, QString(QChar(0x266A)), QStringLiteral("DejaVu Sans"), color);
        break;
    }
    case Icon::Meeting: {
        Fine fine(p, color);
        p.drawEllipse(P(17, 17), 5, 5);
        p.drawEllipse(P(31, 17), 5, 5);
        p.drawArc(QRectF(7, 27, 20, 18), 0, 180 * 16);
        p.drawArc(QRectF(21, 27, 20, 18), 0, 180 * 16);
        break;
    }
    case Icon::Sports: {
        Fine fine(p, color);
        fineGlyph(p, QString::fromUcs4(U"\U000026BD"), QStringLiteral("Noto Sans Symbols2"), color);
        break;
    }
    case Icon::Swap:
        p.drawLine(P(4, 8), P(19, 8));
        p.drawPolyline(QPolygonF({P(15, 4), P(19, 8), P(15, 12)}));
        p.drawLine(P(5, 16), P(20, 16));
        p.drawPolyline(QPolygonF({P(9, 12), P(5, 16), P(9, 20)}));
        break;

    // People, messages and the shop.
    case Icon::Group:
        person(p, P(9, 8), 1);
        person(p, P(17, 9), 0.8);
        break;
    case Icon::Robot:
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
    case Icon::Bell: {
        QPainterPath bell;
        bell.moveTo(6, 17);
        bell.lineTo(6, 11);
        bell.cubicTo(6, 4, 18, 4, 18, 11);
        bell.lineTo(18, 17);
        p.drawPath(bell);
        p.drawLine(P(4, 17), P(20, 17));
        // From 180 degrees over 180 is the lower half of the circle.
        p.drawArc(QRectF(10, 18, 4, 4), 180 * 16, 180 * 16);
        p.drawLine(P(12, 3), P(12, 5));
        break;
    }
    case Icon::Inbox:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawPolyline(QPolygonF({P(3, 14), P(8, 14), P(9.5, 17), P(14.5, 17), P(16, 14), P(21, 14)}));
        break;
    case Icon::Download:
        p.drawLine(P(12, 3), P(12, 15));
        p.drawPolyline(QPolygonF({P(7, 10), P(12, 15), P(17, 10)}));
        p.drawPolyline(QPolygonF({P(4, 16), P(4, 20), P(20, 20), P(20, 16)}));
        break;
    case Icon::ShoppingBag:
        p.drawPolygon(QPolygonF({P(5, 8), P(19, 8), P(20, 21), P(4, 21)}));
        // The upper half of the ellipse ends at y 7.5, just above the bag's top edge at 8.
        p.drawArc(QRectF(8.5, 3, 7, 9), 0, 180 * 16);
        break;
    case Icon::Store:
        p.drawPolyline(QPolygonF({P(5, 11), P(5, 20), P(19, 20), P(19, 11)}));
        p.drawPolygon(QPolygonF({P(4, 4), P(20, 4), P(21, 9), P(3, 9)}));
        p.drawRect(QRectF(9.5, 14, 5, 6));
        break;

    // States and hints.
    case Icon::CheckCircle:
        p.setBrush(color);
        p.drawEllipse(P(12, 12), 10, 10);
        p.setBrush(Qt::NoBrush);
        // The tick takes the screen's own colour, so on such a background it looks cut out of the
        // disc.
        p.setPen(QPen(colors::screen, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({P(7.5, 12.5), P(10.5, 15.5), P(16.5, 9)}));
        break;
    case Icon::Pending:
        p.drawEllipse(P(12, 12), 9, 9);
        p.setBrush(color);
        p.drawEllipse(P(8, 12), 1.2, 1.2);
        p.drawEllipse(P(12, 12), 1.2, 1.2);
        p.drawEllipse(P(16, 12), 1.2, 1.2);
        p.setBrush(Qt::NoBrush);
        break;
    case Icon::WifiOff:
        // Both arcs have their centre at (12, 16), with radii 10 and 6. The 100 degrees from 40 to
        // 140 are even on both sides of straight up.
        p.drawArc(QRectF(2, 6, 20, 20), 40 * 16, 100 * 16);
        p.drawArc(QRectF(6, 10, 12, 12), 40 * 16, 100 * 16);
        p.setBrush(color);
        p.drawEllipse(P(12, 19), 1.3, 1.3);
        p.setBrush(Qt::NoBrush);
        p.drawLine(P(4, 3), P(20, 21));
        break;
    case Icon::Warning:
        p.drawPolygon(QPolygonF({P(12, 3), P(22, 20), P(2, 20)}));
        p.drawLine(P(12, 9), P(12, 14));
        p.drawPoint(P(12, 17));
        break;
    case Icon::Question: {
        p.drawEllipse(P(12, 12), 9, 9);
        QPainterPath mark;
        mark.moveTo(9.5, 9.5);
        mark.cubicTo(9.5, 6, 14.5, 6, 14.5, 9.5);
        mark.cubicTo(14.5, 12, 12, 12, 12, 14);
        p.drawPath(mark);
        p.drawPoint(P(12, 17.5));
        break;
    }
    case Icon::Info:
        p.drawEllipse(P(12, 12), 9, 9);
        p.drawLine(P(12, 11), P(12, 17));
        p.drawPoint(P(12, 7.5));
        break;
    case Icon::LightBulb: {
        QPainterPath bulb;
        bulb.moveTo(9, 17);
        // Left and right sides mirror each other about x = 12, and closing the path draws the base
        // at y 17.
        bulb.cubicTo(9, 14, 5, 12.5, 5, 9);
        bulb.cubicTo(5, 1, 19, 1, 19, 9);
        bulb.cubicTo(19, 12.5, 15, 14, 15, 17);
        bulb.closeSubpath();
        p.drawPath(bulb);
        p.drawLine(P(9.5, 20), P(14.5, 20));
        break;
    }
    case Icon::Gear: {
        p.drawEllipse(P(12, 12), 3, 3);
        QPolygonF teeth;
        // Sixteen points, 22.5 degrees apart, alternate between radius 9 and 6.5, which gives
        // eight teeth.
        for (int i = 0; i < 16; ++i) {
            const qreal angle = i * M_PI / 8;
            const qreal r = (i % 2 == 0) ? 9 : 6.5;
            teeth << P(12 + r * std::cos(angle), 12 + r * std::sin(angle));
        }
        p.drawPolygon(teeth);
        break;
    }
    case Icon::Logout:
        p.drawPolyline(QPolygonF({P(10, 4), P(4, 4), P(4, 20), P(10, 20)}));
        p.drawLine(P(9, 12), P(21, 12));
        p.drawPolyline(QPolygonF({P(17, 8), P(21, 12), P(17, 16)}));
        break;

    // Lesson plans and the AI.
    case Icon::Sparkle: {
        Fine fine(p, color);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(sparklePath(P(20, 27), 15));
        p.drawPath(sparklePath(P(37, 11), 7));
        p.drawPath(sparklePath(P(38, 37), 5));
        break;
    }
    case Icon::Books: {
        Fine fine(p, color);
        p.drawRect(QRectF(8, 10, 8, 30));
        p.drawRect(QRectF(18, 14, 8, 26));
        p.drawLine(P(29, 15), P(37, 12));
        p.drawLine(P(37, 12), P(43, 38));
        p.drawLine(P(29, 15), P(35, 41));
        p.drawLine(P(35, 41), P(43, 38));
        break;
    }
    case Icon::Grade: {
        Fine fine(p, color);
        p.drawPolygon(QPolygonF({P(24, 9), P(44, 19), P(24, 29), P(4, 19)}));
        p.drawPolyline(QPolygonF({P(12, 23), P(12, 33), P(24, 39), P(36, 33), P(36, 23)}));
        break;
    }
    case Icon::Star: {
        Fine fine(p, color);
        QPolygonF star;
        // Ten points, 36 degrees apart, alternate between tips and notches. As y grows downwards,
        // -90 degrees is straight up: the first tip is at (24, 7) and the first notch near (28.7,
        // 19.5). The centre is at 26 and not 24 because the lower tips reach only to about 41.4,
        // so the star as a whole sits in the middle.
        for (int i = 0; i < 10; ++i) {
            const qreal r = (i % 2 == 0) ? 19 : 8;
            const qreal a = (-90 + i * 36) * M_PI / 180;
            star << P(24 + r * std::cos(a), 26 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case Icon::Unit: {
        Fine fine(p, color);
        p.drawRect(QRectF(8, 8, 32, 32));
        p.drawLine(P(15, 18), P(33, 18));
        p.drawLine(P(15, 25), P(33, 25));
        p.drawLine(P(15, 32), P(27, 32));
        break;
    }
    case Icon::Check: {
        Fine fine(p, color);
        p.drawPolyline(QPolygonF({P(10, 25), P(20, 35), P(39, 14)}));
        break;
    }
    case Icon::Upload:
        p.drawLine(P(12, 4), P(12, 16));
        p.drawPolyline(QPolygonF({P(7, 9), P(12, 4), P(17, 9)}));
        p.drawPolyline(QPolygonF({P(4, 16), P(4, 20), P(20, 20), P(20, 16)}));
        break;
    case Icon::Forward:
        p.drawLine(P(4, 12), P(19, 12));
        p.drawPolyline(QPolygonF({P(13, 6), P(19, 12), P(13, 18)}));
        break;
    case Icon::Chat:
        p.drawRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        p.drawPolyline(QPolygonF({P(7, 17), P(6, 21), P(11, 17)}));
        break;

    // Student activities.
    case Icon::Palette: {
        QPainterPath outline;
        outline.moveTo(12, 3);
        outline.cubicTo(6.5, 3, 3, 7, 3, 12);
        outline.cubicTo(3, 17, 7, 21, 12, 21);
        outline.cubicTo(13.5, 21, 14, 20, 13.5, 18.8);
        outline.cubicTo(13, 17.5, 13.6, 16, 15.3, 16);
        outline.lineTo(17, 16);
        outline.cubicTo(19.5, 16, 21, 14.5, 21, 12);
        outline.cubicTo(21, 7, 17, 3, 12, 3);
        p.drawPath(outline);
        p.setBrush(color);
        // Without the pen the paint dots keep their radius of 1.5 and stay apart.
        p.setPen(Qt::NoPen);
        for (const P &dot : {P(7.5, 12), P(9.5, 7.8), P(14.5, 7.8), P(17, 11.5)})
            p.drawEllipse(dot, 1.5, 1.5);
        break;
    }
    case Icon::Forum: {
        QPainterPath back;
        back.addRoundedRect(QRectF(2.5, 3, 13, 9.5), 2.5, 2.5);
        back.moveTo(5, 12.5);
        back.lineTo(4, 16);
        back.lineTo(8.5, 12.5);
        p.drawPath(back);
        QPainterPath front;
        front.addRoundedRect(QRectF(9, 9.5, 12.5, 8.5), 2.5, 2.5);
        front.moveTo(18.5, 18);
        front.lineTo(20, 21);
        front.lineTo(15, 18);
        // The front bubble is filled and drawn last, so it covers the corner of the back one where
        // they overlap.
        p.setBrush(color);
        p.drawPath(front);
        break;
    }
    case Icon::Quiz:
        p.drawRoundedRect(QRectF(5, 2.5, 14, 19), 2, 2);
        // Runs from -60 degrees over the top to 180. Its lower end is near (13.3, 10.7), where the
        // next line takes over and leads down to the stem.
        p.drawArc(QRectF(9.5, 6, 5, 5), -60 * 16, 240 * 16);
        p.drawLine(P(13.3, 10.5), P(12, 12.5));
        p.drawLine(P(12, 12.5), P(12, 13.5));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(P(12, 17), 1.2, 1.2);
        break;
    }
}

// Size is in logical pixels, and the pixmap holds twice as many each way to stay sharp on dense
// displays: 24 gives 48 by 48 pixels that still count as 24 wide.
QPixmap paint(Icon icon, const QColor &color, int size)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Maps the 24-unit grid to the wanted size. The pen scales along: at size 22 the factor is
    // about 0.92, and a stroke of 2 becomes about 1.83.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p, icon, color);
    // The painter has to let go of the pixmap before it is handed out.
    p.end();
    return pixmap;
}

QFont glyphFont(int pixelSize)
{
    QFont f;
    // Qt tries the families in order, so a glyph absent from the first can still come from a later
    // one.
    f.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols2")});
    f.setPixelSize(pixelSize);
    return f;
}

// Packs the values side by side: the icon from bit 48 up, the size in bits 32 to 47, the colour
// with its alpha in the low 32. Icon value 3 at size 24 in opaque white gives 0x00030018FFFFFFFF.
// Sizes must stay below 65536, or two of them could share a key.
quint64 cacheKey(Icon icon, const QColor &color, int size)
{
    return (quint64(icon) << 48) | (quint64(size & 0xFFFF) << 32) | color.rgba();
}

// Qt's generated disabled form of a light icon stays light on the dark theme:
// a disabled icon is drawn at the theme's disabled text opacity instead.
QIcon withDisabledForm(const QPixmap &normal)
{
    QPixmap faded(normal.size());
    // size() counts device pixels, so the ratio must be copied too. Otherwise a pixmap of ratio 2
    // would fill only a quarter of the faded one.
    faded.setDevicePixelRatio(normal.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    // About 38 percent opacity.
    p.setOpacity(97.0 / 255.0);
    p.drawPixmap(0, 0, normal);
    p.end();
    // The plain pixmap also serves the modes that have none of their own, so only the disabled one
    // is added.
    QIcon out(normal);
    out.addPixmap(faded, QIcon::Disabled);
    return out;
}

}  // namespace

QPixmap iconPixmap(Icon icon, const QColor &color, int size)
{
    // Lists and grids draw the same few icons on every row.
    static QHash<quint64, QPixmap> cache;
    const quint64 key = cacheKey(icon, color, size);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, paint(icon, color, size));
    // Returning a copy is cheap, because pixmaps share their data until one is changed.
    return *it;
}

QIcon icon(Icon icon, const QColor &color, int size)
{
    // Kept like the pixmaps, so rows do not paint the faded form again.
    static QHash<quint64, QIcon> cache;
    // The same key layout as for the pixmaps, but in a separate table. A miss here goes through
    // iconPixmap() and so fills both.
    const quint64 key = cacheKey(icon, color, size);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, withDisabledForm(iconPixmap(icon, color, size)));
    return *it;
}

QLabel *iconLabel(Icon kind, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(iconPixmap(kind, color, size));
    // The logical size, not the pixel count of the pixmap, which is twice as large.
    label->setFixedSize(size, size);
    return label;
}

QIcon glyphIcon(const QString &glyph, const QColor &color)
{
    static QHash<QString, QIcon> cache;
    // The colour part is digits only, so the last slash is the separator even if the glyph
    // contains one. Opaque white ends in "/4294967295". The size is left out because it is fixed
    // here.
    const QString key = glyph + QLatin1Char('/') + QString::number(color.rgba());
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(glyphFont(34));
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    p.end();
    // insert() returns the place of the new entry, which saves a second lookup.
    return *cache.insert(key, withDisabledForm(pm));
}

QLabel *glyphLabel(const QString &glyph, const QColor &color, int pixelSize, QWidget *parent)
{
    auto *l = new QLabel(glyph, parent);
    l->setFont(glyphFont(pixelSize));
    // The transparent background lets the row or card behind the label show through.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

}  // namespace korvane::toolkit
