/*
 * Assembles the confirmation dialog shown before an AI plan request and reports AI failures in a
 * message bar. confirmAiPlan puts the pieces together: aiDialog supplies the frame and a scrolling
 * column, and the tinted boxes, detail rows and text area are added to that column before the
 * dialog is shown and awaited. The builder functions keep no state of their own; layouts that
 * callers must fill are handed back through reference parameters.
 */
#include "planning/ai/ai_plan_ui.h"

#include "main/ai_functions.h"
#include "toolkit/labels.h"
#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/message_bar.h"
#include "toolkit/modal.h"
#include "toolkit/text_area.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <memory>

namespace korvane::planning {

namespace {

// Qt style sheets read a whole-number alpha on a scale of 0 to 255, not 0 to 1 as in web CSS. An
// alpha of 140 is thus about 55 percent opaque.
QString colourCss(const QColor &c, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

}  // namespace

// Takes an exception_ptr so that one function serves each exception type: callers pass
// std::current_exception() from a catch (...) block and errorText works out the wording.
void showAiFailure(QWidget *context, std::exception_ptr error)
{
    toolkit::showMessage(context, kAiErrorPrefix + toolkit::errorText(error),
                         {.durationMs = 6000, .background = toolkit::colors::red});
}

// Turns the throwing check into a yes or no answer. True means stop, and the failure has then
// already been shown, so the caller returns without a message of its own.
bool stopWhenAiNotConfigured(QWidget *context)
{
    try {
        ensureAiFunctionsConfigured();
        return false;
    } catch (...) {
        showAiFailure(context, std::current_exception());
        return true;
    }
}

toolkit::Dialog *aiDialog(const QString &title, const QColor &iconColor, int width, bool dismissible,
                          QVBoxLayout *&column)
{
    auto *dialog = new toolkit::Dialog;
    shapeAiDialog(dialog, title, iconColor, width, dismissible, column);
    return dialog;
}

// Fills the dialog with two separate parts, the heading and the scroll area, so the title stays in
// place while the content scrolls. On return, column points to the layout inside the scroll area,
// and whatever it held before is overwritten.
void shapeAiDialog(toolkit::Dialog *dialog, const QString &title, const QColor &iconColor, int width, bool dismissible,
                   QVBoxLayout *&column)
{
    dialog->setDismissible(dismissible);
    // Equal minimum and maximum make the width fixed, whatever the length of the title or the
    // content.
    dialog->setPanelWidthRange(width, width);

    auto *heading = new QWidget;
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(toolkit::iconLabel(toolkit::Icon::Sparkle, iconColor, 26));
    auto *titleLabel = toolkit::plainTextLabel(title, toolkit::TextRole::TitleLarge, toolkit::colors::text, true);
    titleLabel->setObjectName(QStringLiteral("aiDialogTitle"));
    row->addWidget(titleLabel, 1);
    dialog->setContent(heading);

    auto *area = new QScrollArea;
    area->setObjectName(QStringLiteral("aiDialogScroll"));
    // Lets the inner widget follow the width of the viewport. Without it the content would keep
    // its own size, and with the horizontal bar switched off the part beyond the edge could not be
    // reached.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The inner widget is a grandchild of the scroll area, with the viewport between them, which
    // is why the second selector has two steps. Both backgrounds are cleared so that the dialog's
    // panel shows through.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *inner = new QWidget;
    column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 4, 0);
    column->setSpacing(12);
    // QScrollArea needs the layout to be in place before setWidget(); a layout added afterwards
    // would leave the content invisible. Widgets may still be added to the column later.
    area->setWidget(inner);
    dialog->setContent(area);
}

QFrame *tintedBox(const QColor &tint, QVBoxLayout *&content)
{
    auto *box = new QFrame;
    // A style sheet also applies to child widgets, and QLabel is itself a QFrame. Selecting on
    // this property keeps the background and border off the labels inside the box. It is set
    // before the style sheet because a later change of a property does not restyle the widget by
    // itself.
    box->setProperty("tintedBox", true);
    box->setStyleSheet(QStringLiteral("QFrame[tintedBox=\"true\"] { background: %1; border: 1px solid %2; "
                                      "border-radius: 10px; }")
                           .arg(colourCss(tint, 36), colourCss(tint, 140)));
    content = new QVBoxLayout(box);
    content->setContentsMargins(12, 10, 12, 10);
    content->setSpacing(6);
    return box;
}

QFrame *noteBox(const QColor &tint, toolkit::Icon icon, const QString &text)
{
    QVBoxLayout *content = nullptr;
    QFrame *box = tintedBox(tint, content);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *iconLabel = toolkit::iconLabel(icon, tint, 22);
    // Aligned to the top so that the icon stays beside the first line when the text wraps over
    // several; the stretch of 1 gives the text the remaining width.
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    auto *label = toolkit::plainTextLabel(text, toolkit::TextRole::BodyMedium, toolkit::colors::text);
    label->setObjectName(QStringLiteral("noteText"));
    row->addWidget(label, 1);
    content->addLayout(row);
    return box;
}

// The name keeps its natural width and the value takes the rest through its stretch factor, so a
// long value is shortened while the label stays readable.
QWidget *detailRow(toolkit::Icon icon, const QColor &iconColor, const QString &label, const QString &value)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("detailRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(toolkit::iconLabel(icon, iconColor, 16));
    auto *name = toolkit::plainLabel(label + QStringLiteral(": "));
    name->setTextFormat(Qt::PlainText);
    name->setFont(toolkit::font(toolkit::TextRole::BodyMedium));
    name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toolkit::colors::label.name()));
    line->addWidget(name);
    auto *shown = new toolkit::ElidedLabel(value);
    shown->setObjectName(QStringLiteral("detailValue"));
    shown->setFont(toolkit::font(toolkit::TextRole::BodyMedium, true));
    shown->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(toolkit::colors::text.name()));
    line->addWidget(shown, 1);
    return row;
}

