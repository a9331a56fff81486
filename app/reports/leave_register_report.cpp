/*
 * Turns one year's leave records into printable figures and draws them in two ways.
 * leaveRegisterValues sorts the records, formats each into a row and adds up the days; both forms
 * print from its result, so sorting and sums happen in one place. leaveRegisterHtml builds a whole
 * HTML page from it, while leaveRegisterFallback hands layoutLeaveRegister to buildDocument for a
 * plainer direct PDF without filler rows, allowances or remaining days. leaveRegisterNow gives the
 * time from a process-wide clock that tests can replace.
 */
#include "reports/leave_register_report.h"

#include "reports/pdf_fallback.h"
#include "reports/pdf_html.h"

#include "services/dates.h"

#include <algorithm>

namespace korvane::pdf {

namespace {

// The one clock setting of the process, made on first use. An empty function stands for the system
// clock, so it has to be tested before it is called.
Clock &clock()
{
    static Clock c;
    return c;
}

// A total below 1 prints as an empty cell: 0 gives an empty string, 3 gives "3".
QString total(qint64 days) { return days < 1 ? QString() : QString::number(days); }

// The local wall time: a local date-time gives its fields without a look at
// the zone, which costs a file check each time.
QDateTime wallTime(const QDateTime &dt) { return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime(); }

// A sort key from wall-clock fields: whole days in milliseconds plus the time of day. The time of
// day stays below 86400000, so 23:59 on one day sorts before 00:00 on the next. Computing it once
// per record keeps the change to local time out of the sort's comparisons.
qint64 wallKey(const QDateTime &dt)
{
    const QDateTime local = wallTime(dt);
    return local.date().toJulianDay() * 86400000 + local.time().msecsSinceStartOfDay();
}

}  // namespace

void setLeaveRegisterClockForTesting(Clock c) { clock() = std::move(c); }

QDateTime leaveRegisterNow() { return clock() ? clock()() : QDateTime::currentDateTime(); }

// Builds one row per record and sums the days by type as it goes. The year is only carried along
// for the titles: records are not filtered by it, so the caller must pass those of the wanted
// year. No records give empty totals and the full allowances as remaining.
LeaveRegisterValues leaveRegisterValues(const QList<LeaveRecord> &records, const QString &fullName, int year)
{
    LeaveRegisterValues v;
    v.name = fullName;
    v.year = year;
    QList<QPair<qint64, qsizetype>> order;
    order.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        order.append({wallKey(records[i].leaveDateFrom), i});
    // Stable, and comparing the key alone: two leaves that start at the same wall time keep the
    // order in which they were given.
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[instant, index] : order) {
        const LeaveRecord &r = records[index];
        LeaveRowValues row;
        // Dates are taken after the change to local time, the same basis as the sort key; a UTC
        // value late in the evening may belong to the next day locally.
        row.from = dates::format(wallTime(r.leaveDateFrom).date(), QStringLiteral("yyyy.MM.dd"));
        row.to = dates::format(wallTime(r.leaveDateTo).date(), QStringLiteral("yyyy.MM.dd"));
        row.reason = r.leaveReason;
        const QString days = QString::number(r.leaveDays);
        // The type is matched by its exact text and fills one column and one sum. A record of
        // another type still gets its row with dates and reason, but its days appear in no column
        // and no total.
        if (r.leaveType == QLatin1String("Casual")) {
            row.casual = days;
            v.casual += r.leaveDays;
        } else if (r.leaveType == QLatin1String("Medical")) {
            row.sick = days;
            v.sick += r.leaveDays;
        } else if (r.leaveType == QLatin1String("Duty")) {
            // Duty leave has no column of its own: the row carries a flag, and the days show up
            // only in the sum on the total row.
            row.duty = true;
            v.duty += r.leaveDays;
        } else if (r.leaveType == QLatin1String("Half-pay")) {
            row.halfPay = days;
            v.halfPay += r.leaveDays;
        } else if (r.leaveType == QLatin1String("No-pay")) {
            row.noPay = days;
            v.noPay += r.leaveDays;
        }
        v.rows.append(row);
    }
    v.casualTotal = total(v.casual);
    v.sickTotal = total(v.sick);
    v.halfPayTotal = total(v.halfPay);
    v.noPayTotal = total(v.noPay);
    // With 21 casual days allowed, 5 taken leave 16, while 25 taken give -4, which the clamp
    // raises to 0.
    v.casualRemaining = std::clamp(kCasualAllowance - v.casual, qint64(0), kCasualAllowance);
    v.sickRemaining = std::clamp(kSickAllowance - v.sick, qint64(0), kSickAllowance);
    return v;
}

