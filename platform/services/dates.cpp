/*
 * Formats dates and times through ICU and reads times of day with a small parser of its own.
 * format() takes a formatter from a per-thread cache, building it on first use from the resolved
 * pattern and the date-time's zone; parseTimeOfDay() resolves its patterns through the same cache.
 * reloadTimeZone() raises a shared counter, and each thread drops its zoned formatters when it
 * next enters cache(). Only shortTime() follows a language other than "en_US".
 */
#include "services/dates.h"

#include <QTimeZone>

#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <atomic>
#include <ctime>
#include <map>
#include <memory>

namespace korvane::dates {

namespace {

const icu::Locale &enUS()
{
    static const icu::Locale locale("en_US");
    return locale;
}

icu::UnicodeString toIcu(const QString &s)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t *>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString &s)
{
    // ICU's buffer need not end in a null character, so the length is passed along.
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

// Skeletons of the date formatter; every other text is taken as a pattern.
bool isSkeleton(const QString &p)
{
    // Membership is exact, because a text such as "yMd" would also be a valid pattern. A skeleton
    // missing from this list is used as a literal pattern.
    static const QStringList skeletons = {
        QStringLiteral("jm"),         QStringLiteral("jms"),    QStringLiteral("j"),     QStringLiteral("Hm"),
        QStringLiteral("Hms"),        QStringLiteral("yMd"),    QStringLiteral("yMEd"),  QStringLiteral("yMMM"),
        QStringLiteral("yMMMd"),      QStringLiteral("yMMMEd"), QStringLiteral("yMMMM"), QStringLiteral("yMMMMd"),
        QStringLiteral("yMMMMEEEEd"), QStringLiteral("yM"),     QStringLiteral("Md"),    QStringLiteral("MEd"),
        QStringLiteral("MMMd"),       QStringLiteral("MMMEd"),  QStringLiteral("MMMMd"), QStringLiteral("MMMMEEEEd"),
    };
    return skeletons.contains(p);
}

std::atomic<int> zoneGeneration{0};

// Formatters are costly to build and not safe to share between threads, so
// each thread keeps its own, by pattern and zone, until the zone is reloaded.
struct Cache {
    // The shared counter starts at 0, so -1 makes a new thread's first call adopt the current
    // generation.
    int generation = -1;
    std::unique_ptr<icu::DateTimePatternGenerator> generator;
    std::map<QString, QString> resolved;
    std::map<QString, std::unique_ptr<icu::SimpleDateFormat>> formats;
    std::map<QString, std::unique_ptr<icu::DateFormat>> shortTimes;
};

Cache &cache()
{
    thread_local Cache c;
    const int g = zoneGeneration.load();
    if (c.generation != g) {
        // Only these depend on the reloadable zone: resolved patterns hold no zone, and the
        // short-time formatters are fixed to UTC.
        c.formats.clear();
        c.generation = g;
    }
    return c;
}

// The zone a date-time reads in, as a cache key and an ICU zone.
QString zoneKey(const QDateTime &dt)
{
    switch (dt.timeSpec()) {
    case Qt::LocalTime: return QStringLiteral("local");
    case Qt::UTC: return QStringLiteral("UTC");
    case Qt::OffsetFromUTC: return QStringLiteral("offset:%1").arg(dt.offsetFromUtc());
    case Qt::TimeZone: return QStringLiteral("zone:") + QString::fromUtf8(dt.timeZone().id());
    }
    return QStringLiteral("local");
}

// The caller owns the returned zone. The cases must stay in step with zoneKey(), or a cached
// formatter would serve date-times of another zone.
icu::TimeZone *makeZone(const QDateTime &dt)
{
    switch (dt.timeSpec()) {
    case Qt::LocalTime: return icu::TimeZone::createDefault();
    case Qt::UTC: return icu::TimeZone::createTimeZone("Etc/UTC");
    // Qt counts the offset in seconds and ICU in milliseconds: +05:30 is 19800 here and becomes
    // 19800000.
    case Qt::OffsetFromUTC: return new icu::SimpleTimeZone(dt.offsetFromUtc() * 1000, "Offset");
    case Qt::TimeZone: return icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(dt.timeZone().id())));
    }
    return icu::TimeZone::createDefault();
}

