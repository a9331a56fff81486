// The period log on a signed-in teacher's local project: what the load finds
// and shows, the save of one period into the day's document, the print, the
// lesson-plan and activities actions, the AI action, and failed reads.

#include "cloud/json.h"
#include "deployment/deployment_settings.h"
#include "http_stand_in.h"
#include "planning/edit_lesson_plan_page.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "services/preferences.h"
#include "report_screens_fixture.h"
#include "reports/period_log_page.h"
#include "scheduling/lesson_activities_page.h"
#include "scheduling/lesson_activities_state.h"
#include "toolkit/modal.h"
#include "toolkit/text_area.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace korvane::test {
namespace {

// The day's document id, the date heading and the print job's name in these tests all spell out
// this day, so they must change together with it.
const QDateTime kDay(QDate(2025, 3, 14), QTime(0, 0), Qt::UTC);

// Stands for the lesson a calling screen passes in, with just an id and a title. The default title
// differs from the seeded ones, so a card shows whether its text came from the store or from this
// lesson.
Lesson handed(const QString &id, const QString &title = u"Handed lesson"_s)
{
    Lesson l;
    l.id = id;
    l.title = title;
    return l;
}

// Opens the log page over a seeded store and reads it back as plain text. Seed the documents
// before openLog(), since it returns after the load has ended and later changes need a reload to
// show.
class PeriodLog : public ReportScreens {
protected:
    PeriodLogPage *openLog(PeriodLogInputs in)
    {
        auto *page = open(new PeriodLogPage(std::move(in)));
        // EXPECT is used because ASSERT cannot return from a function that gives back a value. A
        // load that never ends fails the test, but the page is still returned.
        EXPECT_TRUE(waitFor([&] { return !page->state()->loading(); }));
        return page;
    }
    // The smallest input: a day and a period, with no lesson, term plan or timetable. Tests add
    // the parts they are about.
    static PeriodLogInputs inputs(const QString &period = u"2"_s)
    {
        PeriodLogInputs in;
        in.date = kDay;
        in.periodNumber = period;
        return in;
    }
    // Title and body of each info card, in order.
    static QStringList cards(PeriodLogPage *page)
    {
        QStringList out;
        for (QWidget *card : page->findChildren<QWidget *>(u"infoCard"_s)) {
            // Zero-width spaces are taken out of both texts, so the expected strings can be
            // written without them.
            const QString title = child<QLabel>(card, u"infoTitle"_s)->text().remove(QChar(0x200B));
            const QString body = child<QLabel>(card, u"infoBody"_s)->text().remove(QChar(0x200B));
            out.append(title + u" | "_s + body);
        }
        return out;
    }
    static QString card(PeriodLogPage *page, const QString &title)
    {
        for (const QString &c : cards(page))
            if (c.startsWith(title + u" | "_s))
                return c.mid(title.size() + 3);
        return u"<none>"_s;
    }
    static void type(PeriodLogPage *page, const QString &key, const QString &text)
    {
        // Replaces the whole text of the field, so text from an earlier load or call does not
        // stay.
        page->input(key)->textEdit()->setPlainText(text);
    }
    // Seeds a plan that names its subject and grade by id, so "Science" and "9" can be shown only
    // after s1 and g1 are read. The calendar of the same year supplies the school term.
    void seedMasterPlan()
    {
        seed(u"term_plans/P1"_s, {{u"name"_s, u"2025 Term 1 - Science"_s},
                                  {u"year"_s, 2025},
                                  {u"term"_s, 1},
                                  {u"subjectId"_s, u"s1"_s},
                                  {u"gradeId"_s, u"g1"_s}});
        seed(u"subjects/s1"_s, {{u"name"_s, u"Science"_s}, {u"syllabusId"_s, u""_s}});
        seed(u"grades/g1"_s, {{u"name"_s, u"9"_s}, {u"syllabusId"_s, u"y1"_s}});
        seedUser(u"academic_calendars/c1"_s, {{u"name"_s, u"2025"_s}, {u"year"_s, 2025}});
        int month = 1;
        for (const QString &term : {u"Term 1"_s, u"Term 2"_s}) {
            // The last character of the term name is the document id, "1" or "2". With month 1 the
            // first term runs from 1 January to 1 April, and with month 5 the second runs from 1
            // May to 1 August, so 14 March falls in Term 1.
            seedUser(u"academic_calendars/c1/terms/"_s + term.right(1),
                     {{u"termName"_s, term},
                      {u"startDate"_s, localDay(2025, month, 1)},
                      {u"endDate"_s, localDay(2025, month + 3, 1)}});
            month += 4;
        }
    }
};

// Saving period 2 must leave period 5 of the same document as it was, and must write exactly nine
// keys for its own period.
TEST_F(PeriodLog, SavesOnlyItsPeriodWithTheNineKeys)
{
    // The "extra" key is not among the nine the page writes. It survives only if the save leaves
    // other periods alone instead of rebuilding them from the form.
    const ValueMap five{{u"status"_s, u"completed"_s}, {u"notes"_s, u"Fine"_s}, {u"extra"_s, 1}};
    seedUser(u"daily_logs/2025-03-14"_s, {{u"periods"_s, ValueMap{{u"5"_s, five}}}});
    PeriodLogInputs in = inputs(u"2"_s);
    // No document is seeded for this lesson, and Save must be enabled all the same. The id already
    // holds a dash, and the part is joined on with another: "1736150400000-3" and "2" give
    // "1736150400000-3-2".
    in.displayLesson = DisplayLesson{handed(u"1736150400000-3"_s), u"2"_s};
    PeriodLogPage *page = openLog(in);
    ASSERT_TRUE(page->saveAction()->isEnabled());
    page->statusButton(u"completed"_s)->click();
    // The spaces in front and the line feed at the end must be trimmed before the note is stored.
    type(page, u"notes"_s, u"  Good lesson\n"_s);
    // A successful save closes the page, which may then be deleted. The QPointer turns null in
    // that case, so the wait below does not touch a dead object.
    QPointer<PeriodLogPage> alive(page);
    page->saveAction()->click();
    ASSERT_TRUE(waitFor([&] { return alive.isNull() || !alive->isOpen(); }));
    EXPECT_EQ(barText(), u"Log saved successfully!"_s);

    const ValueMap periods = stored(userPath(u"daily_logs/2025-03-14"_s)).value(u"periods"_s).map();
    EXPECT_EQ(periods.value(u"5"_s), Value(five));
    // Fields left blank are stored as empty text and not left out. The comparison takes the whole
    // map, so an additional key fails as well.
    const ValueMap expected{{u"status"_s, u"completed"_s},
                            {u"notes"_s, u"Good lesson"_s},
                            {u"lessonId"_s, u"1736150400000-3"_s},
                            {u"lessonPartKey"_s, u"1736150400000-3-2"_s},
                            {u"assignment"_s, u""_s},
                            {u"teacherActivities"_s, u""_s},
                            {u"studentActivities"_s, u""_s},
                            {u"summary"_s, u""_s},
                            {u"observerNotes"_s, u""_s}};
    EXPECT_EQ(periods.value(u"2"_s), Value(expected));

    // Opened again, the saved entry fills the form.
    PeriodLogPage *again = openLog(in);
    // The form is compared by position: the status is first, the summary fourth and the notes
    // fifth. The lesson keys are stored but are not part of the form.
    EXPECT_EQ(again->form(), (PeriodLogForm{u"completed"_s, {}, {}, {}, u"Good lesson"_s, {}, {}}));
    EXPECT_TRUE(again->statusButton(u"completed"_s)->isChecked());
}

TEST_F(PeriodLog, WithoutALessonPartTheLessonKeysAreNull)
{
    PeriodLogPage *page = openLog(inputs(u"4"_s));
    // Without a lesson the two buttons are not created at all, rather than being hidden or
    // disabled.
    EXPECT_EQ(page->lessonPlanAction(), nullptr);
    EXPECT_EQ(page->activitiesAction(), nullptr);
    // Nothing was chosen or typed, so this also pins "incomplete" as the status that an untouched
    // form saves.
    page->saveLog();
    ASSERT_TRUE(waitForBar(u"Log saved successfully!"_s));
    const Value entry = stored(userPath(u"daily_logs/2025-03-14"_s)).value(u"periods"_s)[u"4"_s];
    EXPECT_EQ(entry[u"status"_s], Value(u"incomplete"_s));
    // contains() together with isNull() tells a key stored as null from a key that was left out.
    EXPECT_TRUE(entry.contains(u"lessonId"_s) && entry[u"lessonId"_s].isNull());
    EXPECT_TRUE(entry.contains(u"lessonPartKey"_s) && entry[u"lessonPartKey"_s].isNull());
}

// The competency id is the level id without its last underscore part, so "C1_2_3" reads C1_2. "C5"
// has no underscore, so there is nothing to read and no card.
TEST_F(PeriodLog, CompetencyFromTheLessonsLevel)
{
    seed(u"competencies/C1_2"_s, {{u"competencyText"_s, u"Uses numbers"_s}});
    // This document exists but is empty, which must show "N/A". The C7 case has no document and
    // must show no card.
    seed(u"competencies/C9"_s, {});
    struct Case {
        QString levelId;
        QString shown;  // the competency card, "<none>" without one
        QString read;   // the competency document read, empty for none
    };
    const Case cases[] = {
        {u"C1_2_3"_s, u"Uses numbers"_s, u"competencies/C1_2"_s},
        {u"C5"_s, u"<none>"_s, u""_s},
        {u"C9_1"_s, u"N/A"_s, u"competencies/C9"_s},        // no competencyText
        {u"C7_1"_s, u"<none>"_s, u"competencies/C7"_s},     // no document
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.levelId.toStdString());
        // Writes the same lesson again with this case's level id. The description stays the same,
        // so the level card must not change from case to case.
        seed(u"lessons/L1"_s, {{u"title"_s, u"Numbers"_s},
                               {u"description"_s, u"Level 1.2"_s},
                               {u"competencyLevelId"_s, c.levelId}});
        // Forgets the reads of earlier cases, so the list below holds those of this load.
        faults->clearReads();
        PeriodLogInputs in = inputs();
        in.displayLesson = DisplayLesson{handed(u"L1"_s), u"1"_s};
        PeriodLogPage *page = openLog(in);
        EXPECT_EQ(card(page, u"නිපුණතාවය"_s), c.shown);
        EXPECT_EQ(card(page, u"නිපුණතා මට්ටම"_s), u"Level 1.2"_s);
        QStringList competencyReads = faults->reads().filter(u"competencies/"_s);
        EXPECT_EQ(competencyReads, c.read.isEmpty() ? QStringList() : QStringList{c.read});
        navigator->pop();
    }
    // A failed read shows "N/A" and the load goes on.
    faults->failWhen([](const QString &p) { return p.startsWith(u"competencies/"_s); });
    // C1_2 does exist in the store, so "N/A" here comes from the failed read. A document that is
    // merely missing would give no card.
    seed(u"lessons/L1"_s, {{u"title"_s, u"Numbers"_s}, {u"competencyLevelId"_s, u"C1_2_3"_s}});
    // Created before the page opens, so that it catches what the load writes.
    DebugLog log;
    PeriodLogInputs in = inputs();
    in.displayLesson = DisplayLesson{handed(u"L1"_s), u"1"_s};
    PeriodLogPage *page = openLog(in);
    EXPECT_EQ(card(page, u"නිපුණතාවය"_s), u"N/A"_s);
    EXPECT_TRUE(log.hasPrefix(u"Error loading parent competency: "_s));
    // A competency that cannot be read does not block saving, unlike a failed read of the day's
    // log.
    EXPECT_TRUE(page->saveAction()->isEnabled());
}

