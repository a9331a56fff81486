/*
 * Turns a user's schedule into display strings and renders them in two ways, as an HTML page or as
 * a laid-out document. Both renderers read the same prepared values, so lookups, date format and
 * missing titles are settled once, before either runs. The labels and column headings are written
 * out in each renderer, so a change of wording has to be made in both.
 */
#include "reports/schedule_report.h"

#include "reports/pdf_fallback.h"
#include "reports/pdf_html.h"

#include "services/dates.h"

namespace korvane::pdf {

ScheduleValues scheduleValues(const UserSchedule &schedule, const QList<ScheduledPart> &parts,
                              const QMap<QString, Lesson> &catalogue, const QMap<QString, UserLesson> &planLessons)
{
    ScheduleValues v;
    v.subject = schedule.subjectName;
    v.grade = schedule.gradeName;
    v.planName = schedule.planName;
    // Counts each part passed in, including those whose lesson is not found below, so it matches
    // the number of rows.
    v.total = QString::number(parts.size()) + QStringLiteral(" parts scheduled");
    const bool manual = schedule.scheduleType == QLatin1String("manual");
    for (const auto &[key, entry] : parts) {
        // Lesson ids may hold "-" themselves: the part number follows the last one.
        const qsizetype dash = key.lastIndexOf(QLatin1Char('-'));
        // The key "unit-a-3" gives the lesson id "unit-a" and the part "3". A key without a dash
        // is taken whole as the id and leaves the part empty.
        const QString lessonId = dash < 0 ? key : key.left(dash);
        ScheduleRowValues row;
        row.part = dash < 0 ? QString() : key.mid(dash + 1);
        // Stands unless a lookup below succeeds, so a part whose lesson is gone still gets its row
        // with date and period.
        row.title = QStringLiteral("Lesson Not Found");
        if (manual) {
            if (const auto it = planLessons.constFind(lessonId); it != planLessons.constEnd())
                row.title = it->title;
        } else if (const auto it = catalogue.constFind(lessonId); it != catalogue.constEnd()) {
            row.title = it->title;
        }
        row.date = dates::format(entry.date, QStringLiteral("yMd"));
        row.period = QString::number(entry.period);
        // Rows keep the order of the given parts; nothing here sorts them by date or period.
        v.rows.append(row);
    }
    return v;
}

QString scheduleHtml(const ScheduleValues &v)
{
    QString html = htmlHead(QStringLiteral("Term Plan Schedule"));
    html += QStringLiteral("<h1>Term Plan Schedule</h1>\n<h2>Schedule Summary</h2>\n");
    html += sr(QStringLiteral("Subject:"), v.subject) + sr(QStringLiteral("Grade:"), v.grade) +
            sr(QStringLiteral("Plan Name:"), v.planName) + sr(QStringLiteral("Total Lessons:"), v.total);
    html += QStringLiteral("<hr>\n<h2>Scheduled Lessons</h2>\n<table>\n<thead><tr><th class=\"tc\">Part</th>"
                           "<th>Lesson Title</th><th>Date</th><th class=\"tc\">Period</th></tr></thead>\n<tbody>\n");
    // Cell texts go through esc, so a title with "<" or "&" shows as text and does not break the
    // table.
    for (const ScheduleRowValues &r : v.rows)
        html += QStringLiteral("<tr><td class=\"tc\">") + esc(r.part) + QStringLiteral("</td><td>") + esc(r.title) +
                QStringLiteral("</td><td>") + esc(r.date) + QStringLiteral("</td><td class=\"tc\">") + esc(r.period) +
                QStringLiteral("</td></tr>\n");
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html;
}

void layoutSchedule(Document &document, const ScheduleValues &v)
{
    document.add(Heading{QStringLiteral("Term Plan Schedule")});
    document.add(Stack{text(QStringLiteral("Schedule Summary"), {18, true}), gap(8)});
    document.add(summaryRow(QStringLiteral("Subject:"), v.subject));
    document.add(summaryRow(QStringLiteral("Grade:"), v.grade));
    document.add(summaryRow(QStringLiteral("Plan Name:"), v.planName));
    document.add(summaryRow(QStringLiteral("Total Lessons:"), v.total));
    Stack lessons = divider(24);
    lessons << text(QStringLiteral("Scheduled Lessons"), {16, true}) << gap(10);
    document.add(lessons);
    Table table;
    // One entry per column, in the same order as the header and the row cells; a new column needs
    // a place in all three. The title has 5 of the 9.5 shares, a little over half.
    table.relativeWidths = {1, 5, 2, 1.5};
    table.header = TableRow{{headerCell(QStringLiteral("Part"), 40, Align::Center),
                             headerCell(QStringLiteral("Lesson Title"), 240, Align::Left),
                             headerCell(QStringLiteral("Date"), 90, Align::Left),
                             headerCell(QStringLiteral("Period"), 60, Align::Center)},
                            kLightGrey};
    for (const ScheduleRowValues &r : v.rows)
        table.rows.append(TableRow{{cell(r.part, 40, Align::Center), cell(r.title, 240), cell(r.date, 90),
                                    cell(r.period, 60, Align::Center)}});
    document.add(table);
}

QCoro::Task<QByteArray> scheduleFallback(ScheduleValues values)
{
    // The lambda captures its own copy of the values, so the layout does not lean on a reference
    // into this coroutine.
    auto task = buildDocument(kSchedulePage, [values](Document &d) { layoutSchedule(d, values); });
    co_return co_await std::move(task);
}

}  // namespace korvane::pdf
