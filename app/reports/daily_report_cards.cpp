/*
 * Turns one loaded day into plain values for a single period: dailyReportCard fills the model of a
 * full card, previewLine the shorter line of the preview. Both look the period up in the day's
 * maps, keyed by its number as text, except parts, keyed by the number itself, and cells, keyed by
 * slotKey with the weekday. They rank the sources differently: a preview line puts a log before a
 * scheduled part, while a card takes its title from the part first and its status from the log.
 */
#include "reports/daily_report_cards.h"

#include "cloud/json.h"
#include "main/records/keys.h"

namespace korvane {

using namespace Qt::StringLiterals;
using veyra::Value;
using veyra::ValueMap;

DailyReportCardModel dailyReportCard(const DailyReportDay &day, const QString &weekday, int period)
{
    DailyReportCardModel m;
    m.period = period;
    m.periodText = QString::number(period);
    // Without a timetable no period counts as a break.
    m.isBreak = day.timetable && day.timetable->breakPeriods.contains(m.periodText);

    const auto log = day.logs.constFind(m.periodText);
    const bool logged = log != day.logs.cend();
    const auto cell = day.cells.constFind(slotKey(weekday, m.periodText));
    const bool hasCell = cell != day.cells.cend();
    const auto part = day.parts.constFind(period);
    const bool scheduled = part != day.parts.cend();

    // The first match gives the title: break, scheduled part, logged lesson found in the
    // catalogue, cell. A log without a lesson id, or with one the catalogue lacks, falls through
    // to the cell.
    if (m.isBreak) {
        m.title = u"විවේක කාලය"_s;
    } else if (scheduled) {
        m.title = part->displayLesson.lesson.title;
    } else if (const auto loggedLesson = logged && log->lessonId ? day.catalogueLessons.constFind(*log->lessonId)
                                                                   : day.catalogueLessons.cend();
               loggedLesson != day.catalogueLessons.cend()) {
        m.title = loggedLesson->title;
    } else if (!hasCell) {
        m.title = u"පන්තියක් නියමිත නැත"_s;
    } else {
        m.title = cell->subject;
    }

    // A log's status stands even on a break period, so isBreak can be true while status is not
    // "break". The sections below go by status, tapping goes by isBreak.
    if (logged)
        m.status = log->status;
    else
        m.status = m.isBreak ? u"break"_s : u"unlogged"_s;

    if (hasCell) {
        // With cell subject "Maths" and title "Fractions" the line is "Maths"; when the title came
        // from the cell itself the two are equal and the line stays empty.
        if (!cell->subject.isEmpty() && cell->subject != m.title)
            m.subjectLine = cell->subject;
        m.grade = cell->grade;
        m.cell = *cell;
    }
    if (scheduled) {
        m.displayLesson = part->displayLesson;
        m.termPlanId = part->termPlanId;
    }

    if (m.status != QLatin1String("unlogged") && m.status != QLatin1String("break")) {
        const auto add = [&m](const QString &label, const QString &text) {
            if (!text.isEmpty())
                m.details.append({label, text});
        };
        add(u"පාඩම් සටහන්"_s, scheduled ? part->displayLesson.lesson.lessonPlan.value_or(QString()) : QString());
        add(u"ගුරුවරයාගේ සටහන්"_s, logged ? log->notes : QString());
        add(u"ගෙදර වැඩ / පැවරුම"_s, logged ? log->assignment.value_or(QString()) : QString());
    }

    if (m.status != QLatin1String("break")) {
        if (const auto plan = day.lessonPlans.constFind(m.periodText); plan != day.lessonPlans.cend()) {
            // Set as soon as a plan exists, even if each of its fields is empty and planRows gets
            // nothing.
            m.hasOwnPlan = true;
            static const QList<QPair<QString, QString>> rows = {
                {u"ක්රමවේදය"_s, u"plannedApproach"_s},
                {u"ඉගැන්වීම් ක්රම"_s, u"teachingTechniques"_s},
                {u"ඉගැන්වීම් උපකරණ"_s, u"teachingMaterials"_s},
                {u"ගුරු ක්රියාකාරකම්"_s, u"plannedTeacherActivities"_s},
                {u"ශිෂ්ය ක්රියාකාරකම්"_s, u"plannedStudentActivities"_s},
                {u"ඇගයීම"_s, u"plannedEvaluation"_s},
                {u"ගෙදර වැඩ"_s, u"plannedHomework"_s},
            };
            for (const auto &[label, key] : rows) {
                const QString text = cloud::storedText(plan->value(key));
                if (!text.isEmpty())
                    m.planRows.append({label, text});
            }
        }
        // value() gives an empty list for a period without activities, so the loop is skipped.
        const veyra::ValueList list = day.activities.value(m.periodText);
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Value &a = list[i];
            const QString number = QString::number(i + 1);
            QString name = cloud::storedText(a[u"title"_s]);
            if (name.isEmpty())
                name = cloud::storedText(a[u"name"_s]);
            // The third entry (i = 2) without title and name becomes "3. ක්රියාකාරකම 3".
            if (name.isEmpty())
                name = u"ක්රියාකාරකම "_s + number;
            m.activities.append({number + u". "_s + name, cloud::storedText(a[u"duration"_s]), cloud::storedText(a[u"description"_s])});
        }
    }
    return m;
}

QString previewNotes(const QString &notes)
{
    if (notes.isEmpty())
        return u"Logged"_s;
    // 30 units pass unchanged; 31 become the first 30 plus "...", 33 in all.
    if (notes.size() > 30)
        return notes.left(30) + u"..."_s;
    return notes;
}

PreviewLine previewLine(const DailyReportDay &day, const QString &weekday, int period)
{
    const QString n = QString::number(period);
    if (day.timetable && day.timetable->breakPeriods.contains(n))
        return {u"Period "_s + n + u" - Break"_s, {}, PreviewMark::Break};
    const QString title = u"Period "_s + n;
    // A logged period shows its notes even when a part is scheduled too; the cell is read last,
    // when neither exists.
    if (const auto log = day.logs.constFind(n); log != day.logs.cend())
        return {title, previewNotes(log->notes), PreviewMark::Logged};
    if (const auto part = day.parts.constFind(period); part != day.parts.cend())
        return {title,
                part->displayLesson.lesson.title + u" (Part "_s + part->displayLesson.partKey + u")"_s,
                PreviewMark::Scheduled};
    const auto cell = day.cells.constFind(slotKey(weekday, n));
    if (cell == day.cells.cend())
        return {title, u"Not scheduled"_s, PreviewMark::NotScheduled};
    return {title, cell->subject + u" - Grade "_s + cell->grade, PreviewMark::Class};
}

}  // namespace korvane
