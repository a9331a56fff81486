#pragma once
// What the AI lesson-plan actions and the lesson-plan screens show alike: the
// red AI failure bar, the not-configured check, and the pieces of the
// confirmation dialogs (a heading with the sparkle, tinted boxes, one-line
// detail rows). Icons, colours and plain-text labels are the toolkit's.

#include "toolkit/icons.h"
#include "toolkit/labels.h"
#include "toolkit/theme.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

class QVBoxLayout;

namespace korvane::toolkit {
class Dialog;
}

namespace korvane::planning {

inline const QString kAiErrorPrefix = QStringLiteral("AI දෝෂය: ");
// The red six-second bar: "AI දෝෂය: " + the error's text.
void showAiFailure(QWidget *context, std::exception_ptr error);
// Without a usable functions address: shows that failure and answers true,
// so the action stops before it reads, asks or sends anything.
bool stopWhenAiNotConfigured(QWidget *context);

// A dialog panel for the AI confirmations: fixed width, not dismissed by a tap
// outside unless `dismissible`, the sparkle and the title on top, and a
// scrolling column for the content (returned through `column`).
toolkit::Dialog *aiDialog(const QString &title, const QColor &iconColor, int width, bool dismissible,
                          QVBoxLayout *&column);
// The same shape given to a dialog made elsewhere (a dialog class of its own).
void shapeAiDialog(toolkit::Dialog *dialog, const QString &title, const QColor &iconColor, int width, bool dismissible,
                   QVBoxLayout *&column);
// A rounded box tinted with the colour (its border too); put children into the box's layout.
QFrame *tintedBox(const QColor &tint, QVBoxLayout *&content);
// A box with an icon and a wrapped text.
QFrame *noteBox(const QColor &tint, toolkit::Icon icon, const QString &text);
// One row: a small icon, the label followed by ": ", and the value in bold on
// one line, cut with an ellipsis when too long.
QWidget *detailRow(toolkit::Icon icon, const QColor &iconColor, const QString &label, const QString &value);

// The confirmation before a lesson-plan request (the catalogue lesson's editor
// and the period log): the sparkle and "AI පාඩම් සැලසුම", a green box of the
// lesson's details, the resource box (orange below 1, else blue), a field for
// extra instructions, "අවලංගු" and the filled "AI සාදන්න" (no resources) or
// "Resources කියවා සාදන්න".
struct AiConfirmation {
    struct Detail {
        toolkit::Icon icon;
        QString label;
        QString value;
    };
    QColor iconColor;
    bool dismissible = true;  // a tap outside counts as "අවලංගු"
    QString detailsHeading;
    QList<Detail> details;
    qint64 resourceCount = 0;
    QString resourcesText;  // the blue note, with the count in it
    QString instructionsHint;
};
// The extra instructions, trimmed, when confirmed; none otherwise.
QCoro::Task<std::optional<QString>> confirmAiPlan(QWidget *context, AiConfirmation confirmation);

}  // namespace korvane::planning