TEST_F(PeriodLog, TheTeachersEditComesFirstAndAStoredIdIsChecked)
{
    seed(u"lessons/L1"_s, {{u"title"_s, u"Catalogue title"_s}, {u"teachingTechniques"_s, u"Lecture"_s}});
    // The title matches the catalogue's while the techniques and the unit differ, so "Group work"
    // and "U3" on the cards prove that the edit was used.
    seedUser(u"user_lesson_edits/L1"_s,
             {{u"title"_s, u"Catalogue title"_s}, {u"teachingTechniques"_s, u"Group work"_s}, {u"unit"_s, u"U3"_s}});
    DebugLog log;
    PeriodLogInputs in = inputs();
    in.displayLesson = DisplayLesson{handed(u"L1"_s), u"2"_s};
    PeriodLogPage *page = openLog(in);
    EXPECT_EQ(card(page, u"සැලසුම් කළ පාඩම (අංශය 2)"_s), u"Catalogue title\nඒකකය: U3"_s);
    EXPECT_EQ(card(page, u"උගැන්වීම් ශිප්ලක්රම"_s), u"Group work"_s);
    // With the teacher's edit found, the catalogue search must not start. This has to be checked
    // before the next lesson is opened, because that load writes the message to the same log.
    EXPECT_FALSE(log.hasPrefix(u"LogPage: Searching"_s));
    navigator->pop();

    // Found only in the second catalogue collection.
    seed(u"zidevevi_lessons/Z1"_s, {{u"title"_s, u"Old syllabus"_s}});
    // openLog() takes its inputs by value, so this copy is intact and only the lesson is
    // exchanged. Z1 has no unit, which the card shows as "N/A".
    in.displayLesson = DisplayLesson{handed(u"Z1"_s), u"1"_s};
    page = openLog(in);
    EXPECT_TRUE(log.has(u"LogPage: Searching for lesson in 'lessons' collection..."_s));
    EXPECT_TRUE(log.has(u"LogPage: Not found in 'lessons'. Searching in 'zidevevi_lessons'..."_s));
    EXPECT_EQ(card(page, u"සැලසුම් කළ පාඩම (අංශය 1)"_s), u"Old syllabus\nඒකකය: N/A"_s);
    navigator->pop();

    // An id that would name another path reads nothing; the handed lesson shows.
    seed(u"lessons/a/b/c"_s, {{u"title"_s, u"Elsewhere"_s}});
    faults->clearReads();
    in.displayLesson = DisplayLesson{handed(u"a/b"_s, u"Handed"_s), u"1"_s};
    // The term plan id gets the same check as the lesson id.
    in.termPlanId = u"../x"_s;
    page = openLog(in);
    EXPECT_EQ(card(page, u"සැලසුම් කළ පාඩම (අංශය 1)"_s), u"Handed\nඒකකය: N/A"_s);
    // The exact list proves that neither bad id led to a read: no edit, catalogue lesson or term
    // plan was asked for, just the day's log.
    EXPECT_EQ(faults->reads(), QStringList{userPath(u"daily_logs/2025-03-14"_s)});
}

