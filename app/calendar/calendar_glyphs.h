#pragma once
// Icons of the calendar screens, drawn from symbol glyphs of the installed fonts.

#include <QColor>
#include <QIcon>
#include <QLabel>

namespace korvane::calendar_glyphs {

inline const QString kBeachUmbrella = QStringLiteral("\u26F1");
inline const QString kCelebration = QStringLiteral("\u2736");
inline const QString kEventNote = QStringLiteral("\u270E");
inline const QString kTable = QStringLiteral("\u25A6");
inline const QString kBarChart = QStringLiteral("\u2587");
inline const QString kCalendar = QStringLiteral("\u25A4");
inline const QString kList = QStringLiteral("\u2630");
inline const QString kOpenInNew = QStringLiteral("\u2197");

QIcon icon(const QString &glyph, const QColor &colour);
// A label showing the glyph at the given pixel size.
QLabel *label(const QString &glyph, const QColor &colour, int pixelSize, QWidget *parent = nullptr);

}  // namespace korvane::calendar_glyphs
