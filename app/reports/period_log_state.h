#pragma once
// The period log's state without widgets: the seven inputs, what the load
// finds about the period (slot time, lesson, competency, plan, term, the saved
// entry), the save into the day's daily_logs document and the print.

#include "main/records/calendar_records.h"
#include "main/records/plan_records.h"
#include "main/records/timetable_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <optional>

namespace korvane {

// What the opener hands in; fixed for the screen's life.
struct PeriodLogInputs {
    QDateTime date;  // only its own calendar date counts (a UTC value gives its UTC date)
    QString periodNumber;
    std::optional<DisplayLesson> displayLesson;
    std::optional<TimetableEntry> timetableEntry;
    std::optional<QString> termPlanId;
    std::optional<QString> timetableId;
    std::optional<UserProfile> userProfile;
};

// The status and the six texts of the form, as typed.
struct PeriodLogForm {
    QString status = QStringLiteral("incomplete");
    QString teacherActivities;
    QString studentActivities;
    QString summary;
    QString notes;
    QString assignment;
    QString observerNotes;
    bool operator==(const PeriodLogForm &) const = default;
};

class PeriodLogState : public QObject {
    Q_OBJECT
public:
    PeriodLogState(PeriodLogInputs inputs, std::optional<QString> uid, QObject *parent = nullptr);

    // Loads everything again; the form is filled from the saved entry when there is one.
    QCoro::Task<> loadAllDetails();
    // Writes the form as this period's entry; true when it was stored.
    QCoro::Task<bool> saveLog(PeriodLogForm form);
    // Prints the form as it stands; nothing is saved.
    QCoro::Task<> printLog(PeriodLogForm form);
    // Ends every running task's effect (the screen closed).
    void close() { open_ = false; }

    const PeriodLogInputs &inputs() const { return in_; }
    const std::optional<QString> &uid() const { return uid_; }
    bool loading() const { return loading_; }
    bool printing() const { return printing_; }
    // Off until the day's saved entry has been read, so a save never
    // overwrites an entry the screen could not show.
    bool canSave() const { return !loading_ && savedEntryRead_; }
    void setLoading(bool on);

    const QString &timeText() const { return timeText_; }
    const QString &competencyText() const { return competencyText_; }
    const QString &competencyLevelText() const { return competencyLevelText_; }
    const std::optional<ZideveviTermPlan> &termPlan() const { return termPlan_; }
    const std::optional<ZideveviSubject> &subject() const { return subject_; }
    const std::optional<ZideveviGrade> &grade() const { return grade_; }
    const std::optional<SchoolTerm> &schoolTerm() const { return schoolTerm_; }
    const std::optional<Lesson> &loadedLesson() const { return lesson_; }
    const std::optional<Timetable> &timetable() const { return timetable_; }

    // The loaded lesson, else the handed-in one.
    std::optional<Lesson> periodLesson() const;
    // The loaded subject's or grade's name, else the cell's; none without either.
    std::optional<QString> subjectName() const;
    std::optional<QString> gradeName() const;
    // The timetable's period length in minutes.
    std::optional<qint64> periodLength() const;
    QString dayKey() const;
    // The master plan's name, else the school term's, else "N/A".
    QString termText() const;
    // "Log_<day key>_P<n>.pdf"
    QString printName() const;

    // The entry a save writes: trimmed texts and the lesson keys of the handed-in part.
    DailyLogEntry entryForSave(const PeriodLogForm &form) const;
    // The entry a print shows: the same without the part key.
    DailyLogEntry entryForPrint(const PeriodLogForm &form) const;

signals:
    void changed();
    // The saved entry of this period, read by a load.
    void formLoaded(const korvane::PeriodLogForm &form);
    void message(const QString &text);

private:
    bool alive() const { return open_; }
    QCoro::Task<> loadDetails();   // timetable, lesson, competency, plan, term
    QCoro::Task<> loadSavedEntry();
    void log(const QString &line) const;
    void failed(std::exception_ptr error);

    PeriodLogInputs in_;
    std::optional<QString> uid_;
    bool open_ = true;
    bool loading_ = true;
    bool printing_ = false;
    bool savedEntryRead_ = false;

    QString timeText_ = QStringLiteral("Time N/A");
    QString competencyText_;
    QString competencyLevelText_;
    std::optional<ZideveviTermPlan> termPlan_;
    std::optional<ZideveviSubject> subject_;
    std::optional<ZideveviGrade> grade_;
    std::optional<SchoolTerm> schoolTerm_;
    std::optional<Lesson> lesson_;
    std::optional<Timetable> timetable_;
};

// The slot-time preference's text read as a JSON object of texts; throws when it is not one.
QMap<QString, QString> slotTimesFromPreference(const QString &json);
// True when the term's name, lower-cased and without blanks, lies inside the plan's name so written.
bool termNameMatchesPlan(const QString &termName, const QString &planName);
// The parent competency's id: the level id without its last "_" piece; none without "_".
std::optional<QString> parentCompetencyId(const QString &competencyLevelId);

}  // namespace korvane
