#pragma once
// Small pieces the term-plan screens share: a round icon button and a
// centred message with an icon above it.

#include "toolkit/icons.h"

#include <QColor>
#include <QToolButton>

#include <functional>
#include <optional>

namespace korvane::termplans {

QToolButton *iconButton(toolkit::Icon kind, const QColor &color, const QString &tooltip,
                        std::function<void()> onClick);
// A centred plain-text message in place of a list (an optional icon above it).
QWidget *centredMessage(const QString &text, std::optional<toolkit::Icon> icon = std::nullopt);

}  // namespace korvane::termplans
