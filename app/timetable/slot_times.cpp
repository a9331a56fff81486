/*
 * Computes the time range of each slot by chaining lengths from a start time, and keeps the
 * results as an ordered list of slot and text that can go to and from a value map or JSON. Slot
 * order has to survive those trips, so entries read back are sorted by number again. The start
 * time is read in two ways: parseStartTime throws on text it cannot read, while liveSlotTimes
 * returns an empty result.
 */
#include "timetable/slot_times.h"

#include "services/dates.h"
#include "timetable/slot_layout.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace korvane {

// append does not check for duplicates, so the first entry of a slot wins here.
QString SlotTimes::value(const QString &slot) const
{
    for (const auto &[key, text] : entries_)
        if (key == slot)
            return text;
    return {};
}

bool SlotTimes::contains(const QString &slot) const
{
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto &e) { return e.first == slot; });
}

veyra::ValueMap SlotTimes::toValueMap() const
{
    veyra::ValueMap map;
    for (const auto &[key, text] : entries_)
        map.insert(key, text);
    return map;
}

namespace {

// Slot numbers in numeric order; other keys after them in text order.
void sortBySlot(QList<std::pair<QString, QString>> &entries)
{
    // Keys "x", "10", "2" become "2", "10", "x"; equal numbers such as "01" and "1" fall back to
    // text order.
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
        bool okA = false, okB = false;
        const qint64 na = a.first.toLongLong(&okA);
        const qint64 nb = b.first.toLongLong(&okB);
        if (okA != okB)
            return okA;
        if (okA && na != nb)
            return na < nb;
        return a.first < b.first;
    });
}

void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

}  // namespace

SlotTimes SlotTimes::fromValueMap(const veyra::ValueMap &map)
{
    SlotTimes times;
    // Non-text values are skipped here, unlike in fromJson, which converts them to text.
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        if (it->isString())
            times.entries_.append({it.key(), it->toString()});
    sortBySlot(times.entries_);
    return times;
}

// Written by hand because QJsonObject sorts its keys as text and would put "10" before "2".
QString SlotTimes::toJson() const
{
    QString out = QStringLiteral("{");
    bool first = true;
    for (const auto &[key, text] : entries_) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        appendJsonString(out, key);
        out += QLatin1Char(':');
        appendJsonString(out, text);
    }
    out += QLatin1Char('}');
    return out;
}

SlotTimes SlotTimes::fromJson(const QString &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::invalid_argument(("not a JSON object: " + error.errorString()).toStdString());
    SlotTimes times;
    const QJsonObject object = doc.object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        times.entries_.append({it.key(), it->isString() ? it->toString() : it->toVariant().toString()});
    // The object hands out its keys in text order, so slot order has to be restored.
    sortBySlot(times.entries_);
    return times;
}

QString jmText(const QTime &time) { return dates::format(time, QStringLiteral("jm")); }

QString slotTimeText(const QTime &start, const QTime &end)
{
    return jmText(start) + QStringLiteral(" - ") + jmText(end);
}

SlotTimes computeSlotTimes(const Timetable &timetable, const QTime &start)
{
    SlotTimes times;
    QTime t = start;
    for (int n = 1; n <= timetable.periodsPerDay; ++n) {
        // Each end is the next start: from 7:30, lengths 20 and 10 give 7:30 to 7:50, then 7:50 to
        // 8:00. The remainder keeps the seconds within an int, and addSecs wraps past midnight.
        const QTime end = t.addSecs(int((timetable.durationForSlot(n) % 1440) * 60));
        times.append(QString::number(n), slotTimeText(t, end));
        t = end;
    }
    return times;
}

QTime parseStartTime(const QString &startTime)
{
    static const QRegularExpression whiteRun(QStringLiteral("\\s+"));
    QString cleaned = startTime.trimmed();
    // Special blanks become plain ones before runs are collapsed, so a mix of both still ends up
    // as one blank.
    cleaned.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
    cleaned = cleaned.replace(whiteRun, QStringLiteral(" ")).trimmed();
    static const QStringList patterns = {QStringLiteral("HH:mm"), QStringLiteral("h:mm a"), QStringLiteral("jm")};
    if (const auto time = dates::parseTimeOfDay(cleaned, patterns))
        return *time;
    throw StartTimeError(QStringLiteral("Failed to parse timetable.startTime: \"%1\"").arg(cleaned));
}

SlotTimes liveSlotTimes(const Timetable &timetable)
{
    if (timetable.startTime.isEmpty())
        return {};
    const QStringList parts = timetable.startTime.split(QLatin1Char(':'));
    // Parts after the second are ignored.
    if (parts.size() < 2)
        return {};
    const auto hour = readWholeNumber(parts[0]);
    const auto minute = readWholeNumber(parts[1]);
    if (!hour || !minute)
        return {};
    // Hours and minutes beyond their range roll over, as a clock would.
    const qint64 minutes = ((qint64(*hour) * 60 + *minute) % 1440 + 1440) % 1440;
    // "25:10" gives 1510 minutes, then 70, so 1:10; the added 1440 brings a negative remainder
    // back into the day, so -60 becomes 1380. storedStartTime leaves such times unset instead.
    return computeSlotTimes(timetable, QTime(0, 0).addSecs(int(minutes * 60)));
}

}  // namespace korvane
