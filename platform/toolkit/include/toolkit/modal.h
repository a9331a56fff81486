#pragma once
// Modal overlays drawn inside the application's view: dialogs and bottom
// sheets over a dimming scrim. show*() returns a task that completes with the
// modal's result when it closes (empty std::any when dismissed).

#include "toolkit/theme.h"

#include <QCoroTask>
#include <QFrame>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace korvane::toolkit {

namespace detail {
struct ResultState;
}

class Modal : public QWidget {
    Q_OBJECT
public:
    explicit Modal(QWidget *parent = nullptr);
    ~Modal() override;

    // A tap on the scrim and Escape dismiss the modal while this is on (default).
    void setDismissible(bool dismissible) { dismissible_ = dismissible; }
    bool dismissible() const { return dismissible_; }

    // Closes with a result; later calls do nothing.
    void close(std::any result);
    void dismiss() { close({}); }
    bool isOpen() const { return open_; }

    QFrame *panel() const { return panel_; }

    // The modal that holds the widget (nullptr when none).
    static Modal *of(QWidget *widget);

signals:
    void finished();

protected:
    virtual void place() = 0;  // positions the panel inside this overlay
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend QCoro::Task<std::any> showModal(QWidget *context, Modal *modal);
    void attach(QWidget *host);

    QFrame *panel_;
    bool dismissible_ = true;
    bool open_ = false;
    std::shared_ptr<detail::ResultState> result_;
};

// Shows the modal over the view that holds `context` and waits for its result.
QCoro::Task<std::any> showModal(QWidget *context, Modal *modal);

// A centred dialog with a title, a text or custom content and a row of buttons.
class Dialog : public Modal {
    Q_OBJECT
public:
    explicit Dialog(const QString &title = {}, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void setText(const QString &text);
    // Custom content below the title (and text); the dialog owns it.
    void setContent(QWidget *content);
    QVBoxLayout *contentLayout() const { return content_; }
    // A button that closes the dialog with the result.
    QPushButton *addButton(const QString &label, std::any result, ButtonVariant variant = ButtonVariant::Text);
    // A button that runs onClick (which may close the dialog itself).
    QPushButton *addActionButton(const QString &label, std::function<void()> onClick,
                                 ButtonVariant variant = ButtonVariant::Text);
    void setPanelWidthRange(int minimum, int maximum);

protected:
    void place() override;

private:
    QLabel *title_;
    QLabel *text_;
    QVBoxLayout *content_;
    QHBoxLayout *buttons_;
    int minWidth_ = 320;
    int maxWidth_ = 560;
};

QCoro::Task<std::any> showDialog(QWidget *context, Dialog *dialog);

// A sheet rising from the bottom edge. Draggable sheets open at `initial` of the
// view's height and can be dragged between `minimum` and `maximum`; dragging
// well below the minimum dismisses it.
class BottomSheet : public Modal {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget *parent = nullptr);
    void setContent(QWidget *content);
    QWidget *content() const { return content_; }
    void setBackground(const QColor &color);
    void setCornerRadius(int radius);
    void setDragHandleVisible(bool visible);
    void setDraggable(double initial, double minimum, double maximum);
    double fraction() const { return fraction_; }
    void setFraction(double fraction);  // clamped into the drag range

protected:
    void place() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restyle();
    QWidget *handle_;
    QWidget *content_ = nullptr;
    QVBoxLayout *column_;
    QColor background_ = colors::surface;
    int radius_ = 28;
    bool draggable_ = false;
    double fraction_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool dragging_ = false;
    int dragStartY_ = 0;
    double dragStartFraction_ = 0;
};

QCoro::Task<std::any> showBottomSheet(QWidget *context, BottomSheet *sheet);

struct ConfirmOptions {
    ButtonVariant yesVariant = ButtonVariant::Text;
    QColor yesColor;  // e.g. red for a delete; invalid keeps the variant's colour
};

// Title, text and two buttons: the first answers no, the second yes. Dismissing
// answers no. Empty labels read as the toolkit's Cancel and OK.
QCoro::Task<bool> confirm(QWidget *context, const QString &title, const QString &text, const QString &noLabel,
                          const QString &yesLabel, ConfirmOptions options = {});

}  // namespace korvane::toolkit
