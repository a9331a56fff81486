#pragma once
// The icons of the period log, the daily report and its preview.

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QLabel;

namespace korvane {

enum class ReportIcon {
    Print,
    LessonPlan,
    Activities,
    Sparkle,
    Save,
    Calendar,
    Clock,
    Book,
    Class,
    Star,
    Level,
    Plan,
    Previous,
    Next,
    Completed,
    Pending,
    Cup,
    Empty,
    Note,
    Grid,
};

QIcon reportIcon(ReportIcon kind, const QColor &color);
QPixmap reportPixmap(ReportIcon kind, const QColor &color, int size);
QLabel *reportIconLabel(ReportIcon kind, const QColor &color, int size);

}  // namespace korvane
