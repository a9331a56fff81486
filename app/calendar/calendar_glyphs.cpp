/*
 * Renders text symbols as icons and labels. Both use the same list of font families, so a symbol
 * missing from one family can come from the next.
 */
#include "calendar/calendar_glyphs.h"

#include <QPainter>
#include <QPixmap>

namespace korvane::calendar_glyphs {

namespace {

QFont glyphFont(int pixelSize)
{
    QFont f;
    f.setFamilies(
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans Symbols"), QStringLiteral("Noto Sans Symbols2")});
    f.setPixelSize(pixelSize);
    return f;
}

}  // namespace

QIcon icon(const QString &glyph, const QColor &colour)
{
    // QIcon scales a pixmap down but not up, so this is the largest size the symbol is drawn at.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(glyphFont(34));
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

QLabel *label(const QString &glyph, const QColor &colour, int pixelSize, QWidget *parent)
{
    auto *l = new QLabel(glyph, parent);
    l->setFont(glyphFont(pixelSize));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

}  // namespace korvane::calendar_glyphs
