#pragma once
// Every lesson part that the teacher's schedules place today or later, in
// date order. The period logs are not read: every row is "unlogged".

#include "main/records/plan_records.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace korvane::scheduling {

class FutureLessonsState {
public:
    using Clock = std::function<QDateTime()>;
    explicit FutureLessonsState(std::optional<QString> uid, Clock now = &QDateTime::currentDateTime);

    // Reads everything again. Throws on a failed read; the rows gathered
    // before it stay, in the order gathered.
    QCoro::Task<> load();

    const QList<CombinedLessonEntry> &entries() const { return entries_; }

private:
    std::optional<QString> uid_;
    Clock now_;
    QList<CombinedLessonEntry> entries_;
};

// True when the two fall on the same year, month and day.
bool isSameDay(const QDateTime &a, const QDateTime &b);

}  // namespace korvane::scheduling
