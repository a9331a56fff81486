#pragma once
// The term-plan editor: a plan's name, subject, grade, year and term with its
// ordered lessons, saved as a whole; a single lesson can move to the plan of
// the next term. And the dialog that adds or changes one lesson.

#include "main/records/plan_records.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

#include <QCoroTask>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korvane {

namespace toolkit {
class DropDown;
class TextField;
class FieldBox;
}  // namespace toolkit

class LessonListView;

class CreateEditUserPlanPage : public toolkit::Screen {
    Q_OBJECT
public:
    // Without a plan the editor creates a new one.
    explicit CreateEditUserPlanPage(std::optional<UserTermPlan> plan = std::nullopt, QWidget *parent = nullptr);

    toolkit::TextField *nameField() const { return name_; }
    toolkit::TextField *subjectField() const { return subject_; }
    toolkit::TextField *gradeField() const { return grade_; }
    toolkit::TextField *yearField() const { return year_; }
    toolkit::DropDown *termChooser() const { return term_; }
    QToolButton *saveButton() const { return save_; }
    LessonListView *lessonList() const { return list_; }
    const QList<UserLesson> &lessons() const { return lessons_; }
    int term() const { return termValue_; }
    bool busy() const { return busy_; }

    QCoro::Task<> savePlan();
    // index: the row to replace; none appends a new lesson.
    QCoro::Task<> editLesson(std::optional<int> index);
    QCoro::Task<> moveLessonToNextTerm(int index);
    void deleteLesson(int index);
    // A row dragged from `from` and dropped before the row at `to`.
    void reorderLessons(int from, int to);

private:
    bool validate();
    void setBusy(bool busy);
    void refreshLessons();

    std::optional<QString> uid_;
    std::optional<UserTermPlan> plan_;
    QList<UserLesson> lessons_;
    int termValue_ = 1;
    bool busy_ = false;

    QStackedWidget *stack_ = nullptr;
    toolkit::TextField *name_ = nullptr;
    toolkit::TextField *subject_ = nullptr;
    toolkit::TextField *grade_ = nullptr;
    toolkit::TextField *year_ = nullptr;
    toolkit::DropDown *term_ = nullptr;
    QLabel *lessonsHeading_ = nullptr;
    LessonListView *list_ = nullptr;
    QToolButton *save_ = nullptr;
};

// The rows of the editor's lessons, told apart by position. A row's handle
// drags it; dropping reports the row and the position it was dropped before.
class LessonListView : public QWidget {
    Q_OBJECT
public:
    explicit LessonListView(QWidget *parent = nullptr);
    // moveTerm: the next term of the move buttons; none hides them.
    void setLessons(const QList<UserLesson> &lessons, std::optional<int> moveTerm);
    int rowCount() const { return int(rows_.size()); }
    QWidget *row(int index) const { return rows_.value(index); }
    QWidget *handle(int index) const { return handles_.value(index); }
    // The drop position for a point in this widget's coordinates: before the
    // row whose upper half holds it, else after it.
    int dropPosition(int y) const;

signals:
    void editRequested(int index);
    void deleteRequested(int index);
    void moveRequested(int index);
    void reorderRequested(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVBoxLayout *column_;
    QList<QWidget *> rows_;
    QList<QWidget *> handles_;
    QWidget *empty_ = nullptr;
    QWidget *indicator_ = nullptr;
    int dragging_ = -1;
};

class LessonEditDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    // Closes with the finished UserLesson; cancelling closes with none.
    explicit LessonEditDialog(std::optional<UserLesson> lesson = std::nullopt, QWidget *parent = nullptr);

    toolkit::TextField *titleField() const { return title_; }
    QPlainTextEdit *descriptionInput() const { return description_; }
    toolkit::FieldBox *descriptionField() const { return descriptionBox_; }
    toolkit::TextField *periodsField() const { return periods_; }
    void handleSave();

private:
    std::optional<UserLesson> lesson_;
    toolkit::TextField *title_;
    QPlainTextEdit *description_;
    toolkit::FieldBox *descriptionBox_;
    toolkit::TextField *periods_;
};

// Shows the dialog; the finished lesson, or none when cancelled or dismissed.
QCoro::Task<std::optional<UserLesson>> editLessonInDialog(QWidget *context, std::optional<UserLesson> lesson);

}  // namespace korvane
