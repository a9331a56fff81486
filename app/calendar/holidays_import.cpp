/*
 * Decides which public holidays a user still lacks and hands them on in batches. Each timestamp is
 * reduced to a day key, so two holidays count as the same when they fall on one date, whatever
 * their name or time of day. holidayDays() collects the keys already present, and importHolidays()
 * adds to that set as it goes. The writing itself is left to the commit callback.
 */
#include "calendar/holidays_import.h"

#include "main/records/keys.h"

#include <QDebug>
#include <QLoggingCategory>

namespace korvane {

using namespace Qt::StringLiterals;
using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;

namespace {

Q_LOGGING_CATEGORY(importLog, "korvane.calendar.holidayImport")

qint64 dayOf(const Value &date) { return utcDate(Timestamp::fromValue(date).toDateTime()).toMSecsSinceEpoch(); }

// For the log only. The key is midnight UTC, so it is formatted in UTC; local time could print
// another date.
QString keyText(qint64 day)
{
    return QDateTime::fromMSecsSinceEpoch(day, Qt::UTC).toString(u"yyyy-MM-dd HH:mm:ss.zzz'Z'"_s);
}

}  // namespace

QString publicHolidaysPath(int year) { return u"public_holidays/LK/years/%1/holidays"_s.arg(year); }

QSet<qint64> holidayDays(const QList<cloud::DocumentSnapshot> &docs)
{
    QSet<qint64> days;
    days.reserve(docs.size());
    for (const cloud::DocumentSnapshot &doc : docs) {
        const Value date = doc.data.value(u"date"_s);
        if (Timestamp::isTimestamp(date))
            days.insert(dayOf(date));
    }
    return days;
}

QCoro::Task<HolidayImportCount> importHolidays(QList<cloud::DocumentSnapshot> publicDocs, QSet<qint64> existing,
                                               QString uid, int year, CommitHolidays commit)
{
    HolidayImportCount count;
    QList<ValueMap> pending;
    pending.reserve(kHolidayImportBatchSize);
    for (const cloud::DocumentSnapshot &doc : publicDocs) {
        const Value name = doc.data.value(u"name"_s);
        const Value date = doc.data.value(u"date"_s);
        if (!name.isString() || !Timestamp::isTimestamp(date)) {
            qCDebug(importLog).noquote() << u"Skipping document "_s + doc.id + u": Missing name or date."_s;
            ++count.skipped;
            continue;
        }
        const qint64 day = dayOf(date);
        if (!existing.contains(day)) {
            pending.append(
                ValueMap{{u"name"_s, name}, {u"date"_s, date}, {u"userId"_s, Value(uid)}, {u"year"_s, Value(year)}});
            // Makes a second public document for the same day count as a duplicate. existing is
            // the coroutine's own copy, so the caller's set does not change.
            existing.insert(day);
            ++count.added;
            qCDebug(importLog).noquote() << u"Added "_s + name.toString() + u" ("_s + keyText(day) + u") to batch."_s;
        } else {
            ++count.skipped;
            qCDebug(importLog).noquote() << u"Skipped "_s + name.toString() + u" ("_s + keyText(day) +
                                                u") - already exists."_s;
        }
        if (pending.size() >= kHolidayImportBatchSize) {
            qCDebug(importLog).noquote() << u"Committing intermediate batch..."_s;
            // The exchange leaves pending as a new, empty list, which a plain move would not
            // promise; its capacity is gone, hence the second reserve. 250 new holidays give
            // commits of 100, 100 and 50, and 200 give two with no final one.
            co_await commit(std::exchange(pending, {}));
            pending.reserve(kHolidayImportBatchSize);
        }
    }
    if (!pending.isEmpty()) {
        qCDebug(importLog).noquote() << u"Committing final batch..."_s;
        co_await commit(std::exchange(pending, {}));
    }
    co_return count;
}

QString holidayImportMessage(const HolidayImportCount &count)
{
    if (count.added == 0)
        return u"නව නිවාඩු කිසිවක් ලබාගන්නා නොලැබුණි. "_s + QString::number(count.skipped) + u" ක් අත්හැර දමන ලදි."_s;
    return u"සාර්ථකවනව නිවාඩු  "_s + QString::number(count.added) + u" ලබාගන්නා ලදි. "_s + QString::number(count.skipped) +
           u" ක් අත්හැර දමන ලදි."_s;
}

}  // namespace korvane
