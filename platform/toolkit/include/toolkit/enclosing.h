#pragma once

#include <QWidget>

namespace korvane::toolkit {

// The nearest widget of type T that holds `widget` (the widget itself included).
template <typename T>
T *enclosing(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
    }
    return nullptr;
}

}  // namespace korvane::toolkit
