/*
 * Keeps a stack of screens in which the top one is shown, and gives the caller of push() a task
 * that completes with that screen's result. pop(), remove() and replace() change the stack, bring
 * the right screen to the front, and then let finish() deliver the result and close the old
 * screen, which runs its registered cleanups. A SlotScreen holds another screen that replace() can
 * swap without changing the stack. Stack entries become null when a screen is destroyed from
 * outside, so operations that change the stack prune it first. overlayHost() chooses where modals
 * and message bars appear.
 */
#include "toolkit/navigator.h"

#include "toolkit/layouts.h"

#include "result_state.h"
#include "toolkit/elided_label.h"
#include "toolkit/enclosing.h"
#include "toolkit/guard.h"
#include "toolkit/icons.h"
#include "toolkit/modal.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvane::toolkit {

namespace {

using detail::awaitState;

// A task that is already finished with an empty value, for callers whose screen never gets shown.
QCoro::Task<std::any> completed() { co_return std::any{}; }

constexpr int appBarHeight = 56;
constexpr int fabMargin = 16;

}  // namespace

// ---- Screen ----

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    appBar_ = new QWidget(this);
    appBar_->setObjectName(QStringLiteral("toolkitAppBar"));
    appBar_->setAttribute(Qt::WA_StyledBackground);
    appBar_->setFixedHeight(appBarHeight);
    applyElevation(appBar_, 1);
    auto *bar = new QHBoxLayout(appBar_);
    bar->setContentsMargins(4, 0, 8, 0);
    bar->setSpacing(4);
    backButton_ = new QToolButton(appBar_);
    backButton_->setObjectName(QStringLiteral("toolkitBackButton"));
    backButton_->setIcon(icon(Icon::Back, colors::onAppBar));
    backButton_->setIconSize(QSize(24, 24));
    backButton_->setToolTip(toolkit::text(Text::Back));
    backButton_->setAutoRaise(true);
    backButton_->hide();
    // The navigator is looked up at the click, as the screen may be built before it is in one.
    // remove() names this very screen, where pop() would take whichever is on top.
    connect(backButton_, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = navigator())
            nav->remove(this);
    });
    bar->addWidget(backButton_);
    titleRow_ = new QHBoxLayout;
    titleRow_->setContentsMargins(12, 0, 0, 0);
    titleLabel_ = new ElidedLabel(QString(), appBar_);
    titleLabel_->setObjectName(QStringLiteral("toolkitAppBarTitle"));
    // Titles carry names from documents: never markup, and a long one is cut
    // at the bar's edge instead of widening the screen.
    titleLabel_->setTextFormat(Qt::PlainText);
    titleLabel_->setMinimumWidth(1);
    titleRow_->addWidget(titleLabel_);
    bar->addLayout(titleRow_, 1);
    actionsRow_ = new QHBoxLayout;
    actionsRow_->setSpacing(0);
    bar->addLayout(actionsRow_);
    column->addWidget(appBar_);

    // Takes the height left by the app bar. setBottomBar() later appends to the same column, below
    // this.
    bodyLayout_ = new QVBoxLayout;
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(bodyLayout_, 1);
}

Screen::~Screen()
{
    // For a screen destroyed without closeScreen(): cleanups still run, latest first, and the
    // waiting caller gets an empty result, but closed() is not emitted.
    if (!closed_) {
        closed_ = true;
        for (auto it = cleanups_.rbegin(); it != cleanups_.rend(); ++it)
            (*it)();
        cleanups_.clear();
        if (result_)
            result_->resolve({});
    }
}

void Screen::setTitle(const QString &title) { titleLabel_->setFullText(title); }

QString Screen::title() const { return titleLabel_->fullText(); }

void Screen::setTitleWidget(QWidget *widget)
{
    if (titleWidget_)
        titleWidget_->deleteLater();
    titleWidget_ = widget;
    // The label is only hidden and keeps its text, so title() still works and passing null brings
    // it back.
    titleLabel_->setVisible(widget == nullptr);
    if (widget)
        titleRow_->addWidget(widget);
}

void Screen::setAppBarVisible(bool visible) { appBar_->setVisible(visible); }

// isHidden() tells whether the bar itself was hidden; isVisible() would also be false while the
// screen is not yet shown.
bool Screen::appBarVisible() const { return !appBar_->isHidden(); }

void Screen::setBackButtonAllowed(bool allowed)
{
    backAllowed_ = allowed;
    updateBackButton();
}

bool Screen::backButtonShown() const { return !backButton_->isHidden(); }

// Needs both the screen's consent and a screen beneath it to return to; push() and replace() set
// the latter.
void Screen::updateBackButton() { backButton_->setVisible(backAllowed_ && pushedAbove_); }

