/*
 * Builds a grid of periods by school days from a timetable and renders it as an HTML page or as a
 * laid-out document. The rows are made first and carry the kind of each cell, so the renderers
 * only choose how a break, a lesson or a free slot looks. Both take the day headings from the
 * timetable but the cells from the rows. The rows must therefore come from that same timetable,
 * with its days in the same order.
 */
#include "reports/timetable_report.h"

#include "reports/pdf_fallback.h"
#include "reports/pdf_html.h"

namespace korvane::pdf {

QList<TimetableRowValues> timetableRows(const Timetable &timetable, const QHash<QString, TimetableEntry> &entries,
                                        const QMap<QString, QString> &slotTimes)
{
    QList<TimetableRowValues> rows;
    // Periods count from 1, since the number itself is part of the lookup keys; zero periods per
    // day gives no rows.
    for (qint64 n = 1; n <= timetable.periodsPerDay; ++n) {
        const QString t = QString::number(n);
        TimetableRowValues row;
        // A break belongs to the period and so covers that row on all school days.
        row.isBreak = timetable.breakPeriods.contains(t);
        row.time = slotTimes.value(t, QStringLiteral("N/A"));
        for (const QString &day : timetable.schoolDays) {
            TimetableCellValue cell;
            // The break is tested first, so an entry stored for a break period is not shown.
            if (row.isBreak) {
                cell.kind = TimetableCellValue::Kind::Break;
            } else if (const auto it = entries.constFind(day + QLatin1Char('-') + t); it != entries.constEnd()) {
                // Entries are keyed by day and period: "Monday" and period 3 look up "Monday-3".
                // When nothing is found the cell keeps its default kind, and it is still appended
                // so that later days stay in their columns.
                cell.kind = TimetableCellValue::Kind::Lesson;
                cell.subject = it->subject;
                cell.grade = it->grade;
            }
            row.cells.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

QString timetableHtml(const Timetable &timetable, const QList<TimetableRowValues> &rows)
{
    QString html = htmlHead(QStringLiteral("Full Timetable"), true);
    html += QStringLiteral("<h1>Full Timetable: ") + esc(timetable.name) + QStringLiteral("</h1>\n");
    html += QStringLiteral("<table>\n<thead><tr><th>Time</th>");
    for (const QString &day : timetable.schoolDays)
        html += QStringLiteral("<th class=\"tc\">") + esc(day) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead>\n<tbody>\n");
    for (const TimetableRowValues &row : rows) {
        html += row.isBreak ? QStringLiteral("<tr class=\"brk\">") : QStringLiteral("<tr>");
        html += QStringLiteral("<td>") + esc(row.time) + QStringLiteral("</td>");
        for (const TimetableCellValue &cell : row.cells) {
            html += QStringLiteral("<td class=\"tc\">");
            switch (cell.kind) {
            case TimetableCellValue::Kind::Break: html += QStringLiteral("Break"); break;
            case TimetableCellValue::Kind::Empty: html += QStringLiteral("-"); break;
            case TimetableCellValue::Kind::Lesson:
                // Subject and grade are escaped one by one, and the markup is added around them,
                // so the line break and span stay real tags.
                html += esc(cell.subject) + QStringLiteral("<br><span class=\"sm\">(") + esc(cell.grade) +
                        QStringLiteral(")</span>");
                break;
            }
            html += QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html;
}

void layoutTimetable(Document &document, const Timetable &timetable, const QList<TimetableRowValues> &rows)
{
    document.add(Heading{QStringLiteral("Full Timetable: ") + timetable.name, {20, true}});
    document.add(Stack{gap(16)});
    Table table;
    table.repeatHeader = true;
    // The time column comes first and slightly wider, then one share for each day: five days give
    // 1.3 followed by five times 1.
    table.relativeWidths.append(1.3);
    TableRow header;
    header.cells.append(Cell{{text(QStringLiteral("Time"), {10, true})}});
    for (const QString &day : timetable.schoolDays) {
        header.cells.append(Cell{{text(day, {10, true}, Align::Center)}});
        table.relativeWidths.append(1);
    }
    table.header = header;
    for (const TimetableRowValues &row : rows) {
        TableRow r;
        r.cells.append(Cell{{text(row.time, {9})}});
        for (const TimetableCellValue &cell : row.cells) {
            // The dash stays for a cell that is neither a break nor a lesson, the same sign the
            // HTML uses.
            QString value = QStringLiteral("-");
            if (cell.kind == TimetableCellValue::Kind::Break)
                value = QStringLiteral("Break");
            else if (cell.kind == TimetableCellValue::Kind::Lesson)
                value = cell.subject + QStringLiteral("\n(") + cell.grade + QLatin1Char(')');
            r.cells.append(Cell{{text(value, {9}, Align::Center)}});
        }
        table.rows.append(r);
    }
    document.add(table);
}

QCoro::Task<QByteArray> timetableFallback(Timetable timetable, QList<TimetableRowValues> rows)
{
    // Timetable and rows are captured together as copies, so the layout works on a matching pair
    // even if the caller's own data changes meanwhile.
    auto task = buildDocument(kTimetablePage, [timetable, rows](Document &d) { layoutTimetable(d, timetable, rows); });
    co_return co_await std::move(task);
}

}  // namespace korvane::pdf
