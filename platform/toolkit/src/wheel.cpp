#include "toolkit/wheel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace korvane::toolkit {
namespace {

bool isField(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

// The field a widget belongs to: itself, or the field whose text it edits.
const QWidget *fieldOf(const QWidget *widget)
{
    if (isField(widget))
        return widget;
    if (const QWidget *parent = widget->parentWidget(); parent && isField(parent))
        return parent;
    return nullptr;
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel) {
            if (watched->isWidgetType() && wheelGoesToPage(static_cast<QWidget *>(watched))) {
                // Unhandled: the application hands it on to the widgets around the field.
                event->ignore();
                return true;
            }
        } else if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (fieldOf(widget) == widget && widget->focusPolicy() == Qt::WheelFocus)
                widget->setFocusPolicy(Qt::StrongFocus);
        }
        return false;
    }
};

}  // namespace

bool wheelGoesToPage(const QWidget *widget)
{
    const QWidget *field = widget ? fieldOf(widget) : nullptr;
    if (!field)
        return false;
    if (qobject_cast<const QComboBox *>(field))
        return true;  // an open list is a window of its own and takes the wheel there
    return !field->hasFocus();
}

void guardWheel(QApplication &app)
{
    static QPointer<WheelGuard> guard;
    if (guard)
        return;
    guard = new WheelGuard(&app);
    app.installEventFilter(guard);
}

}  // namespace korvane::toolkit
