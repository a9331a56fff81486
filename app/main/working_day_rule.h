#pragma once
// Which dates of a year are school working days. Every day is handled as a day
// number (days since 1970-01-01), the same thing as its day key, the instant
// 00:00 UTC of that date, so no time zone enters a comparison.

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvane {

using DayNumber = qint32;

inline constexpr qint64 kMsPerDay = 86'400'000;

// The date's day number.
constexpr DayNumber dayNumberOf(int year, int month, int day)
{
    // Days from civil (proleptic Gregorian), after H. Hinnant.
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
DayNumber dayNumberOf(const QDate &date);
// The calendar date of a date-time as it reads in its own zone (a local date-time
// gives its local date, a day key its own date).
DayNumber dayNumberOf(const QDateTime &dateTime);
QDate dateOf(DayNumber day);
// 00:00 UTC of the day.
QDateTime dayKeyOf(DayNumber day);
// Monday = 1 to Sunday = 7.
constexpr int weekdayOf(DayNumber day)
{
    // 1970-01-01 was a Thursday.
    const int r = (day + 3) % 7;
    return (r < 0 ? r + 7 : r) + 1;
}
inline DayNumber firstDayOfYear(int year) { return dayNumberOf(year, 1, 1); }
inline DayNumber lastDayOfYear(int year) { return dayNumberOf(year, 12, 31); }

// An inclusive range of days.
struct DayRange {
    DayNumber first = 0;
    DayNumber last = -1;
    bool holds(DayNumber day) const { return first <= day && day <= last; }
    bool operator==(const DayRange &) const = default;
};

// The weekdays on which school is held, in the order they were given.
class WorkingWeekdays {
public:
    WorkingWeekdays() = default;
    WorkingWeekdays(std::initializer_list<int> weekdays);

    static WorkingWeekdays mondayToFriday() { return {1, 2, 3, 4, 5}; }
    // The school-day names of a timetable ("Monday" .. "Sunday", exact case);
    // other names are dropped, a repeated one counts once. May be empty.
    static WorkingWeekdays fromSchoolDays(const QStringList &schoolDays);

    void add(int weekday);
    bool contains(int weekday) const { return weekday >= 1 && weekday <= 7 && (mask_ >> weekday) & 1; }
    bool isEmpty() const { return order_.isEmpty(); }
    const QList<int> &inOrder() const { return order_; }
    // "{1, 2, 3}"
    QString toString() const;
    bool operator==(const WorkingWeekdays &o) const { return order_ == o.order_; }

private:
    QList<int> order_;
    quint8 mask_ = 0;
};

// "Monday" .. "Sunday" to 1 .. 7; 0 for any other text.
int weekdayNumberOfName(const QString &name);

// A term with its mid-term breaks, as the days its dates fall on.
struct TermDays {
    QString name;
    DayRange days;
    QList<DayRange> breaks;
    bool operator==(const TermDays &) const = default;
};

// A named span of days: a vacation (with its name) or a leave (with its type).
struct NamedSpan {
    DayRange days;
    QString name;
    bool operator==(const NamedSpan &) const = default;
};

// What the rule looks at.
struct WorkingDayInputs {
    int year = 0;
    WorkingWeekdays weekdays = WorkingWeekdays::mondayToFriday();
    // In the order read; empty without a calendar.
    QList<TermDays> terms;
    QHash<DayNumber, QString> userHolidays;
    QHash<DayNumber, QString> publicHolidays;
    QList<NamedSpan> vacations;
};

// The first term, in list order, whose days hold the day; null when none does.
const TermDays *termOfDay(const QList<TermDays> &terms, DayNumber day);
bool inBreak(const TermDays &term, DayNumber day);
bool inAnySpan(const QList<NamedSpan> &spans, DayNumber day);

// Whether one day is a working day.
bool isWorkingDay(const WorkingDayInputs &inputs, DayNumber day);

// The working days from 1 January to 31 December of the year, ascending.
std::vector<DayNumber> workingDays(const WorkingDayInputs &inputs);

}  // namespace korvane