// The class card takes its names from the master plan, the teacher's own plan or the timetable
// cell. The slot time comes from a preference and the duration from the timetable, so one can be
// missing without the other.
TEST_F(PeriodLog, PlansTermsAndTheSlotTime)
{
    seedMasterPlan();
    // This plan holds its subject and grade as text and needs no other documents. The expected
    // card shows "N/A" for both the plan period and the school term.
    seedUser(u"user_term_plans/own"_s, {{u"name"_s, u"My plan"_s}, {u"subjectName"_s, u"Art"_s},
                                        {u"gradeName"_s, u"7"_s}, {u"year"_s, 2025}});
    seedUser(u"timetables/T1"_s, {{u"name"_s, u"Main"_s}, {u"periodsPerDay"_s, 8}, {u"periodDuration"_s, 40}});
    struct Case {
        std::optional<QString> termPlanId;
        std::optional<QString> timetableId;
        std::optional<QString> preference;
        QString firstCard;
        QString classCard;
    };
    const QString science = u"විෂය: Science\nශ්රේණිය: 9\nඅධ්යයන සැලැස්ම කාලය: 2025 Term 1 - Science\nපාසල් කාලය: Term 1"_s;
    const QString own = u"විෂය: Art\nශ්රේණිය: 7\nඅධ්යයන සැලැස්ම කාලය: N/A\nපාසල් කාලය: N/A"_s;
    const QString cellOnly = u"විෂය: Drama\nශ්රේණිය: 6-A\nඅධ්යයන සැලැස්ම කාලය: N/A\nපාසල් කාලය: N/A"_s;
    // The fourth case stores a time for period 2 alone, so period 3 shows "Time N/A" but still 40
    // minutes. In the last case neither id has a document, and the page falls back to the cell
    // without a time or a duration.
    const Case cases[] = {
        {u"P1"_s, std::nullopt, std::nullopt, u"Period: 3  |  Time: Time N/A\nDuration: Duration N/A"_s, science},
        {u"own"_s, u"T1"_s, std::nullopt, u"Period: 3  |  Time: Time N/A\nDuration: 40 minutes"_s, own},
        {std::nullopt, u"T1"_s, uR"({"3":"9:30 AM - 10:10 AM"})"_s,
         u"Period: 3  |  Time: 9:30 AM - 10:10 AM\nDuration: 40 minutes"_s, cellOnly},
        {std::nullopt, u"T1"_s, uR"({"2":"8:50 AM - 9:30 AM"})"_s,
         u"Period: 3  |  Time: Time N/A\nDuration: 40 minutes"_s, cellOnly},
        {u"missing"_s, u"T404"_s, std::nullopt, u"Period: 3  |  Time: Time N/A\nDuration: Duration N/A"_s, cellOnly},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.firstCard.toStdString());
        // Preferences outlast a single case, so a case without one must remove the key or it would
        // see the times of the case before.
        if (c.preference)
            runTask(Preferences::instance().setString(u"timetable_times_T1"_s, *c.preference));
        else
            runTask(Preferences::instance().remove(u"timetable_times_T1"_s));
        PeriodLogInputs in = inputs(u"3"_s);
        in.termPlanId = c.termPlanId;
        in.timetableId = c.timetableId;
        // Every case gets this cell. The first two therefore prove that a plan's names win over
        // "Drama" and "6-A".
        in.timetableEntry = TimetableEntry{u"c"_s, u"Friday"_s, u"3"_s, u"Drama"_s, u"6-A"_s, std::nullopt, u"T1"_s};
        PeriodLogPage *page = openLog(in);
        EXPECT_EQ(card(page, u"Friday, March 14, 2025"_s), c.firstCard);
        EXPECT_EQ(card(page, u"පන්ති විස්තර"_s), c.classCard);
        navigator->pop();
    }
}

