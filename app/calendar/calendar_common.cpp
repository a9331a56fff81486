#include "calendar/calendar_common.h"

#include "cloud/auth.h"
#include "main/records/keys.h"
#include "dates.h"

namespace korvane {

std::optional<QString> signedInUid()
{
    const auto user = cloud::Auth::instance().currentUser();
    if (!user || user->uid.isEmpty())
        return std::nullopt;
    return user->uid;
}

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
