/*
 * Wraps an editor widget in a frame with a label, optional icon and trailing widget, and an error
 * line below, and finds and reveals the fields of a form that carry an error. Text changes, focus
 * changes and the setters for label, hint and error end in refresh(), which works out from focus
 * and content whether the label sits inside the editor as its placeholder or above it. The error
 * label's text is itself the error state, which the form-level search reads back through
 * errorText(). The text and password fields build on the same box with a line edit as editor.
 */
#include "toolkit/fields.h"

#include "toolkit/icons.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::toolkit {
namespace {

// The placeholder setter is not part of a base class these editors share, so each type is tried in
// turn. An editor of another type is left as it is.
void setPlaceholder(QWidget *editor, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(editor))
        e->setPlaceholderText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
        p->setPlaceholderText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(editor))
        t->setPlaceholderText(text);
    else if (auto *c = qobject_cast<QComboBox *>(editor))
        c->setPlaceholderText(text);
}

}  // namespace

// The editor must not be null. It is moved into the frame, so it is destroyed together with this
// box.
FieldBox::FieldBox(const QString &label, QWidget *editor, QWidget *parent)
    : QWidget(parent),
      editor_(editor),
      label_(label)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    frame_ = new QFrame(this);
    frame_->setProperty("toolkitRole", QStringLiteral("field"));
    auto *inner = new QHBoxLayout(frame_);
    inner->setContentsMargins(12, 6, 8, 6);
    inner->setSpacing(8);
    leading_ = new QLabel(frame_);
    leading_->hide();
    inner->addWidget(leading_);
    auto *stack = new QVBoxLayout;
    stack->setSpacing(0);
    floating_ = new QLabel(label, frame_);
    floating_->setProperty("toolkitRole", QStringLiteral("fieldLabel"));
    // Plain text keeps a label with "<" or "&lt;" in it from being read as markup. The error label
    // below does the same.
    floating_->setTextFormat(Qt::PlainText);
    // The label's row stays while the label sits inside the field (see
    // refresh()), so that the field keeps its size when it gets the focus.
    floating_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stack->addWidget(floating_);
    editor->setParent(frame_);
    // Focus events go to the editor and not to this box, so the filter is how the box learns of
    // them.
    editor->installEventFilter(this);
    editor->setMinimumHeight(28);
    stack->addWidget(editor);
    // The stretch of 1 gives spare width to the label and editor, while icon and trailing widget
    // keep their own.
    inner->addLayout(stack, 1);
    // Kept so that setTrailingWidget() can append to the row later.
    row_ = inner;
    column->addWidget(frame_);
    error_ = new QLabel(this);
    error_->setProperty("toolkitRole", QStringLiteral("fieldError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    // Focusing the box focuses the editor; revealField() relies on this.
    setFocusProxy(editor);

    if (auto *e = qobject_cast<QLineEdit *>(editor))
        connect(e, &QLineEdit::textChanged, this, &FieldBox::refresh);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(editor))
        connect(p, &QPlainTextEdit::textChanged, this, &FieldBox::refresh);
    else if (auto *t = qobject_cast<QTextEdit *>(editor))
        connect(t, &QTextEdit::textChanged, this, &FieldBox::refresh);
    else if (auto *c = qobject_cast<QComboBox *>(editor)) {
        // Must be read before the first refresh(), which may overwrite the placeholder with the
        // label.
        hint_ = c->placeholderText();  // a drop-down's own hint
        connect(c, &QComboBox::currentIndexChanged, this, &FieldBox::refresh);
    }
    // Sets the starting look, so it has to run once the labels, the frame and the hint are in
    // place.
    refresh();
}

void FieldBox::setLabel(const QString &label)
{
    label_ = label;
    floating_->setText(label);
    refresh();
}

void FieldBox::setHint(const QString &hint)
{
    hint_ = hint;
    refresh();
}

void FieldBox::setLeadingIcon(const QIcon &leadingIcon)
{
    // A null icon gives an empty pixmap and hides the label, so its place in the row closes up.
    leading_->setPixmap(leadingIcon.pixmap(22, 22));
    leading_->setVisible(!leadingIcon.isNull());
}

void FieldBox::setTrailingWidget(QWidget *widget)
{
    // The frame takes ownership. Widgets are appended, so a second call adds one more to the right
    // and does not replace the first.
    widget->setParent(frame_);
    row_->addWidget(widget);
}

void FieldBox::setErrorText(const QString &text)
{
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
    // Set before refresh(), whose re-polish makes the style look at the property again. An empty
    // text clears the error.
    frame_->setProperty("invalid", !text.isEmpty());
    refresh();
}

QString FieldBox::errorText() const { return error_->text(); }

