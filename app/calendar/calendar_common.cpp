#include "calendar/calendar_common.h"

#include "main/records/keys.h"
#include "dates.h"

namespace korvane {

QDateTime yearStartUtc(int year)
{
    return utcDate(QDate(year, 1, 1));
}

cloud::Value yearStartTimestamp(int year)
{
    return cloud::Timestamp::fromDateTime(yearStartUtc(year)).toValue();
}

cloud::Value utcDateTimestamp(const QDate &date)
{
    return cloud::Timestamp::fromDateTime(utcDate(date)).toValue();
}

QString formatDate(const QDateTime &dateTime, const QString &pattern)
{
    return dates::format(dateTime, pattern);
}

}  // namespace korvane
