/*
 * Shows dialogs and bottom sheets as overlays that cover a host widget, and delivers their result
 * to a waiting coroutine. showModal() gives the modal a shared result state, attaches it to the
 * host and returns a task on that state; close() resolves the state with a value, and destruction
 * resolves it with an empty one. Modal handles the dimmed area, Escape and resizing, while the
 * subclasses' place() decides where the panel goes. Handlers queued through the testing functions
 * can stand in for the user.
 */
#include "toolkit/modal.h"

#include "result_state.h"
#include "toolkit/enclosing.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "toolkit/texts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <deque>

namespace korvane::toolkit {
namespace {

// Handlers for coming modals, first in, first out. showModal() takes one for each modal it
// attaches and none when it finds no host.
std::deque<std::function<void(Modal *)>> &answers()
{
    static std::deque<std::function<void(Modal *)>> queue;
    return queue;
}

// Modals in the order they were opened, the latest last. One destroyed without close() leaves a
// null entry, so readers have to check each pointer.
std::vector<QPointer<Modal>> &openModals()
{
    static std::vector<QPointer<Modal>> list;
    return list;
}

constexpr int dialogPadding = 24;

}  // namespace

// ---- Modal ----

Modal::Modal(QWidget *parent) : QWidget(parent), panel_(new QFrame(this))
{
    // The modal paints only a translucent fill, so the host has to stay visible behind it.
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    panel_->installEventFilter(this);
    hide();
}

Modal::~Modal()
{
    // Covers a modal destroyed without close(), for instance together with its host. Its caller
    // would otherwise wait forever.
    if (result_)
        result_->resolve({});
}

void Modal::attach(QWidget *host)
{
    // Reparenting comes first because it hides a widget and because the geometry is relative to
    // the host; show() must therefore follow it.
    setParent(host);
    host->installEventFilter(this);
    setGeometry(host->rect());
    place();
    show();
    raise();
    open_ = true;
    openModals().push_back(this);
    setFocus();
    // Focus moves on to the next widget in the focus chain if that lies inside the panel.
    // Otherwise it stays on the modal, where keyPressEvent() can still receive Escape.
    if (QWidget *first = panel_->nextInFocusChain(); first && panel_->isAncestorOf(first))
        first->setFocus();
}

// A second call does nothing, so the first result stands. The modal is marked closed, unlisted and
// hidden before the result goes out, so whatever the result sets off finds it gone. Deletion is
// deferred because the call often comes from a click on one of the panel's own buttons, which must
// outlive its signal.
void Modal::close(std::any result)
{
    if (!open_)
        return;
    open_ = false;
    std::erase_if(openModals(), [this](const QPointer<Modal> &m) { return m.isNull() || m == this; });
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    hide();
    if (result_)
        result_->resolve(std::move(result));
    emit finished();
    deleteLater();
}

Modal *Modal::of(QWidget *widget) { return enclosing<Modal>(widget); }

void Modal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // An alpha of 138 out of 255 darkens the host by about 54 percent.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

void Modal::mousePressEvent(QMouseEvent *event)
{
    // Presses that the panel's children ignore also arrive here, hence the check that the point
    // lies outside the panel. Accepting the event keeps it from travelling on to the host.
    if (!panel_->geometry().contains(event->position().toPoint()) && dismissible_)
        dismiss();
    event->accept();
}

void Modal::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (dismissible_)
            dismiss();
        // Escape is consumed even when the modal may not be dismissed, so no parent widget acts on
        // it.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Modal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The panel posts a layout request when its content changes size, and the panel must then
        // be fitted again.
        place();
    } else if (watched == panel_ && event->type() == QEvent::LayoutRequest && open_) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

// An ordinary function and not a coroutine, so the modal is already attached when it returns. The
// task holds the state and not the modal, which may be deleted first. Without a host the state
// resolves empty, so the caller continues as if nothing had been chosen.
QCoro::Task<std::any> showModal(QWidget *context, Modal *modal)
{
    modal->result_ = std::make_shared<detail::ResultState>();
    auto state = modal->result_;
    QWidget *host = overlayHost(context);
    if (!host) {
        qWarning("showModal: no window to show the modal in");
        modal->deleteLater();
        state->resolve({});
    } else {
        modal->attach(host);
        if (!answers().empty()) {
            auto answer = std::move(answers().front());
            answers().pop_front();
            QPointer<Modal> target(modal);
            // The handler runs from the event loop, after the caller has received its task. Using
            // the modal as context drops the call if it is destroyed, and isOpen() covers one that
            // is closed but not yet deleted.
            QTimer::singleShot(0, modal, [target, answer = std::move(answer)] {
                if (target && target->isOpen())
                    answer(target);
            });
        }
    }
    return detail::awaitState(state);
}

