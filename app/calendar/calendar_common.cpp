/*
 * Holds the write path of the editors and their day handling. An editor wraps addOrUpdate in a
 * function and passes it to writeAndClose, which awaits it and settles what happens to the screen.
 */
#include "calendar/calendar_common.h"

#include "main/records/keys.h"
#include "services/dates.h"
#include "toolkit/guard.h"
#include "toolkit/message_bar.h"
#include "toolkit/navigator.h"

namespace korvane {

QCoro::Task<> addOrUpdate(cloud::CollectionReference collection, std::optional<QString> id, cloud::ValueMap data)
{
    if (id)
        co_await collection.doc(*id).update(data);
    else
        co_await collection.add(data);
}

QCoro::Task<bool> writeAndClose(toolkit::Screen *screen, std::function<QCoro::Task<>()> write, QString done,
                                QString failure)
{
    toolkit::Guard guard(screen);
    try {
        co_await write();
        if (!guard)
            co_return false;
        toolkit::showMessage(screen, done);
        // The last use of the screen, which must not be touched after its removal.
        screen->navigator()->remove(screen);
        co_return false;
    } catch (...) {
        if (guard)
            toolkit::showFailure(screen, failure, std::current_exception());
    }
    // Reached only after a failure; false if the screen went away during the write.
    co_return bool(guard);
}

void ChosenDays::pick(Side side, const QDate &day)
{
    if (side == Side::End) {
        end = day;
        return;
    }
    start = day;
    // An end equal to the new start stays, as a range of one day.
    if (end && *end < day)
        end.reset();
}

cloud::Value utcDateTimestamp(const QDate &date) { return cloud::Timestamp::fromDateTime(utcDate(date)).toValue(); }

QString formatDate(const QDateTime &dateTime, const QString &pattern) { return dates::format(dateTime, pattern); }

}  // namespace korvane
