// Draws the default avatar, assets/about_app.png: an open book under a
// teacher's head and shoulders, white on the theme's indigo disc.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const int size = 256;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QColor indigo(0x3F, 0x51, 0xB5);
    const QColor amber(0xFF, 0xC1, 0x07);
    p.setPen(Qt::NoPen);
    p.setBrush(indigo);
    p.drawEllipse(QRectF(4, 4, size - 8, size - 8));

    // Head and shoulders.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(128, 78), 30, 30);
    QPainterPath shoulders;
    shoulders.moveTo(72, 150);
    shoulders.cubicTo(76, 116, 180, 116, 184, 150);
    shoulders.closeSubpath();
    p.drawPath(shoulders);

    // The open book: two mirrored white pages with an amber spine.
    QPainterPath left;
    left.moveTo(128, 160);
    left.cubicTo(104, 146, 78, 146, 56, 152);
    left.lineTo(56, 206);
    left.cubicTo(78, 200, 104, 200, 128, 214);
    left.closeSubpath();
    const QPainterPath right = QTransform(-1, 0, 0, 1, size, 0).map(left);
    p.setBrush(Qt::white);
    p.drawPath(left);
    p.drawPath(right);
    p.setPen(QPen(amber, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(128, 162), QPointF(128, 212));
    p.setPen(QPen(indigo.lighter(150), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        const qreal y = 168 + i * 12;
        p.drawLine(QPointF(70, y), QPointF(114, y + 4));
        p.drawLine(QPointF(142, y + 4), QPointF(186, y));
    }
    p.end();
    return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
