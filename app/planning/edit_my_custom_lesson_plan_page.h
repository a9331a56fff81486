#pragma once
// The editor of the teacher's own lesson plans (users/{uid}/my_lesson_plans):
// seventeen fields checked on save, an add or an update, and an AI action
// whose answers also stay on the screen as suggestions to go back to.

#include "main/records/timetable_records.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QMap>
#include <QStringList>

#include <optional>

class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace korvane {

namespace toolkit {
class FieldBox;
}

class EditMyCustomLessonPlanPage : public toolkit::Screen {
    Q_OBJECT
public:
    // A stored plan to edit, or a new plan prefilled from `initialData` (plan
    // keys to texts; read only without `existingPlan`), or an empty new plan.
    explicit EditMyCustomLessonPlanPage(std::optional<Lesson> existingPlan = std::nullopt,
                                        std::optional<QMap<QString, QString>> initialData = std::nullopt,
                                        QWidget *parent = nullptr);

    // The message for a field's text, empty when it passes: the required check
    // first, then a whole number of at least 1 (blanks around allowed).
    static QString validationMessage(const QString &text, bool required, bool numeric);
    // The nineteen keys a save writes.
    static veyra::ValueMap planDocument(const QMap<QString, QString> &fields);

    QString fieldText(const QString &key) const;
    void setFieldText(const QString &key, const QString &text);
    toolkit::FieldBox *fieldBox(const QString &key) const { return boxes_.value(key); }
    bool isBusy() const { return busy_; }
    QToolButton *aiAction() const { return aiAction_; }
    QToolButton *saveAction() const { return saveAction_; }
    // The AI's answers on this screen, newest first.
    const QList<QMap<QString, QString>> &suggestions() const { return suggestions_; }
    // The "මෙය පාවිච්චි කරන්න" buttons, in the order of the cards.
    QList<QPushButton *> suggestionButtons() const;

    void save();
    void generateWithAi();
    // Fills every field from a suggestion (absent keys empty, requiredPeriods "1").
    void useSuggestion(const QMap<QString, QString> &suggestion);

private:
    QCoro::Task<> saveLessonPlan();
    QCoro::Task<> generateAiLessonPlan();
    QWidget *buildForm();
    bool validate();
    void setBusy(bool busy);
    void rebuildSuggestions();

    std::optional<Lesson> existing_;
    std::optional<QString> uid_;
    bool busy_ = false;
    QMap<QString, QWidget *> editors_;
    QMap<QString, toolkit::FieldBox *> boxes_;
    QList<QMap<QString, QString>> suggestions_;
    QStackedWidget *stack_ = nullptr;
    QWidget *suggestionArea_ = nullptr;
    QVBoxLayout *suggestionColumn_ = nullptr;
    QToolButton *aiAction_ = nullptr;
    QToolButton *saveAction_ = nullptr;
};

}  // namespace korvane
