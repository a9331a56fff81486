/*
 * Shows short messages along the bottom edge of a host widget, one at a time. showMessage() finds
 * the host with overlayHost() and queues the message on that host's MessageBarHost, which is
 * created on first use and is destroyed with the host as its child. A bar ends by timeout or by
 * request, and hideCurrent() then brings up the next one waiting. A non-null bar_ means a message
 * is showing, which is how enqueue() knows whether to start or wait.
 */
#include "toolkit/message_bar.h"

#include "toolkit/guard.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <deque>

namespace korvane::toolkit {
namespace {

const QColor defaultBackground = colors::white;  // the dark theme's inverse surface
const QColor defaultText = colors::surface;

struct Pending {
    QString text;
    MessageOptions options;
};

// One per host widget: shows bars one after another at its bottom edge.
class MessageBarHost : public QObject {
public:
    explicit MessageBarHost(QWidget *host) : QObject(host), host_(host)
    {
        host->installEventFilter(this);
        // A screen pushed or popped is raised by the navigator; the bar stays on top of it.
        if (auto *nav = qobject_cast<Navigator *>(host))
            connect(nav, &Navigator::changed, this, [this] {
                // stackBelowModals() uses bar_ without a check, so it may run only while a bar
                // exists.
                if (bar_)
                    stackBelowModals();
            });
        timer_.setSingleShot(true);
        // Coarse timers may fire 5 % early: a bar stays its whole time.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &MessageBarHost::hideCurrent);
    }

    // Looks for an existing instance among the host's children, which keeps one queue per host.
    // The class has no Q_OBJECT macro, so dynamic_cast is used where qobject_cast would need one.
    static MessageBarHost *of(QWidget *host, bool create)
    {
        for (QObject *child : host->children()) {
            if (auto *h = dynamic_cast<MessageBarHost *>(child))
                return h;
        }
        return create ? new MessageBarHost(host) : nullptr;
    }

    void enqueue(Pending p)
    {
        queue_.push_back(std::move(p));
        if (!bar_)
            showNext();
    }

    void hideCurrent()
    {
        // Matters when a bar is hidden early: with an empty queue showNext() starts no new
        // countdown, and the old one would run on.
        timer_.stop();
        if (bar_) {
            bar_->hide();
            bar_->deleteLater();
            // deleteLater() leaves the object alive until the event loop gets to it, so the
            // QPointer would not become null by itself yet, and enqueue() would take the dying bar
            // for a shown one.
            bar_ = nullptr;
            label_ = nullptr;
        }
        showNext();
    }

    void clear()
    {
        // The queue has to be emptied first, because hideCurrent() would otherwise show the next
        // waiting message.
        queue_.clear();
        hideCurrent();
    }

    QString currentText() const { return label_ ? label_->text() : QString(); }
    QColor currentBackground() const { return label_ ? background_ : QColor(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The bar is in no layout of the host, so it has to be moved by hand when the host changes
        // size.
        if (watched == host_ && event->type() == QEvent::Resize)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void showNext()
    {
        if (queue_.empty() || !host_)
            return;
        Pending p = std::move(queue_.front());
        queue_.pop_front();
        bar_ = new QWidget(host_);
        // The style rule below selects the bar by this name, and Navigator::showTop() finds bars
        // by it, so the three must change together.
        bar_->setObjectName(QStringLiteral("toolkitMessageBar"));
        bar_->setAttribute(Qt::WA_StyledBackground);
        const QColor bg = p.options.background.value_or(defaultBackground);
        background_ = bg;
        const QColor fg = p.options.textColor.value_or(defaultText);
        bar_->setStyleSheet(QStringLiteral("QWidget#toolkitMessageBar { background: %1; border-radius: 4px; }"
                                           "QLabel { color: %2; background: transparent; }")
                                .arg(bg.name(), fg.name()));
        applyElevation(bar_, 6);
        auto *row = new QHBoxLayout(bar_);
        row->setContentsMargins(16, 14, 16, 14);
        label_ = new QLabel(bar_);
        label_->setTextFormat(Qt::PlainText);  // texts carry names and errors, never markup
        label_->setText(p.text);
        label_->setWordWrap(true);
        label_->setAlignment(p.options.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        row->addWidget(label_, 1);
        // Placed before it is shown, so it first appears at its final size and position.
        place();
        bar_->show();
        stackBelowModals();
        // A negative duration counts as 0, which ends the bar on an early pass of the event loop.
        timer_.start(std::max(0, p.options.durationMs));
    }

    // Spans the host's full width and takes the height its wrapped text needs at that width. In a
    // host of 400 by 700, a bar needing 48 goes to y 652 and ends at the bottom edge.
    void place()
    {
        if (!bar_ || !host_)
            return;
        const int w = host_->width();
        const int h =
            bar_->layout()->hasHeightForWidth() ? bar_->layout()->heightForWidth(w) : bar_->sizeHint().height();
        bar_->setGeometry(0, host_->height() - h, w, h);
    }

    // Bars sit above the screens but beneath open dialogs and sheets.
    void stackBelowModals()
    {
        bar_->raise();
        // Child widgets are listed from the bottom of the stacking order upwards, so the first
        // open modal is the lowest one, and going under it puts the bar under all open modals.
        for (QObject *child : host_->children()) {
            auto *modal = qobject_cast<Modal *>(child);
            if (modal && modal->isOpen()) {
                bar_->stackUnder(modal);
                break;
            }
        }
    }

    QPointer<QWidget> host_;
    QPointer<QWidget> bar_;
    QPointer<QLabel> label_;
    std::deque<Pending> queue_;
    QColor background_;
    QTimer timer_;
};

}  // namespace

void showMessage(QWidget *context, const QString &text, const MessageOptions &options)
{
    QWidget *host = overlayHost(context);
    if (!host) {
        qWarning().noquote() << "message without a window:" << text;
        return;
    }
    MessageBarHost::of(host, true)->enqueue({text, options});
}

// Nothing is put between the two parts, so the caller's text has to bring its own colon or space.
void showFailure(QWidget *context, const QString &what, std::exception_ptr error, const MessageOptions &options)
{
    showMessage(context, what + errorText(error), options);
}

void showFailure(QWidget *context, const QString &what, const std::exception &error, const MessageOptions &options)
{
    showMessage(context, what + errorText(error), options);
}

void hideCurrentMessage(QWidget *context)
{
    if (QWidget *host = overlayHost(context)) {
        // Only looks for a queue and creates none, as a host without one has nothing to hide. If
        // more messages wait, the next one appears.
        if (auto *h = MessageBarHost::of(host, false))
            h->hideCurrent();
    }
}

namespace testing {

namespace {
// Visits the message queue of each widget that has one, hidden widgets included.
template <typename F>
void forEachHost(F &&f)
{
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *h = MessageBarHost::of(w, false))
            f(h);
    }
}
}  // namespace

QString currentMessage()
{
    QString text;
    // If several hosts show a message, the first non-empty text in the order of allWidgets() wins.
    forEachHost([&](MessageBarHost *h) {
        if (text.isEmpty())
            text = h->currentText();
    });
    return text;
}

QColor currentMessageBackground()
{
    QColor color;
    forEachHost([&](MessageBarHost *h) {
        if (!color.isValid())
            color = h->currentBackground();
    });
    return color;
}

void clearMessages()
{
    forEachHost([](MessageBarHost *h) { h->clear(); });
}

}  // namespace testing

}  // namespace korvane::toolkit
