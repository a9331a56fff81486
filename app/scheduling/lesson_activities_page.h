#pragma once
// Student activities for one lesson: the type chips, the AI request, the
// cards with their total against the period, the edit dialog and the save of
// the set. Opened by the period log with the seven inputs.

#include "scheduling/lesson_activities_state.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

#include <QFrame>
#include <QList>
#include <QSet>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace korvane::toolkit {
class Spinner;
class TextArea;
class TextField;
}  // namespace korvane::toolkit

namespace korvane::scheduling {

// The edit dialog of one activity: closes with the new map (std::any of
// veyra::ValueMap) on "Update", with nothing on "Cancel".
class ActivityEditDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    explicit ActivityEditDialog(const veyra::ValueMap &activity, QWidget *parent = nullptr);
    toolkit::TextField *nameField() const { return name_; }
    toolkit::TextArea *descriptionField() const { return description_; }
    toolkit::TextField *durationField() const { return duration_; }
    toolkit::TextField *materialsField() const { return materials_; }
    QPushButton *updateButton() const { return update_; }

private:
    veyra::ValueMap original_;
    toolkit::TextField *name_;
    toolkit::TextArea *description_;
    toolkit::TextField *duration_;
    toolkit::TextField *materials_;
    QPushButton *update_;
};

// One activity's card; a tap shows or hides the description and materials.
class ActivityCard : public QFrame {
    Q_OBJECT
public:
    ActivityCard(const veyra::ValueMap &activity, int index, bool expanded, QWidget *parent = nullptr);
    bool expanded() const;
    void setExpanded(bool expanded);
    QToolButton *editButton() const { return edit_; }
    QToolButton *removeButton() const { return remove_; }

signals:
    void toggled(bool expanded);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *details_;
    QToolButton *edit_;
    QToolButton *remove_;
};

class LessonActivitiesPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit LessonActivitiesPage(LessonActivitiesInputs inputs, QWidget *parent = nullptr);

    LessonActivitiesState *state() const { return state_; }
    QPushButton *generateButton() const { return generate_; }
    QString generateText() const;
    QToolButton *saveAction() const { return save_; }
    QToolButton *customActivityAction() const { return custom_; }
    QList<QPushButton *> typeChips() const { return chips_; }
    // The cards in list order, and the total badge (null without activities).
    QList<ActivityCard *> cards() const;
    QLabel *totalBadge() const;

private:
    QPushButton *buildTypeChip(const QString &value, const QString &label);
    void refresh();
    void rebuildList();
    void editActivity(int index);
    void removeActivity(int index);
    void openCustomActivityEditor();

    LessonActivitiesState *state_;
    QToolButton *custom_ = nullptr;
    QToolButton *save_ = nullptr;
    toolkit::Spinner *savingSpinner_ = nullptr;
    QList<QPushButton *> chips_;
    QPushButton *generate_ = nullptr;
    QLabel *generateIcon_ = nullptr;
    toolkit::Spinner *generateSpinner_ = nullptr;
    QLabel *generateText_ = nullptr;
    QVBoxLayout *listColumn_ = nullptr;
    QWidget *list_ = nullptr;
    QSet<int> expanded_;
    bool hintShown_ = false;
};

}  // namespace korvane::scheduling