// Builds the page as one string with its styles inside. Name and reason are free text and go
// through esc; the other inserted values are dates, numbers or fixed words. A new free-text field
// needs esc as well.
QString leaveRegisterHtml(const LeaveRegisterValues &v, const QDateTime &printedAt)
{
    const QString year = QString::number(v.year);
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"si\">\n<head>\n<meta charset=\"UTF-8\">\n") + kContentSecurity +
        QStringLiteral("\n<title>ගුරුවරුන්ගේ නිවාඩු ලේඛනය - ") + year +
        QStringLiteral("</title>\n<style>\n"
                       "@page { size: A4 landscape; margin: 10mm 12mm 10mm 12mm; }\n"
                       "body { font-family: 'ZvkSinhala', 'Noto Sans Sinhala', 'Nirmala UI', 'Iskoola Pota',"
                       " sans-serif; font-size: 9pt; line-height: 1.4; margin: 0; color: #000;"
                       " font-feature-settings: \"liga\" 1, \"clig\" 1, \"calt\" 1, \"kern\" 1;"
                       " -webkit-print-color-adjust: exact; print-color-adjust: exact; }\n"
                       ".header-right { text-align: right; font-size: 9pt; }\n"
                       ".title { text-align: center; font-size: 14pt; font-weight: bold; }\n"
                       ".title-en { text-align: center; font-size: 10pt; font-weight: 600;"
                       " margin-bottom: 8px; }\n"
                       ".info-table { width: 100%; border-collapse: collapse; margin-bottom: 8px; }\n"
                       ".info-table td { border: none; padding: 2px 6px; }\n"
                       ".info-label { font-weight: 600; width: 140px; }\n"
                       ".info-label-r { font-weight: 600; width: 180px; }\n"
                       ".info-val { border-bottom: 1px dotted #000 !important; min-width: 160px; }\n"
                       "table.main { width: 100%; border-collapse: collapse; }\n"
                       "table.main th, table.main td { border: 1px solid #333; font-size: 8.5pt;"
                       " text-align: center; vertical-align: middle; padding: 1px 4px; }\n"
                       "table.main th { font-size: 8pt; font-weight: bold; background: #e0e0e0; padding: 2px 4px; }\n"
                       "table.main td.left { text-align: left; }\n"
                       "tr.total-row td { background: #e0e0e0; font-weight: bold; }\n"
                       ".footer-note { font-size: 7pt; color: #666; text-align: center; margin-top: 8px; }\n"
                       "</style>\n</head>\n<body>\n");
    html += QStringLiteral("<div class=\"header-right\">අධ්යාපන බී 100<br>Education B 100</div>\n"
                           "<div class=\"title\">ගුරුවරුන්ගේ නිවාඩු ලේඛනය</div>\n"
                           "<div class=\"title-en\">TEACHERS' LEAVE REGISTER - ") +
            year + QStringLiteral("</div>\n");
    html += QStringLiteral("<table class=\"info-table\">\n<tr><td class=\"info-label\">නම / Name</td>"
                           "<td class=\"info-val\">") +
            esc(v.name) +
            QStringLiteral("</td><td class=\"info-label-r\">ලියාපදිංචිකිරීමේ අංකය / Reg. No</td>"
                           "<td class=\"info-val\"></td></tr>\n"
                           "<tr><td class=\"info-label\">තනතුර / Designation</td><td class=\"info-val\"></td>"
                           "<td class=\"info-label-r\">පළමු පත්වීමේ දිනය / First Appt.</td>"
                           "<td class=\"info-val\"></td></tr>\n</table>\n");
    // The head has two rows over eight columns: Date spans two, full-pay leave splits into Casual
    // and Sick, and the other four reach down both rows. Each body row must therefore fill eight
    // columns, by cells or by colspan.
    html += QStringLiteral(
        "<table class=\"main\">\n<thead>\n"
        "<tr><th colspan=\"2\" rowspan=\"2\">දිනය / Date</th>"
        "<th colspan=\"2\">සම්පූර්ණ පඩි මිට නිවාඩු<br>FULL-PAY LEAVE</th>"
        "<th rowspan=\"2\">පබාගය<br>පිට<br>Half-pay</th>"
        "<th rowspan=\"2\">පඩි<br>නැතුව<br>No-pay</th>"
        "<th rowspan=\"2\">නිවාඩු ගැසීමට හේතුව හෝ<br>ලෙඩේ ස්වභාවය<br>Reason for leave or nature of sickness</th>"
        "<th rowspan=\"2\">මූල ගුරු<br>වරුගේ අත්සන<br>Head Teacher's<br>Initials</th></tr>\n"
        "<tr><th>අනියම්<br>Casual</th><th>ලෙඩ<br>යදහා<br>Sick</th></tr>\n</thead>\n<tbody>\n");
    // With no records a single message row spans the table, and no filler rows follow.
    if (v.rows.isEmpty()) {
        html += QStringLiteral("<tr><td colspan=\"8\" style=\"color: #666; padding: 14px;\">"
                               "මෙම වර්ෂය සඳහා නිවාඩු වාර්තා නැත.</td></tr>\n");
    } else {
        for (const LeaveRowValues &r : v.rows) {
            // The duty mark is added here and not stored in the values, so each output can word
            // its own.
            const QString reason = r.duty ? QStringLiteral("(රාජකාරි / Duty) ") + r.reason : r.reason;
            html += QStringLiteral("<tr><td>") + r.from + QStringLiteral("</td><td>") + r.to +
                    QStringLiteral("</td><td>") + r.casual + QStringLiteral("</td><td>") + r.sick +
                    QStringLiteral("</td><td>") + r.halfPay + QStringLiteral("</td><td>") + r.noPay +
                    QStringLiteral("</td><td class=\"left\">") + esc(reason) + QStringLiteral("</td><td></td></tr>\n");
        }
        // Pads the form to kRegisterRows rows: 3 records get 17 blank rows, 20 or more get none.
        // The non-breaking space gives a blank row the height of a text line.
        for (qsizetype i = v.rows.size(); i < kRegisterRows; ++i)
            html += QStringLiteral("<tr><td>&nbsp;</td><td></td><td></td><td></td><td></td><td></td>"
                                   "<td class=\"left\"></td><td></td></tr>\n");
    }
    const QString duty = v.duty < 1 ? QStringLiteral("-") : QString::number(v.duty) + QStringLiteral(" දින");
    html += QStringLiteral("<tr class=\"total-row\"><td colspan=\"2\">එකතුව / Total</td><td>") + v.casualTotal +
            QStringLiteral("</td><td>") + v.sickTotal + QStringLiteral("</td><td>") + v.halfPayTotal +
            QStringLiteral("</td><td>") + v.noPayTotal +
            QStringLiteral("</td><td class=\"left\">රාජකාරි නිවාඩු / Duty Leave: ") + duty +
            QStringLiteral("</td><td></td></tr>\n");
    // The numbers go in through arg on this literal alone. Calling arg on the whole html would
    // also replace a %1 typed into a reason.
    html += QStringLiteral("<tr><td colspan=\"2\">අවසර / Allowed</td><td>%1</td><td>%2</td><td>-</td><td>-</td>"
                           "<td class=\"left\" colspan=\"2\"></td></tr>\n")
                .arg(kCasualAllowance)
                .arg(kSickAllowance);
    html += QStringLiteral("<tr><td colspan=\"2\">ඉතිරි / Remaining</td><td>%1</td><td>%2</td><td>-</td><td>-</td>"
                           "<td class=\"left\" colspan=\"2\"></td></tr>\n")
                .arg(v.casualRemaining)
                .arg(v.sickRemaining);
    html += QStringLiteral("</tbody>\n</table>\n<div class=\"footer-note\">Generated by ZVK App - ") +
            dates::format(printedAt, QStringLiteral("yyyy-MM-dd HH:mm")) + QStringLiteral("</div>\n</body>\n</html>\n");
    return html;
}

