#pragma once
// Stacked screens with results. A Screen is one page (app bar, body, optional
// floating button and bottom bar); the Navigator shows the top one.
//
// Results: push() returns a QCoro::Task<std::any> that completes when the pushed
// screen closes, with what pop()/remove() was given (empty when nothing, when
// the screen was replaced or removed by popUntilFirst). pushFor<T>() unwraps it
// into std::optional<T> (none when empty or of another type).

#include <QAbstractButton>
#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QStackedLayout;
class QToolButton;

namespace korvane::toolkit {

class ElidedLabel;
class Navigator;

namespace detail {
struct ResultState;
}

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);
    ~Screen() override;

    void setTitle(const QString &title);
    QString title() const;
    // A widget in place of the title text (e.g. a header with a badge).
    void setTitleWidget(QWidget *widget);
    void setAppBarVisible(bool visible);
    bool appBarVisible() const;
    // Back arrow: shown by default when the screen was pushed above another one.
    void setBackButtonAllowed(bool allowed);
    bool backButtonShown() const;
    QToolButton *addAction(const QIcon &icon, const QString &tooltip, std::function<void()> onClick);
    void addActionWidget(QWidget *widget);
    void clearActions();

    void setBody(QWidget *body);  // takes ownership; replaces the previous body
    QWidget *body() const { return body_; }
    void setFloatingButton(QAbstractButton *button);
    QAbstractButton *floatingButton() const { return fab_; }
    void setBottomBar(QWidget *bar);

    Navigator *navigator() const;
    bool isOpen() const { return !closed_; }

    // Cleanups run in reverse order when the screen closes (subscriptions, timers).
    void own(std::function<void()> cleanup);
    // The object is deleted when the screen closes.
    void own(QObject *object);

    // Closes the screen for good: runs the cleanups, emits closed(), deletes it later.
    // The navigator calls this; screens leave through the navigator.
    void closeScreen();

    // The nearest enclosing screen of a widget (the widget itself when it is one).
    static Screen *of(QWidget *widget);

signals:
    void closed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Navigator;
    void updateBackButton();
    void placeFloatingButton();

    QWidget *appBar_ = nullptr;
    QToolButton *backButton_ = nullptr;
    ElidedLabel *titleLabel_ = nullptr;
    QWidget *titleWidget_ = nullptr;
    QHBoxLayout *titleRow_ = nullptr;
    QHBoxLayout *actionsRow_ = nullptr;
    QBoxLayout *bodyLayout_ = nullptr;
    QWidget *body_ = nullptr;
    QWidget *bottomBar_ = nullptr;
    QPointer<QAbstractButton> fab_;
    bool backAllowed_ = true;
    bool pushedAbove_ = false;
    bool closed_ = false;
    std::vector<std::function<void()>> cleanups_;
    std::shared_ptr<detail::ResultState> result_;
};

// A screen whose whole content is another screen that can be swapped (the
// root's authentication gate). It keeps its place as the first screen; the
// navigator's replace() of its content swaps the content instead.
class SlotScreen : public Screen {
    Q_OBJECT
public:
    explicit SlotScreen(QWidget *parent = nullptr);
    // The old content closes (its cleanups run); the new one takes its place.
    void setContent(Screen *content);
    Screen *content() const { return content_; }

private:
    QPointer<Screen> content_;
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // Shows the screen on top; the task completes with its result when it closes.
    QCoro::Task<std::any> push(Screen *screen);
    template <typename T>
    QCoro::Task<std::optional<T>> pushFor(Screen *screen);

    // Closes the top screen with the result; refused (false) for the first screen.
    bool pop(std::any result = {});
    bool canPop() const { return stack_.size() > 1; }
    // Closes the given screen wherever it stands (not the first one).
    bool remove(Screen *screen, std::any result = {});
    // The new screen takes the place of `current` (default: the top) and
    // `current` closes. Content of a SlotScreen is swapped inside the slot.
    QCoro::Task<std::any> replace(Screen *next, Screen *current = nullptr);
    // Closes every screen above the first one.
    void popUntilFirst();

    Screen *top() const;
    Screen *first() const;
    int depth() const { return int(stack_.size()); }

signals:
    void changed();

private:
    void prune();
    void showTop();
    void finish(Screen *screen, std::any result);

    QStackedLayout *layout_;
    std::vector<QPointer<Screen>> stack_;
};

// The navigator that holds the widget (nullptr when none).
Navigator *navigatorOf(QWidget *widget);
// Where dialogs, sheets and message bars for the widget are drawn: its
// navigator, else its window, else the active window.
QWidget *overlayHost(QWidget *context);

// Pushes the screen on the navigator that holds `from`; its return is not
// awaited. Without a navigator the screen is deleted.
void pushWithoutWaiting(QWidget *from, Screen *screen);
// Pushes the screen and waits until it closes; its result is dropped.
QCoro::Task<> pushAndWait(QWidget *from, Screen *screen);

// Runs rebuild on the next turn of the loop after the signal, once for a burst
// of signals and only while the screen is open (a selector may still be inside
// its own signal when the state changes).
template <typename Sender, typename Signal, typename Rebuild>
void rebuildAfter(Screen *screen, Sender *sender, Signal signal, Rebuild rebuild)
{
    auto queued = std::make_shared<bool>(false);
    QObject::connect(sender, signal, screen, [screen, queued, rebuild] {
        if (*queued)
            return;
        *queued = true;
        QTimer::singleShot(0, screen, [screen, queued, rebuild] {
            *queued = false;
            if (screen->isOpen())
                rebuild();
        });
    });
}

template <typename T>
QCoro::Task<std::optional<T>> Navigator::pushFor(Screen *screen)
{
    std::any result = co_await push(screen);
    if (const T *value = std::any_cast<T>(&result))
        co_return *value;
    co_return std::nullopt;
}

}  // namespace korvane::toolkit
