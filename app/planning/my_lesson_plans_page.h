#pragma once
// The teacher's own lesson plans, live, newest first: one card per plan that
// opens it in the editor, a delete after a confirmation, and an add button.

#include "cloud/firestore.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;
class QVBoxLayout;

namespace korvane {

struct Lesson;

// One plan's card, painted as one widget: the avatar, the title in bold, the
// unit ("No unit specified" without one) and the red delete button. Long
// texts end in an ellipsis and show whole in the tooltip.
class LessonPlanCard : public QWidget {
    Q_OBJECT
public:
    LessonPlanCard(const QString &title, const QString &unit, std::function<void()> onOpen,
                   std::function<void()> onDelete, QWidget *parent = nullptr);
    QString title() const { return title_; }
    QString unitText() const { return unit_; }
    QToolButton *deleteButton() const { return delete_; }
    QSize sizeHint() const override;
    // As a tap on the card.
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textRect() const;
    QString title_;
    QString unit_;
    std::function<void()> onOpen_;
    QToolButton *delete_;
};

class MyLessonPlansPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit MyLessonPlansPage(QWidget *parent = nullptr);

    // The cards shown now, in order.
    QList<LessonPlanCard *> cards() const;
    // The centred text shown in place of the list ("" when the list shows).
    QString message() const;
    bool waiting() const { return waiting_; }

    void deletePlan(const QString &id);

signals:
    // Each time the body was rebuilt from an answer of the live query.
    void shown();

private:
    void setupStream();
    void showText(const QString &text);
    void showPlans(const QList<cloud::DocumentSnapshot> &docs);
    void openEditor(std::optional<Lesson> plan);
    QCoro::Task<> deletePlanTask(QString id);
    void replaceBody(QWidget *content);

    std::optional<QString> uid_;
    std::optional<cloud::ListenerRegistration> plansStream_;
    QVBoxLayout *holder_ = nullptr;
    QWidget *content_ = nullptr;
    bool waiting_ = false;
};

}  // namespace korvane