// The two failures strike the slot times and the term plan. The load reports the error but must
// still read the stored entry, since Save is safe to offer only once the form holds it.
TEST_F(PeriodLog, AFailedStepBeforeTheEntryStillFillsTheForm)
{
    seedMasterPlan();
    seedUser(u"timetables/T1"_s, {{u"periodsPerDay"_s, 8}, {u"periodDuration"_s, 40}});
    seedUser(u"daily_logs/2025-03-14"_s,
             {{u"periods"_s, ValueMap{{u"3"_s, ValueMap{{u"status"_s, u"completed"_s}, {u"notes"_s, u"Kept"_s},
                                                        {u"summary"_s, u"Sum"_s}}}}}});
    struct Case {
        QString what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {u"a preference that is not an object of texts"_s,
         [] { runTask(Preferences::instance().setString(u"timetable_times_T1"_s, u"[1,2]"_s)); }},
        {u"a failed term-plan read"_s,
         [this] {
             // Removes the bad preference of the first case, so the term plan is the one thing
             // that fails here.
             runTask(Preferences::instance().remove(u"timetable_times_T1"_s));
             faults->failWhen([](const QString &p) { return p == u"term_plans/P1"_s; });
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        c.arrange();
        // Clears the bar, or the message of the first case could satisfy the check in the second.
        toolkit::testing::clearMessages();
        DebugLog log;
        PeriodLogInputs in = inputs(u"3"_s);
        in.timetableId = u"T1"_s;
        in.termPlanId = u"P1"_s;
        PeriodLogPage *page = openLog(in);
        EXPECT_TRUE(barText().startsWith(u"Error loading details: "_s)) << barText().toStdString();
        EXPECT_TRUE(log.hasPrefix(u"Error loading log page details: "_s));
        // The entry holds three keys, and the fields without a stored key must come out empty.
        EXPECT_EQ(page->form(), (PeriodLogForm{u"completed"_s, {}, {}, u"Sum"_s, u"Kept"_s, {}, {}}));
        EXPECT_TRUE(page->saveAction()->isEnabled());
        navigator->pop();
        // Lifts the failure at the end of the case, so it does not reach the next load.
        faults->failWhen({});
    }
}

// When the stored entry could not be read, the form is blank although something is stored. Saving
// it would replace the entry, so Save must stay off until a read succeeds.
TEST_F(PeriodLog, AFailedEntryReadKeepsSaveOffAndTheStoreAsItWas)
{
    const ValueMap stored3{{u"status"_s, u"completed"_s}, {u"notes"_s, u"Stored"_s}};
    seedUser(u"daily_logs/2025-03-14"_s, {{u"periods"_s, ValueMap{{u"3"_s, stored3}}}});
    faults->failWhen([this](const QString &p) { return p == userPath(u"daily_logs/2025-03-14"_s); });
    PeriodLogInputs in = inputs(u"3"_s);
    in.displayLesson = DisplayLesson{handed(u"L1"_s), u"1"_s};
    PeriodLogPage *page = openLog(in);
    EXPECT_TRUE(barText().startsWith(u"Error loading details: "_s));
    EXPECT_FALSE(page->saveAction()->isEnabled());
    // Printing writes nothing to the store, so it stays available.
    EXPECT_TRUE(page->printAction()->isEnabled());
    // Calls the method directly and so goes past the disabled button: saveLog() has to refuse by
    // itself.
    page->saveLog();
    // No signal tells that a write did not happen, so the test gives a wrong one time to arrive
    // before it looks.
    spin(100);
    faults->failWhen({});
    EXPECT_EQ(stored(userPath(u"daily_logs/2025-03-14"_s)).value(u"periods"_s)[u"3"_s], Value(stored3));

    // A reload that reads the entry turns Save on again and shows it.
    runTask(page->state()->loadAllDetails());
    EXPECT_TRUE(page->saveAction()->isEnabled());
    EXPECT_EQ(page->form().notes, u"Stored"_s);
}

// A save that succeeds closes the page. One that fails must leave it open with the typed text and
// Save enabled, so the teacher can try again.
TEST_F(PeriodLog, ASaveThatFailsKeepsTheScreenAndItsInputs)
{
    PeriodLogPage *page = openLog(inputs(u"1"_s));
    type(page, u"summary"_s, u"Unsaved"_s);
    // Makes commits under the teacher's daily logs fail while reads still work, so the page loads
    // as usual.
    documents->failCommitsUnder(userPath(u"daily_logs"_s));
    page->saveLog();
    ASSERT_TRUE(waitFor([&] { return barText().startsWith(u"Error saving log: "_s); }));
    EXPECT_TRUE(page->isOpen());
    EXPECT_EQ(page->form().summary, u"Unsaved"_s);
    EXPECT_TRUE(page->saveAction()->isEnabled());
    EXPECT_FALSE(read(userPath(u"daily_logs/2025-03-14"_s)).exists);
}

TEST_F(PeriodLog, PrintsTheFormAsItStandsAndWritesNothing)
{
    PeriodLogInputs in = inputs(u"3"_s);
    in.displayLesson = DisplayLesson{handed(u"L1"_s, u"Printed lesson"_s), u"1"_s};
    PeriodLogPage *page = openLog(in);
    // Typed but never saved. The print must not store it, which the check for a missing day
    // document confirms.
    type(page, u"notes"_s, u"Not saved yet"_s);
    page->printAction()->click();
    // The printing state is set within the click itself, so it can be checked without a wait. The
    // button is hidden meanwhile.
    EXPECT_TRUE(page->state()->printing());
    EXPECT_FALSE(page->printAction()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !page->state()->printing(); }, 30000));
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, u"Log_2025-03-14_P3.pdf"_s);
    EXPECT_TRUE(jobs[0].pdf.startsWith("%PDF"));
    EXPECT_FALSE(read(userPath(u"daily_logs/2025-03-14"_s)).exists);
    EXPECT_TRUE(page->printAction()->isVisible());

    // Done last, because the messenger is not put back within this test.
    plugins::setMessenger(nullptr);  // no print dialog to reach
    page->printLog();
    // The printing state must end after a failure too, or the button would stay hidden.
    ASSERT_TRUE(waitFor([&] { return !page->state()->printing(); }, 30000));
    EXPECT_TRUE(barText().startsWith(u"Error generating PDF: "_s)) << barText().toStdString();
}

