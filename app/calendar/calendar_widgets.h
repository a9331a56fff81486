#pragma once
// Widgets the calendar editors share: drawn icons, list rows, centred texts,
// tappable date rows and the body of a live list.

#include "cloud/firestore.h"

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

enum class CalendarIcon {
    Add,
    Edit,
    Delete,
    CloudDownload,
    Save,
    Table,
    Event,
    EventNote,
    Trip,
    Exam,
    Prize,
    Concert,
    Meeting,
    Sports,
};
QIcon calendarIcon(CalendarIcon kind, const QColor &color);

inline const QColor kDeleteRed{0xF4, 0x43, 0x36};

// A round icon button with a tooltip.
QToolButton *iconButton(CalendarIcon kind, const QColor &color, const QString &tooltip, std::function<void()> onClick,
                        QWidget *parent = nullptr);
// The screen's floating button with a plus icon: a tooltip only, or a label.
QToolButton *addButton(const QString &tooltip, const QString &label = {});

// Takes the widget out of its parent at once and deletes it later.
void discardWidget(QWidget *widget);

QLabel *centredText(const QString &text, QWidget *parent = nullptr);
QWidget *centredSpinner(QWidget *parent = nullptr);
// A vertical scrolling column; its layout is returned in `column`.
QScrollArea *scrollColumn(QVBoxLayout *&column, QWidget *parent = nullptr);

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

// The body of a screen fed by a live query: a spinner until the first result,
// the error prefix and the error when the query fails, else the content that
// `build` makes of the documents (also for none).
class LiveList : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<QWidget *(const QList<cloud::DocumentSnapshot> &docs)>;
    explicit LiveList(QWidget *parent = nullptr);
    ~LiveList() override;

    void listen(const cloud::Query &query, const QString &errorPrefix, Build build);
    // A fixed content without a query (e.g. nobody signed in).
    void showFixed(QWidget *content);
    void stop();
    bool waiting() const { return waiting_; }

signals:
    void updated();

private:
    void show(QWidget *content);
    QVBoxLayout *layout_;
    QWidget *content_ = nullptr;
    std::optional<cloud::ListenerRegistration> registration_;
    bool waiting_ = false;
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
