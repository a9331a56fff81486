/*
 * Builds two small widgets for the term-plan screens. Each is returned without a parent, so the
 * caller puts it in a layout or parents it to have it deleted.
 */
#include "planning/term_plan_widgets.h"

#include "toolkit/labels.h"
#include "toolkit/palette.h"

#include <QVBoxLayout>

namespace korvane::termplans {

namespace tk = toolkit;

QToolButton *iconButton(tk::Icon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick)
{
    auto *b = new QToolButton;
    b->setIcon(tk::icon(kind, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    // onClick must hold a function: it is called unchecked.
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QWidget *centredMessage(const QString &text, std::optional<tk::Icon> icon)
{
    auto *w = new QWidget;
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below hold icon and text at mid-height.
    column->addStretch(1);
    if (icon)
        column->addWidget(tk::iconLabel(*icon, tk::colors::label, 64), 0, Qt::AlignHCenter);
    QLabel *label = tk::plainTextLabel(text, tk::TextRole::BodyLarge);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return w;
}

}  // namespace korvane::termplans
