/*
 * Formats the year's teaching totals into strings and renders them as an HTML page or as a
 * laid-out document. The number of table columns depends on the term names: three fixed columns,
 * one for each term, then the yearly estimate, so three terms make seven. Headings and row values
 * are both built from the same list of names, which keeps them lined up. The two renderers repeat
 * the labels and the column order, so they have to change together.
 */
#include "reports/teaching_summary_report.h"

#include "reports/pdf_fallback.h"
#include "reports/pdf_html.h"

namespace korvane::pdf {

TeachingSummaryValues teachingSummaryValues(const TeachingSummaryArguments &a)
{
    TeachingSummaryValues v;
    v.year = QString::number(a.year);
    v.workingDays = QString::number(a.workingDays) + QStringLiteral(" days");
    // Fixed notation with one decimal: 38.46 becomes "38.5" and 40 becomes "40.0".
    v.weeks = QString::number(a.weeksPerYear, 'f', 1);
    v.weekly = QString::number(a.weeklyTotal) + QStringLiteral(" periods");
    v.yearly = QString::number(a.yearlyTotal) + QStringLiteral(" periods");
    // Takes each name by value, because it is shortened in place while the arguments stay as they
    // are.
    for (QString term : a.termNames) {
        // "Term 1" becomes "T1". Only the first match is replaced, its 5 characters being the word
        // and the space; a name without it is kept whole.
        const qsizetype at = term.indexOf(QStringLiteral("Term "));
        if (at >= 0)
            term.replace(at, 5, QStringLiteral("T"));
        v.termHeadings.append(term);
    }
    for (const SubjectSummary &s : a.subjects) {
        // Gives one row per grade within a subject, so a subject without grades adds no row.
        for (auto it = s.grades.constBegin(); it != s.grades.constEnd(); ++it) {
            SummaryRowValues row;
            row.subject = s.subjectName;
            row.grade = it.key();
            row.weekly = QString::number(it->weekly);
            // Looks up by the full term name, not the shortened heading. A term the grade lacks
            // adds "0" and not a gap, or the later numbers would slide one column to the left.
            for (const QString &term : a.termNames)
                row.terms.append(QString::number(it->terms.value(term, 0)));
            row.yearly = QString::number(it->yearlyEst);
            v.rows.append(row);
        }
    }
    return v;
}

QString teachingSummaryHtml(const TeachingSummaryValues &v)
{
    QString html = htmlHead(QStringLiteral("Teaching Summary"), true);
    html += QStringLiteral("<h1>Teaching Summary for ") + esc(v.year) + QStringLiteral("</h1>\n");
    html += sr(QStringLiteral("Total Calculated Working Days:"), v.workingDays) +
            sr(QStringLiteral("Estimated Working Weeks (per year):"), v.weeks) +
            sr(QStringLiteral("Total Weekly Periods (All Subjects):"), v.weekly) +
            sr(QStringLiteral("Total Yearly Periods Est. (All Subjects):"), v.yearly);
    html += QStringLiteral("<hr>\n<h2>Detailed Breakdown by Subject</h2>\n<table>\n<thead><tr><th>Subject</th>"
                           "<th>Grade/Class</th><th class=\"tr\">Weekly</th>");
    for (const QString &t : v.termHeadings)
        html += QStringLiteral("<th class=\"tr\">") + esc(t) + QStringLiteral("</th>");
    html += QStringLiteral("<th class=\"tr\">Yearly Est.</th></tr></thead>\n<tbody>\n");
    for (const SummaryRowValues &r : v.rows) {
        html += QStringLiteral("<tr><td>") + esc(r.subject) + QStringLiteral("</td><td>") + esc(r.grade) +
                QStringLiteral("</td><td class=\"tr\">") + esc(r.weekly) + QStringLiteral("</td>");
        // Has to yield as many cells as there are term headings above, which holds for values made
        // by teachingSummaryValues.
        for (const QString &t : r.terms)
            html += QStringLiteral("<td class=\"tr\">") + esc(t) + QStringLiteral("</td>");
        html += QStringLiteral("<td class=\"tr\">") + esc(r.yearly) + QStringLiteral("</td></tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html;
}

void layoutTeachingSummary(Document &document, const TeachingSummaryValues &v)
{
    document.add(Heading{QStringLiteral("Teaching Summary for ") + v.year, {20, true}});
    document.add(Stack{gap(16)});
    document.add(summaryRow(QStringLiteral("Total Calculated Working Days:"), v.workingDays));
    document.add(summaryRow(QStringLiteral("Estimated Working Weeks (per year):"), v.weeks));
    document.add(summaryRow(QStringLiteral("Total Weekly Periods (All Subjects):"), v.weekly));
    document.add(summaryRow(QStringLiteral("Total Yearly Periods Est. (All Subjects):"), v.yearly));
    Stack breakdown = divider(24);
    breakdown << text(QStringLiteral("Detailed Breakdown by Subject"), {16, true}) << gap(10);
    document.add(breakdown);
    Table table;
    TableRow header{{headerCell(QStringLiteral("Subject"), 120, Align::Left),
                     headerCell(QStringLiteral("Grade/Class"), 100, Align::Left),
                     headerCell(QStringLiteral("Weekly"), 50, Align::Center)},
                    kLightGrey};
    // The term headings go between the three fixed cells and the yearly one, the same order in
    // which the rows below are filled.
    for (const QString &t : v.termHeadings)
        header.cells.append(headerCell(t, 40, Align::Center));
    header.cells.append(headerCell(QStringLiteral("Yearly Est."), 60, Align::Center));
    table.header = header;
    for (const SummaryRowValues &r : v.rows) {
        // Numbers are set to the right so that their digits line up, while their headings are
        // centred.
        TableRow row{{cell(r.subject, 120), cell(r.grade, 100), cell(r.weekly, 50, Align::Right)}};
        for (const QString &t : r.terms)
            row.cells.append(cell(t, 40, Align::Right));
        row.cells.append(cell(r.yearly, 60, Align::Right));
        table.rows.append(row);
    }
    document.add(table);
}

QCoro::Task<QByteArray> teachingSummaryFallback(TeachingSummaryValues values)
{
    // The lambda keeps a copy of the values for the layout, and the task is moved into co_await,
    // which takes it over.
    auto task = buildDocument(kTeachingSummaryPage, [values](Document &d) { layoutTeachingSummary(d, values); });
    co_return co_await std::move(task);
}

}  // namespace korvane::pdf
