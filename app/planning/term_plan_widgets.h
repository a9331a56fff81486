#pragma once
// Small pieces the term-plan screens share: drawn icons, plain-text labels,
// icon buttons and centred messages.

#include "toolkit/theme.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include <functional>

namespace korvane::termplans {

enum class PlanIcon {
    Add,
    Upload,
    Edit,
    Delete,
    CalendarAdd,
    Calendar,
    Timetable,
    Books,
    DragHandle,
    MoveForward,
    Save,
    Check,
    Message,
    LightBulb,
};
QIcon planIcon(PlanIcon kind, const QColor &color);

inline const QColor kDeleteRed{0xF4, 0x43, 0x36};

// A word-wrapped label that never reads its text as markup and never widens its
// page; a long text also shows whole in its tooltip.
QLabel *plainLabel(const QString &text, toolkit::TextRole role = toolkit::TextRole::BodyMedium,
                   const QColor &color = toolkit::colors::text, bool bold = false);
// A label showing only the icon.
QLabel *iconLabel(PlanIcon kind, const QColor &color, int size = 24);
QToolButton *iconButton(PlanIcon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick);
// A centred message (an optional icon above it).
QWidget *centredMessage(const QString &text, std::optional<PlanIcon> icon = std::nullopt);
QWidget *centredSpinner();

}  // namespace korvane::termplans
