#include "planning/term_plan_widgets.h"

#include "toolkit/spinner.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace korvane::termplans {

using namespace Qt::StringLiterals;
namespace tk = toolkit;

namespace {

constexpr qsizetype kLongText = 80;

void drawCalendar(QPainter &p)
{
    p.drawRoundedRect(QRectF(8, 11, 32, 29), 3, 3);
    p.drawLine(QPointF(8, 19), QPointF(40, 19));
    p.drawLine(QPointF(16, 7), QPointF(16, 13));
    p.drawLine(QPointF(32, 7), QPointF(32, 13));
}

QPixmap draw(PlanIcon kind, const QColor &color)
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
    case PlanIcon::Add:
        p.drawLine(QPointF(24, 10), QPointF(24, 38));
        p.drawLine(QPointF(10, 24), QPointF(38, 24));
        break;
    case PlanIcon::Upload:
        p.drawLine(QPointF(24, 8), QPointF(24, 30));
        p.drawPolyline(QPolygonF({QPointF(15, 17), QPointF(24, 8), QPointF(33, 17)}));
        p.drawPolyline(QPolygonF({QPointF(9, 30), QPointF(9, 39), QPointF(39, 39), QPointF(39, 30)}));
        break;
    case PlanIcon::Edit: {
        QPainterPath pencil;
        pencil.moveTo(10, 38);
        pencil.lineTo(12, 29);
        pencil.lineTo(31, 10);
        pencil.lineTo(38, 17);
        pencil.lineTo(19, 36);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(27, 14), QPointF(34, 21));
        break;
    }
    case PlanIcon::Delete:
        p.drawLine(QPointF(10, 13), QPointF(38, 13));
        p.drawPolyline(QPolygonF({QPointF(19, 13), QPointF(20, 8), QPointF(28, 8), QPointF(29, 13)}));
        p.drawPolyline(QPolygonF({QPointF(13, 13), QPointF(15, 40), QPointF(33, 40), QPointF(35, 13)}));
        p.drawLine(QPointF(21, 20), QPointF(21, 33));
        p.drawLine(QPointF(27, 20), QPointF(27, 33));
        break;
    case PlanIcon::CalendarAdd:
        drawCalendar(p);
        p.drawLine(QPointF(24, 24), QPointF(24, 35));
        p.drawLine(QPointF(18.5, 29.5), QPointF(29.5, 29.5));
        break;
    case PlanIcon::Calendar:
        drawCalendar(p);
        p.setBrush(color);
        p.drawRect(QRectF(27, 27, 6, 6));
        break;
    case PlanIcon::Timetable:
        p.drawRoundedRect(QRectF(8, 10, 32, 28), 3, 3);
        p.drawLine(QPointF(8, 19), QPointF(40, 19));
        p.drawLine(QPointF(8, 28), QPointF(40, 28));
        p.drawLine(QPointF(19, 10), QPointF(19, 38));
        break;
    case PlanIcon::Books:
        p.drawRoundedRect(QRectF(9, 8, 10, 32), 2, 2);
        p.drawRoundedRect(QRectF(21, 8, 10, 32), 2, 2);
        p.drawLine(QPointF(33, 11), QPointF(40, 38));
        break;
    case PlanIcon::DragHandle:
        for (const qreal y : {16.0, 24.0, 32.0})
            p.drawLine(QPointF(10, y), QPointF(38, y));
        break;
    case PlanIcon::MoveForward:
        p.drawLine(QPointF(9, 24), QPointF(37, 24));
        p.drawPolyline(QPolygonF({QPointF(27, 14), QPointF(37, 24), QPointF(27, 34)}));
        break;
    case PlanIcon::Save:
        p.drawPolygon(QPolygonF({QPointF(9, 9), QPointF(33, 9), QPointF(39, 15), QPointF(39, 39), QPointF(9, 39)}));
        p.drawRect(QRectF(16, 9, 14, 9));
        p.drawEllipse(QPointF(24, 29), 4.5, 4.5);
        break;
    case PlanIcon::Check:
        p.drawEllipse(QPointF(24, 24), 16, 16);
        p.drawPolyline(QPolygonF({QPointF(16, 24), QPointF(22, 30), QPointF(32, 18)}));
        break;
    case PlanIcon::Message: {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(8, 9, 32, 24), 5, 5);
        p.drawPath(bubble);
        p.drawPolyline(QPolygonF({QPointF(15, 33), QPointF(13, 41), QPointF(23, 33)}));
        break;
    }
    case PlanIcon::LightBulb:
        p.drawArc(QRectF(12, 6, 24, 24), -40 * 16, 260 * 16);
        p.drawLine(QPointF(19, 28), QPointF(19, 34));
        p.drawLine(QPointF(29, 28), QPointF(29, 34));
        p.drawLine(QPointF(18, 34), QPointF(30, 34));
        p.drawLine(QPointF(20, 40), QPointF(28, 40));
        break;
    }
    p.end();
    return pixmap;
}

}  // namespace

QIcon planIcon(PlanIcon kind, const QColor &color)
{
    // Lists draw the same few icons on every row.
    static QHash<QPair<int, QRgb>, QIcon> cache;
    const QPair<int, QRgb> key(int(kind), color.rgba());
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, QIcon(draw(kind, color)));
    return *it;
}

QLabel *plainLabel(const QString &text, tk::TextRole role, const QColor &color, bool bold)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    // A word longer than the line is cut at the edge instead of widening the page.
    label->setMinimumWidth(1);
    if (text.size() > kLongText)
        label->setToolTip(text);
    label->setFont(tk::font(role, bold));
    label->setStyleSheet(u"color: %1; background: transparent;"_s.arg(color.name()));
    return label;
}

QLabel *iconLabel(PlanIcon kind, const QColor &color, int size)
{
    auto *label = new QLabel;
    label->setPixmap(planIcon(kind, color).pixmap(size, size));
    label->setFixedSize(size, size);
    label->setStyleSheet(u"background: transparent;"_s);
    return label;
}

QToolButton *iconButton(PlanIcon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick)
{
    auto *b = new QToolButton;
    b->setIcon(planIcon(kind, color));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget *centredMessage(const QString &text, std::optional<PlanIcon> icon)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    column->addStretch(1);
    if (icon)
        column->addWidget(iconLabel(*icon, tk::colors::label, 64), 0, Qt::AlignHCenter);
    QLabel *label = plainLabel(text, tk::TextRole::BodyLarge);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return w;
}

QWidget *centredSpinner()
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->addWidget(new tk::Spinner(36), 0, Qt::AlignCenter);
    return w;
}

}  // namespace korvane::termplans