TEST_F(PeriodLog, TheLessonPlanAndActivitiesActions)
{
    seedMasterPlan();
    seed(u"lessons/L1"_s, {{u"title"_s, u"Cells"_s}, {u"description"_s, u"Level"_s},
                           {u"learningOutcomesCognitive"_s, u"Names parts"_s}});
    // Without a lesson: only the message.
    PeriodLogPage *bare = openLog(inputs(u"1"_s));
    // Called directly, since the page has no lesson-plan button without a lesson.
    bare->handleLessonPlanTap();
    EXPECT_TRUE(waitForBar(u"No scheduled lesson details found."_s));
    EXPECT_EQ(navigator->top(), bare);
    navigator->pop();

    PeriodLogInputs in = inputs(u"1"_s);
    in.displayLesson = DisplayLesson{handed(u"L1"_s), u"1"_s};
    in.termPlanId = u"P1"_s;
    PeriodLogPage *page = openLog(in);
    EXPECT_EQ(page->lessonPlanAction()->toolTip(), u"කාලය සැලසුම බලන්න/සංස්කරණය කරන්න"_s);
    page->lessonPlanAction()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EditLessonPlanPage *>(navigator->top()); }));
    auto *editor = qobject_cast<EditLessonPlanPage *>(navigator->top());
    const QStringList shown = labelTexts(editor);
    for (const QString &value : {u"Friday, March 14, 2025"_s, u"Science"_s, u"9"_s, u"විනාඩි 0"_s, u"Level"_s})
        EXPECT_TRUE(shown.contains(value)) << value.toStdString();
    // Saved in the editor: the log loads again and shows the new plan text.
    seedUser(u"user_lesson_edits/L1"_s, {{u"title"_s, u"Cells"_s},
                                         {u"learningOutcomesCognitive"_s, u"Names the parts"_s},
                                         {u"plannedHomework"_s, u"Draw a cell"_s}});
    // Closes the editor with the result true, which is what makes the log load again.
    navigator->remove(editor, true);
    // Loading is also false before the reload starts, so the wait asks for the new card text as
    // well.
    ASSERT_TRUE(waitFor([&] {
        return !page->state()->loading() && card(page, u"සැලසුම් කළ පසුවැඩ"_s) == u"Draw a cell"_s;
    }));

    page->activitiesAction()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<scheduling::LessonActivitiesPage *>(navigator->top()); }));
    const scheduling::LessonActivitiesInputs &given =
        qobject_cast<scheduling::LessonActivitiesPage *>(navigator->top())->state()->inputs();
    // "Level" stands only in the catalogue lesson's description, while the outcomes must be the
    // edited ones. Neither document has teaching techniques, so that input stays unset.
    EXPECT_EQ(given.lessonTitle, u"Cells"_s);
    EXPECT_EQ(given.subjectName, u"Science"_s);
    EXPECT_EQ(given.gradeName, u"9"_s);
    EXPECT_EQ(given.competency, u"Level"_s);
    EXPECT_EQ(given.learningOutcomes, u"Names the parts"_s);
    EXPECT_EQ(given.teachingTechniques, std::nullopt);
    // No timetable was handed in: the activities page gets 40 minutes, while the editor above
    // shows 0.
    EXPECT_EQ(given.periodDuration, 40);
}

