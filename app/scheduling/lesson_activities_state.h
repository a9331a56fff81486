#pragma once
// The lesson activities screen without its widgets: the seven inputs, the
// activity maps as the function returned them, the load of the saved set, the
// request, the save and the local edits. The page shows what this holds.

#include "veyra/value.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace korvane::scheduling {

struct LessonActivitiesInputs {
    QString lessonTitle;  // the three texts are the key of the saved set
    QString subjectName;
    QString gradeName;
    std::optional<QString> competency;
    std::optional<QString> learningOutcomes;
    std::optional<QString> teachingTechniques;
    qint64 periodDuration = 0;
};

// ---- Reading one activity map. Values of other types than expected never fail. ----

// `duration` when it is a whole number (an integer, or a double without a
// fraction); none when missing or of another kind ("10", 12.5, a list).
std::optional<qint64> activityDuration(const veyra::ValueMap &activity);
// The duration a card and the edit dialog show: 5 when it is not a whole number.
qint64 shownDuration(const veyra::ValueMap &activity);
// The sum of the whole durations; the others count 0.
qint64 activitiesTotal(const QList<veyra::ValueMap> &activities);
// A text key as shown: a text as it is, missing or null as empty, any other
// value by its text form.
QString activityText(const veyra::ValueMap &activity, const QString &key);
// The `name`, or "ක්රියාකාරකම " and the 1-based position when there is none.
QString activityTitle(const veyra::ValueMap &activity, int index);
// The type key the card follows: one of the five types, else "individual".
QString activityTypeKey(const veyra::ValueMap &activity);
// The card's label of a type key ("තනි" for an unknown one).
QString activityTypeLabel(const QString &typeKey);
// What the edit dialog's "Update" makes: exactly the five keys; the texts as
// typed, the duration read as a whole number (5 when it is not one) and the
// activity's type (a text), "individual" when it has none.
veyra::ValueMap editedActivity(const veyra::ValueMap &original, const QString &name, const QString &description,
                               const QString &durationText, const QString &materials);

// The request values the chips choose from, in chip order.
const QStringList &requestActivityTypes();

class LessonActivitiesState : public QObject {
    Q_OBJECT
public:
    LessonActivitiesState(LessonActivitiesInputs inputs, std::optional<QString> uid, QObject *parent = nullptr);

    // The saved set of the three inputs, when there is one; failures only logged.
    QCoro::Task<> load();
    // Asks the function for activities of the chosen type; they replace the list.
    QCoro::Task<> generate();
    // Replaces the saved set of the three inputs by the list, in one write batch.
    QCoro::Task<> save();
    // Local changes until the next save.
    void replaceActivity(int index, const veyra::ValueMap &activity);
    void removeActivity(int index);
    void setActivityType(const QString &type);
    // Ends every running operation's effect (the screen closed).
    void close() { open_ = false; }
    bool isOpen() const { return open_; }

    const LessonActivitiesInputs &inputs() const { return inputs_; }
    const std::optional<QString> &uid() const { return uid_; }
    bool generating() const { return generating_; }
    bool saving() const { return saving_; }
    const QString &activityType() const { return activityType_; }
    const QList<veyra::ValueMap> &activities() const { return activities_; }
    const QList<veyra::ValueMap> &savedActivities() const { return saved_; }
    qint64 total() const { return activitiesTotal(activities_); }
    bool overPeriod() const { return total() > inputs_.periodDuration; }

    // Tests shorten the function's time limit.
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

signals:
    // Flags or lists changed.
    void changed();
    // The activity list itself changed (replaced, edited or shortened).
    void activitiesChanged();
    // A message bar text.
    void message(const QString &text);

private:
    LessonActivitiesInputs inputs_;
    std::optional<QString> uid_;
    bool open_ = true;
    bool generating_ = false;
    bool saving_ = false;
    QString activityType_ = QStringLiteral("all");
    QList<veyra::ValueMap> activities_;
    QList<veyra::ValueMap> saved_;
    std::chrono::milliseconds timeout_;
};

}  // namespace korvane::scheduling
