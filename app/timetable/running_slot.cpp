/*
 * Works out which slot of the day is running and how far it has come. findRunningSlot() walks the
 * slot texts in order, cleans each with normalizeSlotTimeText(), splits it into start and end, and
 * reads both through tryParseTime(). A slot with missing or unreadable times is skipped, so it
 * does not stop the search. shownSlotNumber() and runningSlotLabel() turn slot and minutes into
 * what is displayed.
 */
#include "timetable/running_slot.h"

#include "services/dates.h"

#include <QDebug>
#include <QRegularExpression>

namespace korvane {

// A run of blanks is only remembered and is written as one plain space when the next visible
// character arrives. Leading and trailing blanks therefore vanish, and the " - " separator is
// found even if the text held no-break or thin spaces around the hyphen.
QString normalizeSlotTimeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009)) {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty())
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

std::optional<QTime> tryParseTime(const QString &text)
{
    if (auto time = dates::parseTimeOfDay(text))
        return time;
    static const QRegularExpression marked(QStringLiteral("^(\\d{1,2}):(\\d{2})\\s*(AM|PM|am|pm)$"));
    const QRegularExpressionMatch m = marked.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Converts to the 24-hour clock: 1:05 PM becomes 13:05, 12:30 PM stays 12:30 and 12:30 AM
    // becomes 0:30.
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    const QString marker = m.captured(3).toUpper();
    if (marker == QLatin1String("PM") && hour != 12)
        hour += 12;
    else if (marker == QLatin1String("AM") && hour == 12)
        hour = 0;
    // The pattern checks only the number of digits, so values out of range are caught here: 13:00
    // PM gives hour 25, and 9:75 AM has no such minute.
    const QTime time(hour, minute);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// Returns the first match in slot order, so the lower number wins when two slots overlap. If no
// slot fits, the result is a default RunningSlot.
RunningSlot findRunningSlot(const SlotTimeMap &times, qint64 periodsPerDay, const QDateTime &now)
{
    RunningSlot found;
    const qint64 nowMs = now.time().msecsSinceStartOfDay();
    static const QString separator = QStringLiteral(" - ");
    for (int n = 1; n <= periodsPerDay; ++n) {
        const auto it = times.constFind(QString::number(n));
        if (it == times.constEnd())
            continue;
        const QString text = normalizeSlotTimeText(*it);
        if (!text.contains(separator))
            continue;
        // Exactly two parts are required, so a text with a second separator is skipped.
        const QStringList parts = text.split(separator);
        if (parts.size() != 2)
            continue;
        const QString startText = parts[0].trimmed();
        const QString endText = parts[1].trimmed();
        const auto startTime = tryParseTime(startText);
        const auto endTime = tryParseTime(endText);
        if (!startTime || !endTime) {
            qDebug().noquote()
                << QStringLiteral("Could not parse times for slot %1: \"%2\" - \"%3\"").arg(n).arg(startText, endText);
            continue;
        }
        // Wall-clock milliseconds of today; no local date-time is built per slot.
        const qint64 start = qint64(startTime->hour() * 60 + startTime->minute()) * 60000;
        // An end that is not after the start is moved to the next day: 23:30 to 00:15 runs from
        // minute 1410 to 1455, and at 23:45 it has 15 minutes behind it and 30 left.
        qint64 end = qint64(endTime->hour() * 60 + endTime->minute()) * 60000;
        if (end <= start)
            end += 24 * 3600 * 1000;
        // The end is exclusive, so at 08:40 a slot ending then is over and one starting then is
        // running.
        if (start <= nowMs && nowMs < end) {
            const qint64 total = (end - start) / 60000;
            // Whole minutes, rounded down: in a slot from 08:00 to 08:40, the time 08:25:50 gives
            // 25 elapsed, 15 remaining and a progress of 0.625. The remainder is taken from the
            // total, so the two add up to the slot's length.
            const qint64 elapsed = (nowMs - start) / 60000;
            found.slot = n;
            found.elapsedMinutes = elapsed;
            found.remainingMinutes = total - elapsed;
            found.progress = total < 1 ? 0.0 : double(elapsed) / double(total);
            break;
        }
    }
    return found;
}

// Counts the slots up to and including this one that are not breaks. With a break at "3", slot 4
// gives 3, and the break itself gives 2, the number of the period before it.
int shownSlotNumber(const QStringList &breakPeriods, int slot)
{
    int shown = 0;
    for (int n = 1; n <= slot; ++n)
        if (!breakPeriods.contains(QString::number(n)))
            ++shown;
    return shown;
}

QString runningSlotLabel(qint64 elapsedMinutes, qint64 remainingMinutes)
{
    return QStringLiteral("විනාඩි %1 ගතවී %2 ඉතිරි ව ඇත").arg(elapsedMinutes).arg(remainingMinutes);
}

}  // namespace korvane
