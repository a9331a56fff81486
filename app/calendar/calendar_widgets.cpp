/*
 * Builds the widgets that the calendar screens share: icon buttons, list and date rows, a delete
 * dialog and the save controls. The widgets hold no records; they show the text they are given and
 * report clicks through callbacks. confirmDelete is the exception, a coroutine that waits for its
 * dialog and returns the answer.
 */
#include "calendar/calendar_widgets.h"

#include "toolkit/elided_label.h"
#include "toolkit/error.h"
#include "toolkit/labels.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/spinner.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvane {

using namespace Qt::StringLiterals;

QToolButton *iconButton(toolkit::Icon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setIcon(toolkit::icon(kind, color));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    // The button is also the context of the connection, so the callback is released together with
    // the button.
    QObject::connect(b, &QToolButton::clicked, b, [onClick = std::move(onClick)] { onClick(); });
    return b;
}

QToolButton *addButton(const QString &tooltip, const QString &label)
{
    auto *b = new QToolButton;
    b->setIcon(toolkit::icon(toolkit::Icon::Add, toolkit::colors::onAppBar));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    // Without a label it stays an icon button with only a tooltip.
    if (!label.isEmpty()) {
        b->setText(label);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFont(toolkit::font(toolkit::TextRole::LabelLarge));
        // An extended button: as wide as its label.
        b->setStyleSheet(u"QToolButton { max-width: 480px; padding: 0px 20px; font-size: 15px; }"_s);
    }
    return b;
}

// ---- ListRow ----

ListRow::ListRow(const QString &title, QWidget *parent) : QFrame(parent)
{
    setProperty("toolkitRole", u"card"_s);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 8, 8, 8);
    row_->setSpacing(12);
    lines_ = new QVBoxLayout;
    lines_->setSpacing(2);
    auto *t = toolkit::clampedLabel(title, 2, toolkit::TextRole::TitleMedium);
    t->setObjectName(u"rowTitle"_s);
    lines_->addWidget(t);
    // The stretch gives the text all the spare width, which pushes trailing widgets to the right
    // edge.
    row_->addLayout(lines_, 1);
}

QLabel *ListRow::addLine(const QString &text, const QColor &color, int pixelSize)
{
    // An invalid colour selects the default label colour.
    auto *l = toolkit::clampedLabel(text, 2, toolkit::TextRole::BodyMedium,
                                    color.isValid() ? color : toolkit::colors::label);
    // Changes only the size on a copy of the label's font, so its family and weight stay.
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
    lines_->addWidget(l);
    return l;
}

// Inserts at the front, so of two leading widgets the one added later stands further left;
// trailing ones keep the order of their calls.
void ListRow::addLeading(QWidget *widget) { row_->insertWidget(0, widget, 0, Qt::AlignVCenter); }

void ListRow::addTrailing(QWidget *widget) { row_->addWidget(widget, 0, Qt::AlignVCenter); }

void ListRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    // After a drag the release can arrive with the pointer outside the row, and that does not
    // count as a tap. The callback comes last, so nothing here touches the row after it.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        onTap_();
}

// ---- DateRow ----

DateRow::DateRow(const QString &title, std::function<void()> onTap, QWidget *parent)
    : QFrame(parent),
      onTap_(std::move(onTap))
{
    setProperty("toolkitRole", u"card"_s);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    title_ = toolkit::plainLabel(title);
    title_->setFont(toolkit::font(toolkit::TextRole::TitleMedium));
    value_ = toolkit::plainLabel(QString());
    value_->setFont(toolkit::font(toolkit::TextRole::BodyMedium));
    column->addWidget(title_);
    column->addWidget(value_);
    row->addLayout(column, 1);
    auto *icon = new QLabel;
    icon->setPixmap(toolkit::icon(toolkit::Icon::Event, toolkit::colors::secondary).pixmap(24, 24));
    row->addWidget(icon);
}

// Sets font and colour afresh each time, so that the bold or colour of an earlier value does not
// linger. An invalid colour clears the style sheet.
void DateRow::setValue(const QString &text, const QColor &color, bool bold)
{
    value_->setText(text);
    QFont f = toolkit::font(toolkit::TextRole::BodyMedium, bold);
    value_->setFont(f);
    value_->setStyleSheet(color.isValid() ? u"color: %1;"_s.arg(color.name()) : QString());
}

QString DateRow::value() const { return value_->text(); }

QString DateRow::title() const { return title_->text(); }

// Apart from the mouse handler so that a tap can be made without a mouse event; a row without a
// callback ignores it.
void DateRow::tap()
{
    if (onTap_)
        onTap_();
}

void DateRow::mouseReleaseEvent(QMouseEvent *event)
{
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

// Shows the dialog and answers true only when the yes button closed it. The style changes how that
// button looks, not what it returns.
QCoro::Task<bool> confirmDelete(QWidget *context, const QString &title, const QString &text, const QString &noLabel,
                                const QString &yesLabel, DeleteButton style)
{
    auto *dialog = new toolkit::Dialog(title);
    dialog->setText(text);
    dialog->addButton(noLabel, std::any(false));
    if (style == DeleteButton::RedFilled) {
        QPushButton *yes = dialog->addButton(yesLabel, std::any(true), toolkit::ButtonVariant::Filled);
        yes->setStyleSheet(
            toolkit::withPalette(u"QPushButton { background: %1; color: @white; }"_s).arg(toolkit::colors::red.name()));
    } else {
        QPushButton *yes = dialog->addButton(yesLabel, std::any(true), toolkit::ButtonVariant::Text);
        yes->setStyleSheet(u"QPushButton { color: %1; }"_s.arg(toolkit::colors::red.name()));
    }
    const std::any answer = co_await toolkit::showDialog(context, dialog);
    // The pointer form of any_cast gives null instead of throwing when the answer is empty or of
    // another type, so a dialog closed without an answer counts as no.
    const bool *yes = std::any_cast<bool>(&answer);
    co_return yes &&*yes;
}

// Gives a screen two ways to save, an app-bar action and a button, which run the same callback. As
// a child of the screen this object is destroyed with it.
SaveControls::SaveControls(toolkit::Screen *screen, const QString &buttonLabel, std::function<void()> onSave)
    : QObject(screen)
{
    appBar_ = screen->addAction(toolkit::icon(toolkit::Icon::Save, toolkit::colors::onAppBar), QString(), onSave);
    appBar_->setObjectName(u"saveAction"_s);
    // Has no parent yet; the screen places it in its own layout through bottom().
    bottom_ = new QWidget;
    auto *l = new QVBoxLayout(bottom_);
    l->setContentsMargins(0, 8, 0, 0);
    button_ = toolkit::makeButton(buttonLabel, toolkit::ButtonVariant::Elevated);
    button_->setObjectName(u"saveButton"_s);
    button_->setMinimumHeight(44);
    QObject::connect(button_, &QPushButton::clicked, this, [onSave] { onSave(); });
    spinner_ = new toolkit::Spinner(32);
    spinner_->setVisible(false);
    l->addWidget(button_);
    l->addWidget(spinner_, 0, Qt::AlignHCenter);
}

// Shuts both ways to save while a write runs. The app-bar action stays in place but disabled, and
// the button gives way to the spinner; a failed write needs a call with false to bring them back.
void SaveControls::setSaving(bool saving)
{
    appBar_->setEnabled(!saving);
    button_->setVisible(!saving);
    spinner_->setVisible(saving);
}

}  // namespace korvane