bool FieldBox::hasContent() const
{
    if (auto *e = qobject_cast<QLineEdit *>(editor_))
        return !e->text().isEmpty();
    // Asking the document avoids building a copy of the whole text on each change.
    if (auto *p = qobject_cast<QPlainTextEdit *>(editor_))
        return !p->document()->isEmpty();
    if (auto *t = qobject_cast<QTextEdit *>(editor_))
        return !t->document()->isEmpty();
    // A drop-down with a hint counts as filled even with nothing chosen (index -1), so its label
    // stays above and the hint stays readable.
    if (auto *c = qobject_cast<QComboBox *>(editor_))
        return c->currentIndex() >= 0 || !hint_.isEmpty();
    // An editor of unknown type cannot show the label as a placeholder, so the label has to float.
    return true;
}

bool FieldBox::labelFloats() const { return editor_->hasFocus() || hasContent(); }

// With label "Name" and hint "First name", an empty line edit without focus shows "Name" inside
// and no label above. On focus, or once it has text, the label moves above and the placeholder
// becomes "First name".
void FieldBox::refresh()
{
    const bool floats = labelFloats();
    floating_->setVisible(floats && !label_.isEmpty());
    // The row is reserved exactly when there is a label. The two flags are opposites when all is
    // right, so equality means the policy is stale: a new label has retain false and isEmpty()
    // false, and retain becomes true. Otherwise the policy is left alone, which saves a layout
    // pass.
    if (QSizePolicy policy = floating_->sizePolicy(); policy.retainSizeWhenHidden() == label_.isEmpty()) {
        policy.setRetainSizeWhenHidden(!label_.isEmpty());
        floating_->setSizePolicy(policy);
    }
    setPlaceholder(editor_, floats ? hint_ : label_);
    frame_->setProperty("focused", editor_->hasFocus());
    // Style sheets do not follow changes of dynamic properties by themselves; a widget must be
    // polished again. The label is included because a rule for it can depend on the frame it sits
    // in.
    frame_->style()->unpolish(frame_);
    frame_->style()->polish(frame_);
    floating_->style()->unpolish(floating_);
    floating_->style()->polish(floating_);
}

bool FieldBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refresh();
    // The event is passed on and not consumed, so the editor still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

namespace {

QScrollArea *enclosingScrollArea(QWidget *widget)
{
    // The search starts at the parent, so a widget that is itself a scroll area finds the one
    // around it. With nested areas the innermost is returned, and null input gives null.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            return area;
    }
    return nullptr;
}

}  // namespace

// Null is accepted and does nothing, which lets revealFirstError() pass on its result unchecked.
void revealField(QWidget *field)
{
    if (!field)
        return;
    if (QScrollArea *area = enclosingScrollArea(field))
        area->ensureWidgetVisible(field, 16, 24);
    // A field box hands its focus to its editor, so the editor is addressed directly.
    QWidget *target = field->focusProxy() ? field->focusProxy() : field;
    target->setFocus(Qt::OtherFocusReason);
}

// Child order need not match the order on screen, so positions are compared: the topmost wins,
// then the leftmost. Fields at (300, 40), (0, 40) and (0, 120) give the one at (0, 40).
FieldBox *firstFieldInError(QWidget *form)
{
    FieldBox *first = nullptr;
    QPoint firstAt;
    for (FieldBox *field : form->findChildren<FieldBox *>()) {
        // Visibility is asked relative to the form, so fields in a hidden section are skipped even
        // though the form itself may not be showing yet.
        if (field->errorText().isEmpty() || !field->isVisibleTo(form))
            continue;
        // Nested parents have different origins, so positions are mapped to the form to be
        // comparable.
        const QPoint at = field->mapTo(form, QPoint(0, 0));
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
            first = field;
            firstAt = at;
        }
    }
    return first;
}

bool revealFirstError(QWidget *form)
{
    FieldBox *field = firstFieldInError(form);
    revealField(field);
    return field != nullptr;
}

TextField::TextField(const QString &label, QWidget *parent) : FieldBox(label, new QLineEdit, parent)
{
    // The cast holds because the constructor above has just passed in a line edit.
    edit_ = static_cast<QLineEdit *>(editor());
}

PasswordField::PasswordField(const QString &label, QWidget *parent) : TextField(label, parent)
{
    lineEdit()->setEchoMode(QLineEdit::Password);
    eye_ = new QToolButton;
    eye_->setIconSize(QSize(22, 22));
    eye_->setToolTip(toolkit::text(Text::ShowPassword));
    // Without focus the button leaves the cursor in the line edit while it is held down.
    eye_->setFocusPolicy(Qt::NoFocus);
    setTrailingWidget(eye_);
    // The password is readable only while the button is held down.
    connect(eye_, &QToolButton::pressed, this, [this] { setShown(true); });
    connect(eye_, &QToolButton::released, this, [this] { setShown(false); });
    // Also gives the button its first icon, so eye_ must exist by now.
    setShown(false);
}

// The echo mode is the state itself, so no separate flag can drift from it.
bool PasswordField::textShown() const { return lineEdit()->echoMode() == QLineEdit::Normal; }

void PasswordField::setShown(bool shown)
{
    lineEdit()->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    eye_->setIcon(icon(shown ? Icon::EyeOff : Icon::Eye, colors::label));
}

}  // namespace korvane::toolkit
