#pragma once
// A teacher's own activity sets: the editor of a new set with its activity
// dialog, and the saved sets, live, with a sheet for one set. Both share the
// activity types with their labels, icons and colours.

#include "main/records/plan_records.h"
#include "scheduling/activity_set_list.h"
#include "scheduling/custom_activity_set.h"
#include "toolkit/icons.h"
#include "toolkit/modal.h"
#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace korvane::toolkit {
class DropDown;
class FieldBox;
class LiveList;
class Spinner;
class TextField;
}  // namespace korvane::toolkit

namespace korvane::scheduling {

// ---- Activity types ----

struct ActivityType {
    QString key;
    QString label;
    toolkit::Icon icon;
    QColor color;
};

// "individual", "group", "creative", "discussion", "assessment", in this order.
const QList<ActivityType> &activityTypes();
// The type of the key; a key outside the table reads as "individual".
const ActivityType &activityType(const QString &key);
QString typeLabel(const QString &key);
QIcon typeIcon(const QString &key, const QColor &color, int size = 24);
QColor actColor(const QString &key);

// ---- Activity dialog ----

class ActivityDialog : public toolkit::Dialog {
    Q_OBJECT
public:
    // `editing` fills the fields; a new activity starts with `defaultType` and 10 minutes.
    ActivityDialog(std::optional<CustomActivity> editing, const QString &defaultType, QWidget *parent = nullptr);

    toolkit::TextField *nameField() const { return name_; }
    QPlainTextEdit *descriptionEdit() const { return description_; }
    toolkit::TextField *minutesField() const { return minutes_; }
    toolkit::TextField *materialsField() const { return materials_; }
    QString selectedType() const { return type_; }
    void selectType(const QString &key);
    const QList<QPushButton *> &typeChips() const { return chips_; }
    QPushButton *confirmButton() const { return confirm_; }
    // The confirm button: closes with the activity, or keeps the dialog open
    // with a message when the name is blank.
    void confirm();

private:
    toolkit::TextField *name_;
    QPlainTextEdit *description_;
    toolkit::TextField *minutes_;
    toolkit::TextField *materials_;
    QList<QPushButton *> chips_;
    QPushButton *confirm_;
    QString type_;
};

// ---- Editor ----

// The activities as cards, one under the other. A card is dragged by its
// handle and dropped into a gap between cards; its edit and delete buttons
// ask for the card's position.
class ActivityCardList : public QWidget {
    Q_OBJECT
public:
    explicit ActivityCardList(QWidget *parent = nullptr);

    void setActivities(const QList<CustomActivity> &activities);
    int count() const { return int(cards_.size()); }
    QWidget *card(int index) const { return cards_.value(index); }
    QWidget *handle(int index) const;
    // The gap (0 to count) nearest to the height y in this widget.
    int gapAt(int y) const;
    // The gap a running drag would drop into; -1 when none runs.
    int dropGap() const { return dragging_ ? gap_ : -1; }

signals:
    // From the card's position to the gap, counted before it is taken out.
    void reorderRequested(int from, int to);
    void editRequested(int index);
    void deleteRequested(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeCard(const CustomActivity &activity, int index);
    // While a drag holds the pointer near the top or bottom of the scrolled
    // page, the page scrolls on and the gap follows the pointer.
    void followPointer(const QPoint &global);
    void scrollStep();
    QVBoxLayout *column_;
    QTimer *edgeScroll_;
    QPoint pointer_;
    QList<QWidget *> cards_;
    QList<QWidget *> handles_;
    int from_ = -1;
    int gap_ = -1;
    bool dragging_ = false;
};

class CreateCustomActivityPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit CreateCustomActivityPage(QWidget *parent = nullptr);

    toolkit::TextField *titleField() const { return title_; }
    toolkit::DropDown *gradeDropDown() const { return grade_; }
    toolkit::FieldBox *gradeField() const { return gradeField_; }
    toolkit::TextField *subjectField() const { return subject_; }
    toolkit::TextField *classSizeField() const { return classSize_; }
    const QList<QPushButton *> &defaultTypeChips() const { return defaultChips_; }
    QString defaultType() const { return defaultType_; }
    const QList<CustomActivity> &activities() const { return activities_; }
    ActivityCardList *cardList() const { return cards_; }
    QWidget *emptyBox() const { return empty_; }
    QLabel *totalBadge() const { return total_; }
    QPushButton *addActivityButton() const { return addActivity_; }
    QPushButton *appBarSaveButton() const { return appBarSave_; }
    QToolButton *floatingSaveButton() const { return fab_; }
    bool saving() const { return saving_; }

    // Validates and saves, once per press; closes with true when stored.
    void save();
    // Opens the activity dialog for a new activity (none) or the one at the position.
    void showActivityDialog(std::optional<int> editIndex = std::nullopt);
    // What a drag of a card from `from` to the gap `to` does.
    void reorder(int from, int to);
    void removeActivity(int index);

private:
    QCoro::Task<> saveSet();
    QCoro::Task<> editActivity(std::optional<int> editIndex);
    bool validate();
    void setDefaultType(const QString &key);
    void setSaving(bool saving);
    void refreshActivities();

    toolkit::TextField *title_ = nullptr;
    toolkit::DropDown *grade_ = nullptr;
    toolkit::FieldBox *gradeField_ = nullptr;
    toolkit::TextField *subject_ = nullptr;
    toolkit::TextField *classSize_ = nullptr;
    QList<QPushButton *> defaultChips_;
    QLabel *total_ = nullptr;
    ActivityCardList *cards_ = nullptr;
    QWidget *empty_ = nullptr;
    QPushButton *addActivity_ = nullptr;
    QStackedWidget *appBarStack_ = nullptr;
    QPushButton *appBarSave_ = nullptr;
    QToolButton *fab_ = nullptr;
    toolkit::Spinner *fabSpinner_ = nullptr;

    QString defaultType_ = kIndividualType;
    QList<CustomActivity> activities_;
    bool saving_ = false;
};

// ---- Saved sets ----

class SavedCustomActivitiesPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit SavedCustomActivitiesPage(QWidget *parent = nullptr);

    // Whether the first result of the live query is still awaited.
    bool waiting() const;
    const QList<StoredActivitySet> &sets() const;
    // The cards; null while the list shows none.
    ActivitySetList *list() const { return list_; }
    QToolButton *newButton() const { return new_; }

    // Pushes the editor; a stored set is confirmed once it closes.
    void openEditor();
    void confirmDelete(const StoredActivitySet &set);
    void showDetail(const StoredActivitySet &set);

signals:
    // The list was rebuilt from a result of the live query.
    void updated();

private:
    QWidget *build(const QList<cloud::DocumentSnapshot> &docs);
    QWidget *emptyView();

    toolkit::LiveList *live_ = nullptr;
    QPointer<ActivitySetList> list_;
    QToolButton *new_ = nullptr;
};

// The sheet of one saved set: its title and class, then its activities numbered
// (or the error in their place when they cannot be read).
class ActivitySetSheet : public toolkit::BottomSheet {
    Q_OBJECT
public:
    explicit ActivitySetSheet(const StoredActivitySet &set, QWidget *parent = nullptr);
};

}  // namespace korvane::scheduling
