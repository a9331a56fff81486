#pragma once
// Widgets the calendar editors share: icon buttons, list rows, tappable date
// rows, the delete confirmation and the save controls.

#include "cloud/firestore.h"
#include "toolkit/icons.h"

#include <QCoroTask>

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace korvane {

namespace toolkit {
class Screen;
}

// A round icon button with a tooltip.
QToolButton *iconButton(toolkit::Icon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick,
                        QWidget *parent = nullptr);
// The screen's floating button with a plus icon: a tooltip only, or a label.
QToolButton *addButton(const QString &tooltip, const QString &label = {});

// A list row: title, lines below it, buttons at the end. Tapping the row runs onTap.
class ListRow : public QFrame {
    Q_OBJECT
public:
    explicit ListRow(const QString &title, QWidget *parent = nullptr);
    QLabel *addLine(const QString &text, const QColor &color = {}, int pixelSize = 14);
    void addLeading(QWidget *widget);
    void addTrailing(QWidget *widget);
    QVBoxLayout *lines() const { return lines_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QVBoxLayout *lines_;
    QHBoxLayout *row_;
    std::function<void()> onTap_;
};

// A row with a title, a value text and a calendar icon that runs onTap.
class DateRow : public QFrame {
    Q_OBJECT
public:
    DateRow(const QString &title, std::function<void()> onTap, QWidget *parent = nullptr);
    void setValue(const QString &text, const QColor &color = {}, bool bold = false);
    QString value() const;
    QString title() const;
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *title_;
    QLabel *value_;
    std::function<void()> onTap_;
};

enum class DeleteButton { RedText, RedFilled };
// A confirmation whose yes button is red; dismissing answers no.
QCoro::Task<bool> confirmDelete(QWidget *context, const QString &title, const QString &text, const QString &noLabel,
                                const QString &yesLabel, DeleteButton style = DeleteButton::RedText);

// An editor's two save controls: the app bar's save button (disabled while
// saving) and the button at the bottom of the form (a spinner while saving).
class SaveControls : public QObject {
    Q_OBJECT
public:
    SaveControls(toolkit::Screen *screen, const QString &buttonLabel, std::function<void()> onSave);
    QWidget *bottom() const { return bottom_; }
    QToolButton *appBarButton() const { return appBar_; }
    QPushButton *button() const { return button_; }
    void setSaving(bool saving);

private:
    QToolButton *appBar_;
    QWidget *bottom_;
    QPushButton *button_;
    QWidget *spinner_;
};

}  // namespace korvane