// Returns three distinguishable answers: none for a cancelled dialog, an empty string when
// confirmed without instructions, and the typed text otherwise. Callers must test the optional and
// not the string. The confirmation is taken by value because it has to outlive the caller's
// expression while the dialog is open.
QCoro::Task<std::optional<QString>> confirmAiPlan(QWidget *context, AiConfirmation c)
{
    QVBoxLayout *column = nullptr;
    toolkit::Dialog *dialog = aiDialog(QStringLiteral("AI පාඩම් සැලසුම"), c.iconColor, 460, c.dismissible, column);
    dialog->setObjectName(QStringLiteral("aiPlanDialog"));

    QVBoxLayout *details = nullptr;
    QFrame *box = tintedBox(toolkit::colors::green, details);
    box->setObjectName(QStringLiteral("detailsBox"));
    details->addWidget(
        toolkit::plainTextLabel(c.detailsHeading, toolkit::TextRole::BodyMedium, toolkit::colors::green, true));
    for (const AiConfirmation::Detail &d : c.details)
        details->addWidget(detailRow(d.icon, toolkit::colors::green, d.label, d.value));
    column->addWidget(box);

    // The limit is the same for the box, its warning property and the button text below, and the
    // three have to change together. A count of 0 gives the orange note and the plain button; 1
    // already gives the blue note and the button that mentions the resources.
    QFrame *resources = c.resourceCount < 1 ? noteBox(toolkit::colors::orange, toolkit::Icon::Warning,
                                                      QStringLiteral("Resources හමු නොවීය — AI ස්වකීය දැනුමෙන් සාදනු ඇත."))
                                            : noteBox(toolkit::colors::blue, toolkit::Icon::Books, c.resourcesText);
    resources->setObjectName(QStringLiteral("resourceBox"));
    resources->setProperty("warning", c.resourceCount < 1);
    column->addWidget(resources);

    auto *instructions = new toolkit::TextArea(QStringLiteral("අතිරේක උපදෙස් (විකල්ප)"), 2, 3);
    instructions->setObjectName(QStringLiteral("extraInstructions"));
    instructions->setHint(c.instructionsHint);
    column->addWidget(instructions);
    // Takes up spare height below the field, so the boxes stay together at the top and are not
    // spread out.
    column->addStretch(1);

    // Shared between the button's handler and this coroutine. The text is copied out while the
    // text area still exists, so nothing has to be read from the dialog's widgets after it has
    // closed.
    auto typed = std::make_shared<QString>();
    QPushButton *cancel = dialog->addButton(QStringLiteral("අවලංගු"), false);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *go = dialog->addActionButton(
        c.resourceCount < 1 ? QStringLiteral("AI සාදන්න") : QStringLiteral("Resources කියවා සාදන්න"),
        [dialog, instructions, typed] {
            *typed = instructions->text().trimmed();
            dialog->close(true);
        },
        toolkit::ButtonVariant::Filled);
    go->setObjectName(QStringLiteral("generateButton"));
    go->setIcon(toolkit::icon(toolkit::Icon::Sparkle, toolkit::colors::onAppBar));

    const std::any answer = co_await toolkit::showDialog(context, dialog);
    // The pointer form of any_cast gives null when the answer is empty or holds another type,
    // where the reference form would throw. Anything but a true bool thus counts as cancelled.
    const bool *confirmed = std::any_cast<bool>(&answer);
    if (!confirmed || !*confirmed)
        co_return std::nullopt;
    co_return *typed;
}

}  // namespace korvane::planning