// Lays out the same figures with document blocks. The table keeps eight columns, but the two dates
// have separate heads, and an empty list leaves just the head and the total row.
void layoutLeaveRegister(Document &document, const LeaveRegisterValues &v)
{
    Row form;
    form.cells = {Cell{{}, Width::flex()}, Cell{{text(QStringLiteral("Education B 100"), {8})}}};
    document.add(form);
    document.add(
        Stack{text(QStringLiteral("TEACHERS' LEAVE REGISTER - ") + QString::number(v.year), {16, true}, Align::Center),
              gap(8)});
    document.add(summaryRow(QStringLiteral("Name:"), v.name));
    document.add(summaryRow(QStringLiteral("Designation:"), QString()));
    document.add(divider(12));
    Table table;
    table.header =
        TableRow{{headerCell(QStringLiteral("සිට\nFrom"), 60), headerCell(QStringLiteral("දක්වා\nTo"), 60),
                  headerCell(QStringLiteral("අනියම්\nCasual"), 60), headerCell(QStringLiteral("ලෙඩ\nSick"), 60),
                  headerCell(QStringLiteral("පබාගය\nHalf"), 60), headerCell(QStringLiteral("පඩි නැත\nNo-pay"), 60),
                  headerCell(QStringLiteral("හේතුව / Reason"), 250), headerCell(QStringLiteral("අත්සන\nInitials"), 60)},
                 kLightGrey};
    for (const LeaveRowValues &r : v.rows)
        table.rows.append(TableRow{
            {cell(r.from, 70), cell(r.to, 70), cell(r.casual, 45, Align::Center), cell(r.sick, 45, Align::Center),
             cell(r.halfPay, 45, Align::Center), cell(r.noPay, 45, Align::Center),
             cell(r.duty ? QStringLiteral("(Duty) ") + r.reason : r.reason, 250), cell(QString(), 60)}});
    const QString duty = v.duty < 1 ? QStringLiteral("-") : QString::number(v.duty);
    table.rows.append(TableRow{{cell(QStringLiteral("Total"), 140, Align::Center), cell(QString(), 0),
                                cell(v.casualTotal, 45, Align::Center), cell(v.sickTotal, 45, Align::Center),
                                cell(v.halfPayTotal, 45, Align::Center), cell(v.noPayTotal, 45, Align::Center),
                                cell(QStringLiteral("Duty: ") + duty, 250), cell(QString(), 60)},
                               kLightGrey});
    document.add(table);
}

// Takes the values by value and copies them into the layout function, because a coroutine can be
// suspended after the caller's own object is gone.
QCoro::Task<QByteArray> leaveRegisterFallback(LeaveRegisterValues values)
{
    auto task = buildDocument(kLeaveRegisterPage, [values](Document &d) { layoutLeaveRegister(d, values); });
    co_return co_await std::move(task);
}

}  // namespace korvane::pdf