// ---- Dialog ----

Dialog::Dialog(const QString &title, QWidget *parent) : Modal(parent)
{
    // The panel stacks title, text, content and buttons from top to bottom. The content takes the
    // spare height, and title and text are hidden while empty, so they leave no gap.
    panel()->setProperty("toolkitRole", QStringLiteral("dialog"));
    applyElevation(panel(), 3);
    auto *column = new QVBoxLayout(panel());
    column->setContentsMargins(dialogPadding, dialogPadding, dialogPadding, dialogPadding);
    column->setSpacing(16);
    title_ = new QLabel(panel());
    title_->setProperty("toolkitRole", QStringLiteral("dialogTitle"));
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    column->addWidget(title_);
    text_ = new QLabel(panel());
    text_->setProperty("toolkitRole", QStringLiteral("dialogText"));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->hide();
    column->addWidget(text_);
    content_ = new QVBoxLayout;
    content_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(content_, 1);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(8);
    // The leading stretch pushes the buttons to the end of the row, in the order they are added.
    buttons_->addStretch(1);
    column->addLayout(buttons_);
    setTitle(title);
}

void Dialog::setTitle(const QString &title)
{
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
}

void Dialog::setText(const QString &text)
{
    text_->setText(text);
    text_->setVisible(!text.isEmpty());
}

void Dialog::setContent(QWidget *content)
{
    content->setParent(panel());
    content_->addWidget(content);
}

// Clicking closes the dialog with a copy of the result. A button from addActionButton() leaves it
// open unless its handler closes it.
QPushButton *Dialog::addButton(const QString &label, std::any result, ButtonVariant variant)
{
    return addActionButton(
        label, [this, result = std::move(result)] { close(result); }, variant);
}

QPushButton *Dialog::addActionButton(const QString &label, std::function<void()> onClick, ButtonVariant variant)
{
    auto *button = makeButton(label, variant, panel());
    connect(button, &QPushButton::clicked, this, [onClick = std::move(onClick)] { onClick(); });
    buttons_->addWidget(button);
    return button;
}

void Dialog::setPanelWidthRange(int minimum, int maximum)
{
    minWidth_ = minimum;
    maxWidth_ = maximum;
    place();
}

