/*
 * Turns the facts of one taught period into a printable report, either as an HTML page or as a
 * laid-out document. periodLogValues() runs first: it decides which texts appear, fills gaps with
 * "N/A" or "-" and fixes the order of the rows. periodLogHtml() and layoutPeriodLog() then walk
 * the same PeriodLogValues section by section, so a rule about what is shown belongs in the first
 * step, while a new section has to be added to both renderers. periodLogFallback() runs the second
 * renderer through buildDocument() and returns the resulting bytes.
 */
#include "reports/period_log_report.h"

#include "reports/pdf_fallback.h"
#include "reports/pdf_html.h"

#include "services/dates.h"

namespace korvane::pdf {

namespace {

// A missing text and an empty one count the same, so a plan field holding "" yields no row and a
// log field holding "" becomes a dash.
bool present(const std::optional<QString> &text) { return text && !text->isEmpty(); }
// The comparison is exact: "N/A" and "" drop the row, while any other wording is printed as it
// stands.
bool shown(const QString &text) { return !text.isEmpty() && text != QLatin1String("N/A"); }

}  // namespace

PeriodLogValues periodLogValues(const PeriodLogArguments &a)
{
    PeriodLogValues v;
    // Both tests are needed, since a profile can exist without a full name and an empty optional
    // must not be dereferenced.
    v.teacher = a.profile && a.profile->fullName ? *a.profile->fullName : QStringLiteral("N/A");
    v.date = dates::format(a.date, QStringLiteral("yMMMMEEEEd"));
    // Period "3" at "08:00" ends in "3 (08:00)". The time is not checked, so the state's default
    // shows up as "3 (Time N/A)".
    v.period = QStringLiteral("කාලච්ඡේදය: ") + a.periodNumber + QStringLiteral(" (") + a.timeText + QLatin1Char(')');
    v.status = a.log.status.toUpper();

    // These three rows are unconditional; the ones appended below depend on their text or on the
    // lesson. Both renderers keep the list's order, so the order of appending is the order on
    // paper.
    v.classRows = {{QStringLiteral("විෂය:"), a.subjectName},
                   {QStringLiteral("ශ්රේණිය:"), a.gradeName},
                   {QStringLiteral("වාරය:"), a.termName}};
    if (shown(a.competency))
        v.classRows.append({QStringLiteral("නිපුණතාවය:"), a.competency});
    if (shown(a.competencyLevel))
        v.classRows.append({QStringLiteral("නිපුණතා මට්ටම:"), a.competencyLevel});
    if (a.lesson) {
        const Lesson &l = *a.lesson;
        v.classRows.append({QStringLiteral("පාඩම:"), l.title});
        if (l.unit)
            v.classRows.append({QStringLiteral("ඒකකය:"), *l.unit});
        // Texts that fail present() are never stored, which spares the renderers a second check
        // for emptiness. With just an affective outcome, hasOutcomes() is true and one bullet is
        // printed.
        PeriodLogPlan plan;
        if (present(l.learningOutcomesCognitive))
            plan.cognitive = l.learningOutcomesCognitive;
        if (present(l.learningOutcomesAffective))
            plan.affective = l.learningOutcomesAffective;
        if (present(l.learningOutcomesPsychomotor))
            plan.psychomotor = l.learningOutcomesPsychomotor;
        if (present(l.teachingTechniques))
            plan.rows.append({QStringLiteral("ඉගෙනුම් ශිල්පක්රම:"), *l.teachingTechniques});
        if (present(l.teachingMaterials))
            plan.rows.append({QStringLiteral("ඉගෙනුම් ආධාරක:"), *l.teachingMaterials});
        if (present(l.plannedApproach))
            plan.approach = l.plannedApproach;
        if (present(l.plannedTeacherActivities))
            plan.blocks.append({QStringLiteral("නියමිත ගුරු ක්රියාකාරකම්:"), *l.plannedTeacherActivities});
        if (present(l.plannedStudentActivities))
            plan.blocks.append({QStringLiteral("නියමිත සිසු ක්රියාකාරකම්:"), *l.plannedStudentActivities});
        if (present(l.plannedEvaluation))
            plan.blocks.append({QStringLiteral("නියමිත ඇගයීම:"), *l.plannedEvaluation});
        if (present(l.plannedHomework))
            plan.blocks.append({QStringLiteral("නියමිත ගෙදර වැඩ:"), *l.plannedHomework});
        // Set for a lesson even when all its plan texts are empty, so the plan heading appears
        // whenever there is a lesson and is left out only without one.
        v.plan = plan;
    }

    // Blanks are not trimmed here: "" gives "-", but "  " would be kept. entryForPrint() trims the
    // form's texts before they reach the report.
    auto orDash = [](const std::optional<QString> &text) { return present(text) ? *text : QStringLiteral("-"); };
    // The notes are a plain QString rather than an optional, hence their own emptiness test with
    // the same dash.
    v.actual = {{QStringLiteral("ගුරු ක්රියාකාරකම් / ගත් පියවර:"), orDash(a.log.teacherActivities)},
                {QStringLiteral("සිසු ක්රියාකාරකම්:"), orDash(a.log.studentActivities)},
                {QStringLiteral("ඇගයීම සහ ප්රතිපෝෂණය:"), a.log.notes.isEmpty() ? QStringLiteral("-") : a.log.notes},
                {QStringLiteral("ගෙදර වැඩ / පැවරුම්:"), orDash(a.log.assignment)},
                {QStringLiteral("සැබෑ සාරාංශය:"), orDash(a.log.summary)}};
    v.observerNotes = orDash(a.log.observerNotes);
    return v;
}

// Appends the page from top to bottom. The labels of outcomes, approach and observer notes are
// written here and not taken from the values, so changing one leaves layoutPeriodLog() as it was.
QString periodLogHtml(const PeriodLogValues &v)
{
    QString html = htmlHead(QStringLiteral("පාඩම් සටහන"));
    html += QStringLiteral("<h1 class=\"tc\">පාඩම් සටහන සහ සැලැස්ම</h1>\n");
    html += QStringLiteral("<div class=\"fr\"><div>ගුරුවරයා: ") + esc(v.teacher) + QStringLiteral("</div><div>දිනය: ") +
            esc(v.date) + QStringLiteral("</div></div>\n");
    html += QStringLiteral("<div class=\"fr\"><div>") + esc(v.period) + QStringLiteral("</div><div><b>තත්වය: ") +
            esc(v.status) + QStringLiteral("</b></div></div>\n<hr>\n");
    html += sh(QStringLiteral("පන්ති තොරතුරු"));
    for (const LabelledText &r : v.classRows)
        html += sr(r.label, r.value);
    if (v.plan) {
        const PeriodLogPlan &p = *v.plan;
        html += sh(QStringLiteral("පාඩම් සැලසුමේ විස්තර"));
        // Guards the wrapper and its heading; without it a plan lacking all three outcomes would
        // print the heading with nothing beneath.
        if (p.hasOutcomes()) {
            html += QStringLiteral("<div class=\"blk\"><b>ඉගෙනුම්ඵල:</b>");
            if (p.cognitive)
                html += QStringLiteral("<br>• පුජානන: ") + esc(*p.cognitive);
            if (p.affective)
                html += QStringLiteral("<br>• ආවේදන: ") + esc(*p.affective);
            if (p.psychomotor)
                html += QStringLiteral("<br>• මනොචාලක: ") + esc(*p.psychomotor);
            html += QStringLiteral("</div>\n");
        }
        for (const LabelledText &r : p.rows)
            html += sr(r.label, r.value);
        // The approach sits between rows and blocks, which is why it cannot simply be a member of
        // either list.
        if (p.approach)
            html += blk(QStringLiteral("නියමිත ප්රෙව්ශය:"), *p.approach);
        for (const LabelledText &b : p.blocks)
            html += blk(b.label, b.value);
    }
    html += sh(QStringLiteral("සැබෑ සටහන (ක්රියාත්මක කිරීම)"));
    for (const LabelledText &b : v.actual)
        html += blk(b.label, b.value);
    html += blk(QStringLiteral("ප්රත්යවේෂණ සටහන්:"), v.observerNotes);
    // Closes body and html as well, so anything added to the page has to be appended before this
    // piece.
    html += QStringLiteral("<div class=\"sig\"><div class=\"tc\"><div class=\"sig-line\"></div>"
                           "<span class=\"sm\">ගුරුවරයාගේ අත්සන</span></div><div class=\"tc\">"
                           "<div class=\"sig-line\"></div><span class=\"sm\">විදුහල්පති / අධීක්ෂක අත්සන</span>"
                           "</div></div>\n</body>\n</html>\n");
    return html;
}

// Follows the section order of periodLogHtml(), adding one element at a time; the document
// receives them in the order of these calls.
void layoutPeriodLog(Document &document, const PeriodLogValues &v)
{
    document.add(Stack{text(QStringLiteral("පාඩම් සටහන සහ සැලැස්ම"), {16, true}, Align::Center), gap(10)});
    Row who;
    who.spread = Row::Spread::SpaceBetween;
    who.cells = {Cell{{text(QStringLiteral("ගුරුවරයා: ") + v.teacher, {10})}},
                 Cell{{text(QStringLiteral("දිනය: ") + v.date, {10})}}};
    document.add(who);
    Row when;
    when.spread = Row::Spread::SpaceBetween;
    when.cells = {Cell{{text(v.period, {10})}}, Cell{{text(QStringLiteral("තත්වය: ") + v.status, {10, true})}}};
    document.add(when);
    document.add(divider());
    document.add(sectionHeader(QStringLiteral("පන්ති තොරතුරු")));
    for (const LabelledText &r : v.classRows)
        document.add(summaryRow(r.label, r.value));
    if (v.plan) {
        const PeriodLogPlan &p = *v.plan;
        document.add(Stack{gap(10)});
        document.add(sectionHeader(QStringLiteral("පාඩම් සැලසුමේ විස්තර")));
        if (p.hasOutcomes()) {
            // Heading and bullets are gathered in one stack and added once, with the closing gap
            // inside it, so a plan without outcomes leaves no stray space.
            Stack outcomes{text(QStringLiteral("ඉගෙනුම්ඵල:"), {10, true})};
            if (p.cognitive)
                outcomes << text(QStringLiteral("• ප්රජානන: ") + *p.cognitive, {9});
            if (p.affective)
                outcomes << text(QStringLiteral("• ආවේදන: ") + *p.affective, {9});
            if (p.psychomotor)
                outcomes << text(QStringLiteral("• මනෝචාලක: ") + *p.psychomotor, {9});
            outcomes << gap(6);
            document.add(outcomes);
        }
        for (const LabelledText &r : p.rows)
            document.add(summaryRow(r.label, r.value));
        if (p.approach)
            document.add(block(QStringLiteral("ප්රවේෂය:"), *p.approach));
        for (const LabelledText &b : p.blocks)
            document.add(block(b.label, b.value));
    }
    document.add(Stack{gap(10)});
    document.add(sectionHeader(QStringLiteral("සැබෑ සටහන (ක්රියාත්මක කිරීම)")));
    for (const LabelledText &b : v.actual)
        document.add(block(b.label, b.value));
    document.add(block(QStringLiteral("නිරීක්ෂක සටහන්:"), v.observerNotes));
    // Leaves room above the signature lines for signing by hand.
    document.add(Stack{gap(40)});
    auto signature = [](const QString &caption) {
        return Cell{{rule(120, 0.5, QColor(Qt::black), Align::Center), gap(4), text(caption, {8}, Align::Center)}};
    };
    Row signatures;
    signatures.spread = Row::Spread::SpaceBetween;
    signatures.cells = {signature(QStringLiteral("ගුරුවරයාගේ අත්සන")), signature(QStringLiteral("විදුහල්පති / අධීක්ෂක අත්සන"))};
    document.add(signatures);
}

// Takes the values by value and copies them into the callback, so neither the coroutine nor the
// layout depends on an object of the caller that may be gone after a suspension.
QCoro::Task<QByteArray> periodLogFallback(PeriodLogValues values)
{
    auto task = buildDocument(kPeriodLogPage, [values](Document &d) { layoutPeriodLog(d, values); });
    co_return co_await std::move(task);
}

}  // namespace korvane::pdf