QToolButton *Screen::addAction(const QIcon &actionIcon, const QString &tooltip, std::function<void()> onClick)
{
    auto *button = new QToolButton(appBar_);
    button->setIcon(actionIcon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [onClick = std::move(onClick)] {
        if (onClick)
            onClick();
    });
    actionsRow_->addWidget(button);
    return button;
}

void Screen::addActionWidget(QWidget *widget)
{
    widget->setParent(appBar_);
    actionsRow_->addWidget(widget);
}

void Screen::clearActions()
{
    // Gone at once: neither shown nor tapped until it is deleted.
    clearLayout(actionsRow_);
}

void Screen::setBody(QWidget *body)
{
    // Setting the same widget again has to stop here, as the steps below would schedule it for
    // deletion and then add it back.
    if (body_ == body)
        return;
    if (body_) {
        bodyLayout_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = body;
    if (body) {
        bodyLayout_->addWidget(body, 1);
        body->show();
    }
    // A newly added body may lie above the button in the stacking order and cover it.
    if (fab_)
        fab_->raise();
}

// The button floats outside the layouts, so placeFloatingButton() positions it here and after each
// resize. Passing null removes the current one.
void Screen::setFloatingButton(QAbstractButton *button)
{
    if (fab_)
        fab_->deleteLater();
    fab_ = button;
    if (!button)
        return;
    button->setParent(this);
    button->setProperty("variant", QStringLiteral("fab"));
    button->show();
    button->raise();
    placeFloatingButton();
}

void Screen::setBottomBar(QWidget *bar)
{
    if (bottomBar_)
        bottomBar_->deleteLater();
    bottomBar_ = bar;
    // The cast holds because the constructor installs a QVBoxLayout as the screen's layout.
    if (bar)
        static_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

void Screen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFloatingButton();
}

// Puts the button in the lower right corner, above a bottom bar that is not hidden. On a screen of
// 400 by 800 with a bar 56 high, a button of 56 by 56 goes to x 328 and y 672.
void Screen::placeFloatingButton()
{
    if (!fab_)
        return;
    fab_->adjustSize();
    const int bottom = height() - (bottomBar_ && !bottomBar_->isHidden() ? bottomBar_->height() : 0);
    fab_->move(width() - fab_->width() - fabMargin, bottom - fab_->height() - fabMargin);
    fab_->raise();
}

Navigator *Screen::navigator() const { return navigatorOf(const_cast<Screen *>(this)); }

void Screen::own(std::function<void()> cleanup)
{
    // The cleanup pass is over or under way by now, so a late registration runs at once and is not
    // left undone.
    if (closed_) {
        cleanup();
        return;
    }
    cleanups_.push_back(std::move(cleanup));
}

void Screen::own(QObject *object)
{
    // The guarded pointer turns null if the object is deleted elsewhere first, and deleting null
    // does nothing.
    QPointer<QObject> guarded(object);
    own([guarded] { delete guarded.data(); });
}

// Runs once. The flag is set and the list moved out before the first cleanup, so a cleanup that
// calls back into own() or closeScreen() cannot disturb the loop. The empty result serves screens
// closed without one, such as those replaced in a slot. Deletion is deferred because the call may
// come from the screen's own back button.
void Screen::closeScreen()
{
    if (closed_)
        return;
    closed_ = true;
    auto cleanups = std::move(cleanups_);
    for (auto it = cleanups.rbegin(); it != cleanups.rend(); ++it)
        (*it)();
    if (result_)
        result_->resolve({});
    emit closed();
    hide();
    deleteLater();
}

Screen *Screen::of(QWidget *widget) { return enclosing<Screen>(widget); }

// ---- SlotScreen ----

SlotScreen::SlotScreen(QWidget *parent) : Screen(parent)
{
    setAppBarVisible(false);
    own([this] {
        if (content_)
            content_->closeScreen();
    });
}

void SlotScreen::setContent(Screen *content)
{
    Screen *old = content_;
    if (old == content)
        return;
    // Stored before the old screen closes, so code reacting to that closing already sees the new
    // content. Null leaves the slot empty.
    content_ = content;
    if (old)
        old->closeScreen();
    setBody(content);
}

// ---- Navigator ----

Navigator::Navigator(QWidget *parent) : QWidget(parent), layout_(new QStackedLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator()
{
    // Closes from the top down, so later screens clean up before those they were pushed over.
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (*it)
            (*it)->closeScreen();
    }
}

// Checks for an empty stack or for its first entry mean something only once null entries are gone.
void Navigator::prune()
{
    std::erase_if(stack_, [](const QPointer<Screen> &s) { return s.isNull(); });
}

Screen *Navigator::top() const
{
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

Screen *Navigator::first() const
{
    for (const auto &s : stack_) {
        if (s)
            return s;
    }
    return nullptr;
}

// Bars are raised first and modals second, which leaves the modals on top and keeps their order
// among themselves. The loops run over a copy of the child list because raise() reorders the
// original.
void Navigator::showTop()
{
    if (Screen *s = top()) {
        layout_->setCurrentWidget(s);
        s->show();
    }
    // The screen shown now came to the front: message bars, then open modals, go back above it.
    const QObjectList overlays = children();
    for (QObject *child : overlays)
        if (auto *w = qobject_cast<QWidget *>(child); w && w->objectName() == QLatin1String("toolkitMessageBar"))
            w->raise();
    for (QObject *child : overlays)
        if (auto *m = qobject_cast<Modal *>(child); m && m->isOpen())
            m->raise();
    emit changed();
}

QCoro::Task<std::any> Navigator::push(Screen *screen)
{
    prune();
    screen->result_ = std::make_shared<detail::ResultState>();
    // Has to be read before the screen joins the stack, so that the first screen gets no back
    // button.
    screen->pushedAbove_ = !stack_.empty();
    screen->updateBackButton();
    stack_.push_back(screen);
    layout_->addWidget(screen);
    showTop();
    return awaitState(screen->result_);
}

// Expects the screen to be off the stack already. The real result goes out before closeScreen()
// offers its empty one.
void Navigator::finish(Screen *screen, std::any result)
{
    layout_->removeWidget(screen);
    if (screen->result_)
        screen->result_->resolve(std::move(result));
    screen->closeScreen();
}

bool Navigator::pop(std::any result)
{
    prune();
    if (!canPop())
        return false;
    Screen *screen = stack_.back();
    stack_.pop_back();
    // The screen below is in front before the result goes out, so code that continues on the
    // result finds it on top.
    showTop();
    finish(screen, std::move(result));
    return true;
}

// Takes out a screen at any depth except the first, for which it returns false as it does for an
// unknown one. Removing a covered screen leaves the display alone.
bool Navigator::remove(Screen *screen, std::any result)
{
    prune();
    auto it = std::find(stack_.begin(), stack_.end(), screen);
    if (it == stack_.end() || it == stack_.begin())
        return false;
    const bool wasTop = std::next(it) == stack_.end();
    stack_.erase(it);
    if (wasTop)
        showTop();
    finish(screen, std::move(result));
    return true;
}

// Puts next in the place of current, or of the top screen if none is given, and the replaced
// screen's caller gets an empty result. A slot stands for its content, so the slot itself stays on
// the stack; an empty slot ends in the warning below.
QCoro::Task<std::any> Navigator::replace(Screen *next, Screen *current)
{
    prune();
    if (!current)
        current = top();
    if (auto *slot = qobject_cast<SlotScreen *>(current))
        current = slot->content();

    auto it = std::find(stack_.begin(), stack_.end(), current);
    if (current && it != stack_.end()) {
        next->result_ = std::make_shared<detail::ResultState>();
        // Taking over the first place means there is nothing to go back to.
        next->pushedAbove_ = it != stack_.begin();
        next->updateBackButton();
        *it = next;
        layout_->addWidget(next);
        showTop();
        finish(current, {});
        return awaitState(next->result_);
    }
    // Not on the stack itself, so current may be the content of a slot. setContent() closes the
    // old screen, and changed() is emitted here because showTop() is not involved.
    for (const auto &entry : stack_) {
        auto *slot = qobject_cast<SlotScreen *>(entry.data());
        if (slot && current && slot->content() == current) {
            next->result_ = std::make_shared<detail::ResultState>();
            slot->setContent(next);
            emit changed();
            return awaitState(next->result_);
        }
    }
    qWarning("Navigator: replace of a screen that is not shown; the new screen is dropped");
    next->deleteLater();
    return completed();
}

void Navigator::popUntilFirst()
{
    // pop() returns false once canPop() does, which ends the loop.
    while (pop()) {}
}

Navigator *navigatorOf(QWidget *widget) { return enclosing<Navigator>(widget); }

// Prefers the nearest navigator, so an overlay covers only its area, then the context's window.
// Without a context it tries the active window and then the first visible top-level widget that is
// not a menu. The result can be null, which callers have to handle.
QWidget *overlayHost(QWidget *context)
{
    if (Navigator *nav = navigatorOf(context))
        return nav;
    if (context)
        return context->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->isVisible() && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}

QCoro::Task<> pushAndWait(QWidget *from, Screen *screen)
{
    Navigator *nav = navigatorOf(from);
    if (!nav) {
        // Without a navigator nothing would take ownership of the screen, so it is deleted and the
        // caller continues at once.
        delete screen;
        co_return;
    }
    co_await nav->push(screen);
}

// For callers that do not need the result; the screen is consumed here too, even when there is no
// navigator.
void pushWithoutWaiting(QWidget *from, Screen *screen)
{
    Navigator *nav = navigatorOf(from);
    if (!nav) {
        delete screen;
        return;
    }
    launch(
        nav, [nav, screen]() -> QCoro::Task<> { co_await nav->push(screen); }, QStringLiteral("push"));
}

}  // namespace korvane::toolkit
