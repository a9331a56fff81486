#pragma once
// The teacher's own version of one lesson's plan, kept in
// users/{uid}/user_lesson_edits/{lesson id} without touching the catalogue:
// the period's context read-only, the fourteen plan fields, a save, and a
// fill by the AI lesson-plan function. Closes with true after a save.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QMap>
#include <QStringList>

class QStackedWidget;
class QToolButton;

namespace korvane {

namespace toolkit {
class TextArea;
}

// What the period log hands in.
struct LessonPlanEditorInputs {
    Lesson lesson;                // its id names the edit document; its title is the screen's
    QString subjectName;          // "N/A" from the period log when none
    QString gradeName;            // likewise
    QString competencyText;       // may be empty
    QString competencyLevelText;  // may be empty
    qint64 periodDuration = 0;    // minutes; 0 without a timetable
    QString dateText;             // already formatted
    QString subjectId;            // catalogue ids, empty when none
    QString gradeId;
    QString syllabusId;
};

class EditLessonPlanPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit EditLessonPlanPage(LessonPlanEditorInputs inputs, QWidget *parent = nullptr);

    // The fourteen plan keys: planning::catalogueEditorKeys().
    static const QStringList &fieldKeys();
    // The eighteen keys a save writes: the lesson's title, description,
    // required periods and competency level id, and each field trimmed.
    static veyra::ValueMap editDocument(const Lesson &lesson, const QMap<QString, QString> &fields);

    toolkit::TextArea *field(const QString &key) const { return fields_.value(key); }
    QMap<QString, QString> fieldTexts() const;
    bool isLoading() const { return loading_; }
    bool isBusy() const { return busy_; }
    // The app bar's actions (null while they are not shown).
    QToolButton *aiAction() const { return aiAction_; }
    QToolButton *saveAction() const { return saveAction_; }
    QWidget *busySpinner() const { return busySpinner_; }

    void save();
    void generateWithAi();

private:
    QCoro::Task<> loadLessonData();
    QCoro::Task<> saveLessonPlan();
    QCoro::Task<> generateWithAiTask();
    QWidget *buildForm();
    void addTextField(QWidget *form, const QString &key, const QString &label, const QString &hint, int minLines);
    void setLoading(bool loading);
    void setBusy(bool busy);
    void refreshActions();

    LessonPlanEditorInputs in_;
    bool loading_ = true;
    bool busy_ = false;
    QMap<QString, toolkit::TextArea *> fields_;
    QStackedWidget *stack_ = nullptr;
    QToolButton *aiAction_ = nullptr;
    QToolButton *saveAction_ = nullptr;
    QWidget *busySpinner_ = nullptr;
};

}  // namespace korvane