// Sends the AI request to a local HTTP server by changing the base URL in the deployment settings.
// These are shared beyond the test, so the earlier ones are kept and put back afterwards.
class PeriodLogAi : public PeriodLog {
protected:
    void SetUp() override
    {
        PeriodLog::SetUp();
        // A fatal failure in the base SetUp() ends just that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        saved = deploymentSettings();
        DeploymentSettings s = saved;
        s.functionsBaseUrl = http.baseUrl();
        setDeploymentSettings(s);
    }
    void TearDown() override
    {
        setDeploymentSettings(saved);
        PeriodLog::TearDown();
    }
    HttpStandIn http;
    DeploymentSettings saved;
};

TEST_F(PeriodLogAi, BackFromTheEditorLeavesTheLogsInputsAsTheyWere)
{
    // The lesson plan is JSON text inside the JSON reply, so it has to be parsed a second time.
    // Its number 2 must reach the editor's field as the text "2".
    http.routes[u"/generateLessonPlanAI"_s] = StandInReply{
        200,
        cloud::OrderedJsonObject()
            .add(u"result"_s, cloud::OrderedJsonObject().add(u"lessonPlan"_s, uR"({"title":"Cells","requiredPeriods":2})"_s))
            .toJson(),
        "Content-Type: application/json; charset=utf-8\r\n"};
    PeriodLogInputs in = inputs(u"1"_s);
    in.displayLesson = DisplayLesson{handed(u"L1"_s, u"Cells"_s), u"1"_s};
    in.timetableEntry = TimetableEntry{u"c"_s, u"Friday"_s, u"1"_s, u"Science"_s, u"9"_s, std::nullopt, u"T1"_s};
    PeriodLogPage *page = openLog(in);
    page->statusButton(u"completed"_s)->click();
    type(page, u"teacherActivities"_s, u"Step one"_s);
    type(page, u"observerNotes"_s, u"Seen by the principal"_s);
    // Taken before the dialog opens, as the form to compare with after coming back.
    const PeriodLogForm before = page->form();

    // The handler must be in place before the click that opens the dialog.
    toolkit::testing::handleNext([](toolkit::Modal *m) { m->findChild<QPushButton *>(u"generateButton"_s)->click(); });
    page->aiAction()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EditMyCustomLessonPlanPage *>(navigator->top()); }, 10000));
    auto *editor = qobject_cast<EditMyCustomLessonPlanPage *>(navigator->top());
    EXPECT_EQ(editor->fieldText(u"requiredPeriods"_s), u"2"_s);
    EXPECT_EQ(http.received.size(), 1);
    // Leaves the editor without a result, unlike the saved edit in the test before, so the log has
    // no reason to load again.
    navigator->pop();
    ASSERT_TRUE(waitFor([&] { return navigator->top() == page; }));
    // Gives an unwanted reload time to start and overwrite the form before the comparison.
    spin(50);
    EXPECT_EQ(page->form(), before);
    EXPECT_FALSE(page->state()->loading());
    EXPECT_TRUE(page->saveAction()->isEnabled());
    EXPECT_FALSE(read(userPath(u"daily_logs/2025-03-14"_s)).exists);
}

}  // namespace
}  // namespace korvane::test