// Fits the panel's width into the allowed range, less a margin of 40 on each side, and centres it.
// With a range of 280 to 560, an overlay 800 wide leaves 720, so a hint of 900 gives 560 at x 120.
// An overlay 300 wide leaves 220, which caps both bounds and so keeps the lower one from exceeding
// the upper, as std::clamp requires.
void Dialog::place()
{
    const int margin = 40;
    const int available = std::max(0, width() - 2 * margin);
    const int w =
        std::clamp(panel()->sizeHint().width(), std::min(minWidth_, available), std::min(maxWidth_, available));
    const int maxH = std::max(0, height() - 2 * 24);
    // heightForWidth() is not positive for a layout whose height does not depend on its width; the
    // size hint serves then.
    const int h = std::min(panel()->layout()->heightForWidth(w) > 0 ? panel()->layout()->heightForWidth(w)
                                                                    : panel()->sizeHint().height(),
                           maxH);
    panel()->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

QCoro::Task<std::any> showDialog(QWidget *context, Dialog *dialog) { return showModal(context, dialog); }

// ---- BottomSheet ----

BottomSheet::BottomSheet(QWidget *parent) : Modal(parent)
{
    panel()->setProperty("toolkitRole", QStringLiteral("sheet"));
    column_ = new QVBoxLayout(panel());
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto *handleRow = new QHBoxLayout;
    handleRow->setContentsMargins(0, 12, 0, 8);
    handle_ = new QWidget(panel());
    handle_->setProperty("toolkitRole", QStringLiteral("dragHandle"));
    handle_->setAttribute(Qt::WA_StyledBackground);
    handle_->setFixedSize(32, 4);
    handle_->hide();
    handleRow->addStretch(1);
    handleRow->addWidget(handle_);
    handleRow->addStretch(1);
    column_->addLayout(handleRow);
    panel()->installEventFilter(this);
    restyle();
}

void BottomSheet::setContent(QWidget *content)
{
    // The sheet owns its content, and a replaced widget is deleted once the event loop runs.
    if (content_)
        content_->deleteLater();
    content_ = content;
    content->setParent(panel());
    column_->addWidget(content, 1);
    place();
}

void BottomSheet::setBackground(const QColor &color)
{
    background_ = color;
    restyle();
}

void BottomSheet::setCornerRadius(int radius)
{
    radius_ = radius;
    restyle();
}

void BottomSheet::setDragHandleVisible(bool visible) { handle_->setVisible(visible); }

void BottomSheet::restyle()
{
    // Only the top corners are rounded, as the sheet's lower edge meets that of the host.
    panel()->setStyleSheet(
        QStringLiteral("QFrame[toolkitRole=\"sheet\"] { background: %1; border-top-left-radius: %2px; "
                       "border-top-right-radius: %2px; }")
            .arg(background_.name())
            .arg(radius_));
}

// Fractions are shares of the overlay's height, and minimum must not exceed maximum. The limits
// are stored first because setFraction() and dragging rely on them later.
void BottomSheet::setDraggable(double initial, double minimum, double maximum)
{
    draggable_ = true;
    minimum_ = minimum;
    maximum_ = maximum;
    fraction_ = std::clamp(initial, minimum, maximum);
    setDragHandleVisible(true);
    place();
}

void BottomSheet::setFraction(double fraction)
{
    fraction_ = std::clamp(fraction, minimum_, maximum_);
    place();
}

// Anchors the sheet to the bottom, centred and at most 640 wide. In an overlay of 1200 by 800 it
// starts at x 280; without dragging it takes its hinted height up to 450, and a draggable one at
// fraction 0.5 takes 400.
void BottomSheet::place()
{
    const int w = std::min(width(), 640);
    int h;
    if (draggable_)
        h = int(height() * fraction_);
    else
        h = std::min(panel()->sizeHint().height(), height() * 9 / 16);
    panel()->setGeometry((width() - w) / 2, height() - h, w, h);
}

bool BottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == panel() && draggable_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            dragging_ = true;
            // Global coordinates are used because the panel moves under the pointer during the
            // drag, which would shift local ones.
            dragStartY_ = int(e->globalPosition().y());
            dragStartFraction_ = fraction_;
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_ && height() > 0) {
                auto *e = static_cast<QMouseEvent *>(event);
                const double delta = (dragStartY_ - e->globalPosition().y()) / double(height());
                // Below the minimum the sheet follows the finger down.
                fraction_ = std::clamp(dragStartFraction_ + delta, 0.0, maximum_);
                place();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                dragging_ = false;
                // With a minimum of 0.4 the limit is 0.32: released at 0.25 the sheet is
                // dismissed, released at 0.35 it returns to 0.4 through the clamp in
                // setFraction().
                if (fraction_ < minimum_ * 0.8) {
                    dismiss();
                } else {
                    setFraction(fraction_);
                }
                return true;
            }
            break;
        default: break;
        }
    }
    return Modal::eventFilter(watched, event);
}

QCoro::Task<std::any> showBottomSheet(QWidget *context, BottomSheet *sheet) { return showModal(context, sheet); }

// ---- confirm ----

QCoro::Task<bool> confirm(QWidget *context, const QString &title, const QString &text, const QString &noLabel,
                          const QString &yesLabel, ConfirmOptions options)
{
    auto *dialog = new Dialog(title);
    dialog->setText(text);
    dialog->addButton(noLabel.isEmpty() ? toolkit::text(Text::Cancel) : noLabel, std::any(false));
    QPushButton *yes =
        dialog->addButton(yesLabel.isEmpty() ? toolkit::text(Text::Ok) : yesLabel, std::any(true), options.yesVariant);
    if (options.yesColor.isValid())
        yes->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(options.yesColor.name()));
    const std::any answer = co_await showDialog(context, dialog);
    // The pointer form of any_cast gives null for an empty or differently typed value and does not
    // throw, so a dismissed dialog or a missing window counts as no.
    const bool *yesAnswer = std::any_cast<bool>(&answer);
    co_return yesAnswer &&*yesAnswer;
}

// ---- test seams ----

namespace testing {

// Affects the next modal to be shown, not one already open, since handlers are taken when a modal
// is attached.
void answerNext(std::any result)
{
    answers().push_back([result = std::move(result)](Modal *m) { m->close(result); });
}

void dismissNext()
{
    answers().push_back([](Modal *m) { m->dismiss(); });
}

void handleNext(std::function<void(Modal *)> handler) { answers().push_back(std::move(handler)); }

void clearAnswers() { answers().clear(); }

int pendingAnswers() { return int(answers().size()); }

// Searches from the latest opened backwards and skips entries that are destroyed or closed.
Modal *topModal()
{
    auto &list = openModals();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it && (*it)->isOpen())
            return *it;
    }
    return nullptr;
}

}  // namespace testing

}  // namespace korvane::toolkit
