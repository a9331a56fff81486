#pragma once
// The teacher's own lesson plans, live, newest first: one card per plan that
// opens it in the editor, a delete after a confirmation, and an add button.

#include "cloud/firestore.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace korvane::toolkit {
class LiveList;
}

namespace korvane {

struct Lesson;

// The plans as one painted list (it may hold hundreds; no widget per plan):
// per plan a card with the avatar, the title in bold, the unit ("No unit
// specified" without one) and the red delete icon at the end, or, for a
// document that does not convert, "Error: " and why. Long texts end in an
// ellipsis and show whole in the tooltip.
class LessonPlanList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString title;
        QString unit;   // as shown
        QString error;  // not empty: the document did not convert
    };
    explicit LessonPlanList(QList<Row> rows, QWidget *parent = nullptr);

    const QList<Row> &rows() const { return rows_; }
    QRect rowRect(int index) const;
    QRect deleteRect(int index) const;
    static QString deleteToolTip();
    int rowAt(const QPoint &point) const;
    QSize sizeHint() const override;

signals:
    void openRequested(int index);
    void deleteRequested(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textRect(int index) const;
    QList<Row> rows_;
    int pressed_ = -1;
    int hoveredDelete_ = -1;
};

class MyLessonPlansPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit MyLessonPlansPage(QWidget *parent = nullptr);

    // The list shown now (null while a text or the spinner shows).
    LessonPlanList *list() const;
    // The plans' titles as shown, in order ("Error: ..." for one that did not convert).
    QStringList shownTitles() const;
    // The centred text shown in place of the list ("" when the list shows).
    QString message() const;
    bool waiting() const;

    void deletePlan(const QString &id);

signals:
    // Each time the body was rebuilt from an answer of the live query.
    void shown();

private:
    void setupStream();
    QWidget *buildPlans(const QList<cloud::DocumentSnapshot> &docs);
    void openEditor(std::optional<Lesson> plan);
    QList<Lesson> plans_;  // of the rows, by index; a row that did not convert has an empty one
    QCoro::Task<> deletePlanTask(QString id);

    std::optional<QString> uid_;
    toolkit::LiveList *list_ = nullptr;
};

}  // namespace korvane