// The pointer stays owned by this thread's cache, so use it at once and don't keep it: a later
// cache() call may clear the map after a zone reload. Null means ICU refused the pattern.
icu::SimpleDateFormat *formatter(const QString &pattern, const QDateTime &dt)
{
    Cache &c = cache();
    // The null character keeps zone and pattern apart, so two different pairs can't run together
    // into one key.
    const QString key = zoneKey(dt) + QChar(0) + pattern;
    auto it = c.formats.find(key);
    if (it != c.formats.end())
        return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    auto f = std::make_unique<icu::SimpleDateFormat>(toIcu(resolvePattern(pattern)), enUS(), status);
    if (U_FAILURE(status))
        return nullptr;
    f->adoptTimeZone(makeZone(dt));
    return c.formats.emplace(key, std::move(f)).first->second.get();
}

// Lenient reading of one hour-and-minute pattern.
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\t';
}

std::optional<QTime> parseWith(const QString &text, const QString &pattern)
{
    int pos = 0;
    const int n = int(text.size());
    int hour = -1, minute = 0, second = 0;
    bool twelveHour = false;
    std::optional<bool> pm;

    auto skipBlanks = [&] {
        while (pos < n && isBlank(text[pos]))
            ++pos;
    };
    auto readNumber = [&](int &out) {
        skipBlanks();
        int start = pos;
        qint64 v = 0;
        // Nine digits at most keep the value within an int; any further digits are left for the
        // next pattern item.
        while (pos < n && text[pos].isDigit() && pos - start < 9)
            v = v * 10 + text[pos++].digitValue();
        if (pos == start)
            return false;
        out = int(v);
        return true;
    };

    skipBlanks();
    const int m = int(pattern.size());
    for (int i = 0; i < m;) {
        const QChar p = pattern[i];
        int run = 1;
        while (i + run < m && pattern[i + run] == p)
            ++run;
        if (p == u'\'') {
            // Quoted literal.
            int j = i + 1;
            QString lit;
            while (j < m && pattern[j] != u'\'')
                lit += pattern[j++];
            i = j + 1;
            if (!text.mid(pos).startsWith(lit, Qt::CaseInsensitive))
                return std::nullopt;
            pos += int(lit.size());
            continue;
        }
        // A run of one letter is a single field, so "h" and "hh" both read "9" and "09" alike.
        i += run;
        if (p == u'h' || p == u'K') {
            twelveHour = true;
            if (!readNumber(hour))
                return std::nullopt;
        } else if (p == u'H' || p == u'k') {
            if (!readNumber(hour))
                return std::nullopt;
            // Pattern letter k counts hours from 1 to 24, where 24 is midnight.
            if (p == u'k' && hour == 24)
                hour = 0;
        } else if (p == u'm') {
            if (!readNumber(minute))
                return std::nullopt;
        } else if (p == u's') {
            if (!readNumber(second))
                return std::nullopt;
        } else if (p == u'a') {
            skipBlanks();
            const QString rest = text.mid(pos, 2);
            if (rest.compare(QLatin1String("AM"), Qt::CaseInsensitive) == 0)
                pm = false;
            else if (rest.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
                pm = true;
            else
                return std::nullopt;
            pos += 2;
        } else if (isBlank(p)) {
            skipBlanks();
        } else if (p.isLetter()) {
            return std::nullopt;  // a field this parser does not read
        } else {
            for (int k = 0; k < run; ++k) {
                skipBlanks();
                if (pos >= n || text[pos] != p)
                    return std::nullopt;
                ++pos;
            }
        }
    }
    if (hour < 0)
        return std::nullopt;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15. "15:30 PM" is refused here, but with
    // the default patterns "H:mm" then reads it as 15:30 and ignores the rest.
    if (twelveHour) {
        if (hour > 12)
            return std::nullopt;
        if (pm.has_value()) {
            if (*pm && hour < 12)
                hour += 12;
            else if (!*pm && hour == 12)
                hour = 0;
        }
    }
    // QTime would be invalid outside these ranges; refusing here lets parseTimeOfDay() try its
    // next pattern.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

}  // namespace

QString resolvePattern(const QString &pattern)
{
    if (!isSkeleton(pattern))
        return pattern;
    Cache &c = cache();
    auto it = c.resolved.find(pattern);
    if (it != c.resolved.end())
        return it->second;
    UErrorCode status = U_ZERO_ERROR;
    if (!c.generator) {
        c.generator.reset(icu::DateTimePatternGenerator::createInstance(enUS(), status));
        if (U_FAILURE(status)) {
            // Dropping the failed generator makes the next call try again; the skeleton itself is
            // returned and not cached.
            c.generator.reset();
            return pattern;
        }
    }
    const icu::UnicodeString best = c.generator->getBestPattern(toIcu(pattern), status);
    const QString out = U_FAILURE(status) ? pattern : fromIcu(best);
    c.resolved.emplace(pattern, out);
    return out;
}

QString format(const QDateTime &dateTime, const QString &pattern)
{
    if (!dateTime.isValid())
        return {};
    icu::SimpleDateFormat *f = formatter(pattern, dateTime);
    if (!f)
        return {};
    icu::UnicodeString out;
    f->format(UDate(dateTime.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QString format(const QDate &date, const QString &pattern)
{
    // UTC midnight exists on every date, whereas local midnight can be skipped by a clock change.
    return format(QDateTime(date, QTime(0, 0), Qt::UTC), pattern);
}

QString format(const QTime &time, const QString &pattern)
{
    return format(QDateTime(QDate(2000, 1, 1), time, Qt::UTC), pattern);
}

std::optional<QTime> parseTimeOfDay(const QString &text, const QStringList &patterns)
{
    for (const QString &p : patterns) {
        if (auto t = parseWith(text, resolvePattern(p)))
            return t;
    }
    return std::nullopt;
}

QString shortTime(const QTime &time, const QString &languageCode)
{
    Cache &c = cache();
    auto it = c.shortTimes.find(languageCode);
    if (it == c.shortTimes.end()) {
        std::unique_ptr<icu::DateFormat> f(icu::DateFormat::createTimeInstance(
            icu::DateFormat::kShort, icu::Locale(languageCode.toUtf8().constData())));
        // A failed locale falls back to the "en_US" short time and is not cached.
        if (!f)
            return format(time, QStringLiteral("jm"));
        // This must match the UTC date-time formatted below, or the hour would shift by the local
        // offset.
        f->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
        it = c.shortTimes.emplace(languageCode, std::move(f)).first;
    }
    icu::UnicodeString out;
    it->second->format(UDate(QDateTime(QDate(2000, 1, 1), time, Qt::UTC).toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

QDateTime utcDateKey(const QDateTime &dateTime) { return QDateTime(dateTime.date(), QTime(0, 0), Qt::UTC); }
QDateTime utcDateKey(const QDate &date) { return QDateTime(date, QTime(0, 0), Qt::UTC); }
// In a +05:30 zone, 20:00 UTC on 1 March reads 01:30 on 2 March, so the key is 2 March;
// utcDateKey() on the same UTC value would give 1 March.
QDateTime calendarDate(const QDateTime &instant) { return utcDateKey(instant.toLocalTime()); }
QString dayKey(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

void reloadTimeZone()
{
    tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
    // The counter goes up last. Raised earlier, it could let another thread cache a formatter with
    // the old zone under the new generation, where nothing would clear it.
    zoneGeneration.fetch_add(1);
}

}  // namespace korvane::dates
