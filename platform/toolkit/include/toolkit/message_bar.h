#pragma once
// The message bar at the bottom of the view. Bars queue: each shows for its
// duration (4 s by default), then the next one follows.

#include "toolkit/palette.h"

#include <QColor>
#include <QString>

#include <exception>
#include <optional>

class QWidget;

namespace korvane::toolkit {

struct MessageOptions {
    int durationMs = 4000;
    std::optional<QColor> background;  // default: the theme's light bar
    std::optional<QColor> textColor;
    bool centred = false;
};

void showMessage(QWidget *context, const QString &text, const MessageOptions &options = {});
// `what` followed by the error's text, e.g. showFailure(this, "Error deleting holiday: ", error).
void showFailure(QWidget *context, const QString &what, std::exception_ptr error, const MessageOptions &options = {});
void showFailure(QWidget *context, const QString &what, const std::exception &error,
                 const MessageOptions &options = {});
// Hides the bar on screen now; the next queued one follows.
void hideCurrentMessage(QWidget *context);

}  // namespace korvane::toolkit
