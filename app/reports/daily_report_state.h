#pragma once
// The daily report's state without widgets: the shown day (00:00 UTC of its
// calendar date), the eleven-step load of that day, the day changes and the
// print. Only the latest load changes the state.

#include "main/records/plan_records.h"
#include "main/records/staff_community_records.h"
#include "main/records/timetable_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>

#include <functional>
#include <optional>

namespace korvane {

// Everything one load gathers about a day.
struct DailyReportDay {
    std::optional<Timetable> timetable;
    QList<int> periodNumbers;              // 1 to periodsPerDay
    QMap<QString, QString> slotTimes;      // period number text -> time text
    QMap<int, ScheduledPeriodInfo> parts;  // period number -> scheduled part
    QHash<QString, TimetableEntry> cells;  // weekday name "-" period number -> cell
    QMap<QString, DailyLogEntry> logs;     // period number text -> log
    QMap<QString, Lesson> catalogueLessons;
    std::optional<LeaveRecord> leave;
    QMap<QString, veyra::ValueMap> lessonPlans;       // period number text -> own lesson plan
    QMap<QString, veyra::ValueList> activities;       // period number text -> activity maps
};

class DailyReportState : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // `now` gives the current local date-time (the system clock when empty).
    DailyReportState(std::optional<QString> uid, std::optional<UserProfile> profile, std::optional<QDate> initialDate,
                     Clock now = {}, QObject *parent = nullptr);

    // Loads the shown day; a load started later makes this one's results count for nothing.
    QCoro::Task<> loadDataForSelectedDate();
    // Day changes: each sets the day and the loading flag together and loads
    // it. Forward stops at today; a picked day equal to the shown one does nothing.
    QCoro::Task<> previousDay();
    QCoro::Task<> nextDay();
    QCoro::Task<> showDay(QDate day);
    QCoro::Task<> printDailyReport();
    void close() { open_ = false; }

    // The current local date.
    QDate today() const;
    bool isToday(const QDate &date) const { return date == today(); }
    // The picker's range: 1 January five years back to now.
    QDate firstPickableDate() const;
    QDate lastPickableDate() const { return today(); }

    const std::optional<QString> &uid() const { return uid_; }
    const std::optional<UserProfile> &profile() const { return profile_; }
    const QDateTime &selectedDate() const { return selectedDate_; }
    QDate selectedDay() const { return selectedDate_.date(); }
    bool loading() const { return loading_; }
    // The latest load has run to its end (the loading flag may clear earlier,
    // on a day without schedules).
    bool loadFinished() const { return finished_ == generation_; }
    bool printing() const { return printing_; }
    bool canPrint() const { return day_.timetable && !loading_; }
    const DailyReportDay &day() const { return day_; }
    // English weekday name of the shown day.
    QString weekdayName() const;
    bool isSchoolDay() const;
    // "Daily_Report_<yyyy-MM-dd>.pdf"
    QString printName() const;

signals:
    void changed();
    void message(const QString &text);

private:
    bool alive(quint64 generation) const { return open_ && generation == generation_; }
    void setLoading(bool on);
    void log(const QString &line) const;
    QCoro::Task<> loadDay(quint64 generation);
    QCoro::Task<std::optional<Timetable>> findTimetable(quint64 generation);
    QCoro::Task<QMap<QString, QString>> findSlotTimes(QString timetableId);
    QCoro::Task<> matchPlansAndActivities(quint64 generation);
    QCoro::Task<std::optional<LeaveRecord>> findLeave();

    std::optional<QString> uid_;
    std::optional<UserProfile> profile_;
    Clock now_;
    QDateTime selectedDate_;
    bool open_ = true;
    bool loading_ = true;
    bool printing_ = false;
    quint64 generation_ = 0;
    quint64 finished_ = 0;
    DailyReportDay day_;
};

}  // namespace korvane
