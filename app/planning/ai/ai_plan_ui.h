#pragma once
// What the AI lesson-plan actions and the lesson-plan screens show alike:
// their icons and colours, plain-text labels, the red AI failure bar, the
// not-configured check, and the pieces of the confirmation dialogs (a heading
// with the sparkle, tinted boxes, one-line detail rows).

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

enum class PlanIcon {
    Sparkle,
    Save,
    Delete,
    Add,
    Document,
    Warning,
    Books,
    Book,
    Calendar,
    Grade,
    Timer,
    Star,
    Unit,
    Check,
};
QIcon planIcon(PlanIcon kind, const QColor &color);
QLabel *planIconLabel(PlanIcon kind, const QColor &color, int size);

namespace planColors {
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor amber{0xFF, 0xC1, 0x07};
}  // namespace planColors

// A word-wrapped label that never reads its text as markup and never asks for
// more width than it is given: a word longer than the line breaks anywhere.
QLabel *plainTextLabel(const QString &text, toolkit::TextRole role = toolkit::TextRole::BodyMedium,
                       const QColor &color = toolkit::colors::text, bool bold = false);
// The text with break opportunities inside runs too long for any line.
QString breakableText(const QString &text);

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
// A rounded box tinted with the colour (its border too); put children into the box's layout.
QFrame *tintedBox(const QColor &tint, QVBoxLayout *&content);
// A box with an icon and a wrapped text.
QFrame *noteBox(const QColor &tint, PlanIcon icon, const QString &text);
// One row: a small icon, the label followed by ": ", and the value in bold on
// one line, cut with an ellipsis when too long.
QWidget *detailRow(PlanIcon icon, const QColor &iconColor, const QString &label, const QString &value);

// The confirmation before a lesson-plan request (the catalogue lesson's editor
// and the period log): the sparkle and "AI පාඩම් සැලසුම", a green box of the
// lesson's details, the resource box (orange below 1, else blue), a field for
// extra instructions, "අවලංගු" and the filled "AI සාදන්න" (no resources) or
// "Resources කියවා සාදන්න".
struct AiConfirmation {
    struct Detail {
        PlanIcon icon;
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
