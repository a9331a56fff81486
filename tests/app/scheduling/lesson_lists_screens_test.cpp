// The four lesson-list screens: what they show, where their rows lead, the
// print of a schedule, and pictures on request.

#include "lesson_lists_fixture.h"
#include "plugins/plugin_clients.h"
#include "print_capture.h"
#include "report_support.h"
#include "shown_text.h"
#include "scheduling/all_lessons_page.h"
#include "scheduling/future_lessons_page.h"
#include "scheduling/lesson_list_widgets.h"
#include "scheduling/my_schedules_list_page.h"
#include "scheduling/schedule_detail_page.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/testing.h"
#include "toolkit/theme.h"
#include "toolkit/wrapping_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

using namespace korvane;
using namespace korvane::scheduling;
using korvane::test::runTask;
using korvane::test::spin;
using korvane::test::waitFor;

namespace {

// Collects the labels of one object name in the order of the widget tree, which the tests compare
// with the order of the rows. Visibility is taken relative to the root, so labels in a collapsed
// section are left out.
QStringList texts(QWidget *root, const QString &objectName)
{
    QStringList out;
    for (auto *label : root->findChildren<QLabel *>(objectName)) {
        if (!label->isVisibleTo(root))
            continue;  // a replaced body not deleted yet
        // An elided label is asked for its full text, so the result does not depend on how much
        // fits the window.
        if (auto *elided = qobject_cast<toolkit::ElidedLabel *>(label))
            out.append(elided->fullText());
        else
            out.append(label->text());
    }
    return out;
}

// The widget of the name on screen now (a replaced one may linger until deleted).
template <typename T>
T *shown(QWidget *root, const QString &objectName)
{
    // Gives null when each match is hidden or none exists, which the tests use to tell that a
    // collapsed section keeps its widgets off the screen.
    for (T *w : root->findChildren<T *>(objectName))
        if (w->isVisibleTo(root))
            return w;
    return nullptr;
}

bool showsText(QWidget *root, const QString &text)
{
    for (auto *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    return false;
}

// Markup stays characters in every label and wrapping text that holds it
// (break opportunities aside), and at least one shows it.
void expectShownAsCharacters(QWidget *root, const QString &markup)
{
    // Counts the places that show the markup, so that a page which dropped the text altogether
    // fails instead of passing with nothing to check.
    int shownCount = 0;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (!label->text().contains(QStringLiteral("<b>")))
            continue;
        // QLabel guesses the format by default and would render the tags, so a label holding them
        // has to be set to plain text explicitly.
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        // Zero-width spaces are taken out of a copy first, since a label may hold them as break
        // points in the middle of the markup and the search would miss it.
        shownCount += QString(label->text()).remove(QChar(0x200B)).contains(markup);
    }
    for (auto *text : root->findChildren<toolkit::WrappingText *>())
        shownCount += text->text().contains(markup);
    EXPECT_GT(shownCount, 0) << "nothing shows the stored text";
    // A tool tip has no text format to set: Qt decides by mightBeRichText. Raw tags are therefore
    // accepted here just where Qt would not take the tip for rich text.
    for (QWidget *w : root->findChildren<QWidget *>())
        EXPECT_FALSE(w->toolTip().contains(QStringLiteral("<b>")) && Qt::mightBeRichText(w->toolTip()))
            << w->toolTip().toStdString();
}

class LessonListScreens : public test::LessonListsFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the store, the user id and the navigator used by these
        // tests come with it.
        LessonListsFixture::SetUp();
        toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        documents->seed(paths::user(uid), {{"fullName", "Nimali Perera"}, {"userName", "nimali"}});
        // The period log as a stand-in that keeps what it was opened with.
        routes::registerScreen(routes::kPeriodLog, [this](const routes::Args &args) {
            // Keeps the arguments of the latest opening, so a test can check what a row handed
            // over without building the real log.
            logArgs = args;
            auto *page = new toolkit::Screen;
            page->setTitle(QStringLiteral("period log"));
            return page;
        });
    }
    void TearDown() override
    {
        // Answers and messages are reached through free functions, not through the fixture, so
        // they are cleared here to keep one test's message out of the next one's checks.
        toolkit::testing::clearAnswers();
        toolkit::testing::clearMessages();
        LessonListsFixture::TearDown();
    }
    toolkit::Screen *top() { return navigator->top(); }
    UserProfile profile() { return UserProfile::fromFirestore(read(paths::user(uid))); }

    void shot(const QString &name)
    {
        // Pictures are taken when KORVANE_SHOT_DIR names a folder; otherwise this returns before
        // the wait and costs the tests no time. The folder has to exist, as saving a pixmap does
        // not create it.
        const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
        if (folder.isEmpty())
            return;
        spin(150);
        navigator->window()->grab().save(folder + "/" + name + ".png");
    }

    // A catalogue schedule of two lessons and an own-plan one on two timetables.
    void storeSchedules()
    {
        // L1 fills each field a details sheet can show, and its title carries markup. L2 has just
        // a title, for the sheet with the fewest rows. Plan M1 itself is not stored here; only its
        // lessons are.
        documents->seed("lessons/L1", {{"title", "Fractions <b>x</b>"},
                                       {"unit", "Numbers"},
                                       {"description", "Halves and quarters"},
                                       {"teachingMaterials", "Paper strips"},
                                       {"requiredPeriods", 3}});
        documents->seed("lessons/L2", {{"title", "Algebra"}});
        // Parts are given out of order on purpose of the checks: by date and period they run L1-1
        // (2 March, period 2), L1-2 (2 March, period 4), L2-1 (3 March, period 1).
        storeSchedule("s1", "master", "M1", {{"L2-1", day(2026, 3, 3), 1}, {"L1-2", day(2026, 3, 2), 4},
                                             {"L1-1", day(2026, 3, 2), 2}},
                      {{"planName", "2026 Term 1 Maths"}, {"subjectName", "Maths"}, {"gradeName", "Grade 10"},
                       {"userTimetableName", "Main"}, {"createdAt", at(day(2026, 1, 10))}});
        storeOwnPlan("P1", 2026, "Sinhala", "Grade 9", {{"a", "Poems"}});
        // "gone-1" refers to a lesson that plan P1 does not have, which gives the detail page a
        // part without a lesson.
        storeSchedule("s2", "manual", "P1", {{"a-1", day(2026, 2, 2), 3}, {"gone-1", day(2026, 2, 3), 1}},
                      {{"planName", "Own Sinhala"}, {"subjectName", "Sinhala"}, {"gradeName", "Grade 9"},
                       {"userTimetableName", "Evening"}, {"createdAt", at(day(2026, 1, 11))}});
        // A schedule dated 2025 with a single part, which a list opened for 2026 has to hold back
        // at first.
        storeSchedule("s3", "master", "M1", {{"L2-1", day(2025, 3, 3), 1}},
                      {{"planName", "2025 Term 1 Maths"}, {"subjectName", "Maths"}, {"gradeName", "Grade 10"},
                       {"userTimetableName", "Main"}, {"createdAt", at(day(2025, 1, 10))}});
    }

    std::optional<routes::Args> logArgs;
};

TEST_F(LessonListScreens, SchedulesListWithoutSchedules)
{
    auto *page = open(new MySchedulesListPage(2026));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_EQ(page->title(), "මගේ වාර සැලැස්ම්");
    EXPECT_TRUE(page->findChild<QLabel *>("emptyMessage"));
    EXPECT_EQ(texts(page, "countValue"), QStringList({"0"}));
    EXPECT_TRUE(showsText(page, "විස්තර බලන්න ↓"));
    page->toggleReport();
    spin(20);
    // Hidden labels are not counted, so the 2 stands for the places of the opened report that say
    // there is no data.
    int none = 0;
    for (auto *label : page->findChildren<QLabel *>())
        none += label->isVisibleTo(page) && label->text() == "දත්ත නැත";
    EXPECT_EQ(none, 2);
    shot("schedules_list_empty");
}

TEST_F(LessonListScreens, SchedulesListGroupsFiltersAndOpensADetail)
{
    storeSchedules();
    auto *page = open(new MySchedulesListPage(2026));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    // Groups by name; last year's plan hidden until the switch.
    EXPECT_EQ(texts(page, "groupHeading"), QStringList({"Evening", "Main"}));
    // Rows follow their groups: the Sinhala schedule comes first because its timetable "Evening"
    // sorts before "Main".
    EXPECT_EQ(texts(page, "scheduleTitle"), QStringList({"Sinhala - Grade 9", "Maths - Grade 10"}));
    EXPECT_EQ(texts(page, "scheduleSubtitle").last(), "2026 Term 1 Maths\n3 පාඩම් කොටස් කාලගත කර ඇත");
    // The count is of scheduled parts, not schedules: 3 from s1 and 2 from s2, the part with the
    // missing lesson included.
    EXPECT_EQ(texts(page, "countValue").first(), "5");
    auto *previous = shown<QPushButton>(page, "previousYearButton");
    EXPECT_EQ(previous->text(), "පෙර වසරේ සැලැස්ම් බලන්න");
    previous->click();
    spin(20);
    // The button is looked up again after the click, since the page may have replaced its body and
    // the old pointer would then belong to a widget about to be deleted.
    previous = shown<QPushButton>(page, "previousYearButton");
    EXPECT_EQ(previous->text(), "පෙර වසරේ සැලැස්ම් සගවන්න");
    EXPECT_EQ(texts(page, "scheduleTitle").size(), 3);
    // The 5 parts of 2026 and the one of s3.
    EXPECT_EQ(texts(page, "countValue").first(), "6");

    // The filters sit in the collapsed section; a wheel over one changes nothing.
    EXPECT_FALSE(shown<toolkit::DropDown>(page, "subjectFilter"));
    page->toggleFilters();
    spin(20);
    auto *subjects = shown<toolkit::DropDown>(page, "subjectFilter");
    ASSERT_TRUE(subjects);
    // One notch downwards, sent straight to the drop-down. A plain combo box would step to its
    // next entry, so the value staying at "All" shows that the wheel is ignored.
    QWheelEvent wheel(QPointF(5, 5), subjects->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(subjects, &wheel);
    EXPECT_EQ(subjects->value(), veyra::Value("All"));
    page->chooseSubject("Maths");
    spin(20);
    // Last year's plan is still switched on, so Maths counts 3 parts of s1 and 1 of s3; the 2
    // Sinhala parts fall away.
    EXPECT_EQ(texts(page, "countValue").first(), "4");
    EXPECT_EQ(shown<toolkit::DropDown>(page, "subjectFilter")->value(), veyra::Value("Maths"));
    page->toggleReport();
    spin(20);
    shot("schedules_list");

    shown<TapCard>(page, "scheduleCard")->tap();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<ScheduleDetailPage *>(top()) != nullptr; }));
}

TEST_F(LessonListScreens, SchedulesListShowsAFailedLoad)
{
    // The part has a date but no period. This one unreadable schedule fails the whole load: the
    // message names the field, and the page falls back to its empty state.
    documents->seed(paths::userSchedule(uid) + "/broken",
                    {{"createdAt", at(day(2026, 3, 1))},
                     {"scheduled_lessons", test::ValueMap{{"L-1", test::ValueMap{{"date", at(day(2026, 3, 1))}}}}}});
    auto *page = open(new MySchedulesListPage(2026));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("Error loading data: "))
        << toolkit::testing::currentMessage().toStdString();
    EXPECT_TRUE(toolkit::testing::currentMessage().contains("period"));
    EXPECT_TRUE(page->findChild<QLabel *>("emptyMessage"));
}

TEST_F(LessonListScreens, DetailListsPartsAndShowsTheirDetails)
{
    storeSchedules();
    // The page is given a schedule already read from the store and loads the lessons of its parts
    // itself.
    const UserSchedule s = UserSchedule::fromFirestore(read(paths::userSchedule(uid) + "/s1"));
    auto *page = open(new ScheduleDetailPage(s));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_EQ(texts(page, "detailTitle"), QStringList({"Maths - Grade 10"}));
    EXPECT_EQ(texts(page, "detailPlanName"), QStringList({"2026 Term 1 Maths"}));
    EXPECT_EQ(page->printAction()->toolTip(), "Print Schedule");
    // L1 is listed once for each of its parts. The rows are ordered by date and then by period,
    // not as they were stored.
    EXPECT_EQ(texts(page, "partTitle"), QStringList({"Fractions <b>x</b>", "Fractions <b>x</b>", "Algebra"}));
    EXPECT_EQ(texts(page, "partSubtitle"),
              QStringList({"Mar 2, 2026 (Period 2)", "Mar 2, 2026 (Period 4)", "Mar 3, 2026 (Period 1)"}));
    shot("schedule_detail");

    // Row 0 is a part of L1, which has all the fields, so the sheet shows all four rows.
    page->showLessonDetails(0);
    spin(50);
    auto *sheet = qobject_cast<LessonDetailsSheet *>(toolkit::testing::topModal());
    ASSERT_TRUE(sheet);
    EXPECT_DOUBLE_EQ(sheet->fraction(), 0.6);
    EXPECT_EQ(sheet->rowLabels(), QStringList({"ඒකකය / Unit", "විස්තරය", "ඉගැන්වීමේ ද්රව්ය", "අවශ්ය පිරියඩ ගණන"}));
    EXPECT_EQ(sheet->findChild<toolkit::WrappingText *>("sheetTitle")->text(), "Fractions <b>x</b>");
    shot("schedule_detail_sheet");
    sheet->dismiss();
    spin(20);
    // Row 2 is Algebra, stored with a title alone. Rows without a text are left out, while the
    // number of periods is shown even though none was stored.
    page->showLessonDetails(2);
    spin(50);
    sheet = qobject_cast<LessonDetailsSheet *>(toolkit::testing::topModal());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rowLabels(), QStringList({"අවශ්ය පිරියඩ ගණන"}));
    sheet->dismiss();
}

TEST_F(LessonListScreens, DetailOfAnOwnPlanMarksMissingLessonsAndDeletedPlans)
{
    storeSchedules();
    const UserSchedule s = UserSchedule::fromFirestore(read(paths::userSchedule(uid) + "/s2"));
    auto *page = open(new ScheduleDetailPage(s));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    // The lesson id is the key without its part number: "a-1" finds Poems in the plan, "gone-1"
    // finds nothing and keeps its place as an error card.
    EXPECT_EQ(texts(page, "partTitle"), QStringList({"Poems", "Lesson Not Found"}));
    auto *missing = page->findChild<TapCard *>("missingPartCard");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->tappable());
    EXPECT_EQ(texts(missing, "partSubtitle"), QStringList({"Error: Missing lesson for ID: gone"}));
    page->findChild<TapCard *>("partCard")->tap();
    spin(50);
    auto *sheet = qobject_cast<LessonDetailsSheet *>(toolkit::testing::topModal());
    ASSERT_TRUE(sheet);
    // Lessons of an own plan are stored without unit and materials, so two rows remain.
    EXPECT_EQ(sheet->rowLabels(), QStringList({"විස්තරය", "අවශ්ය පිරියඩ ගණන"}));
    sheet->dismiss();
    navigator->pop();

    // Deletes the plan but not the schedule. The copy in `s` still names P1, so a second page
    // opened with it meets a missing parent.
    documents->seed({cloud::wire::Write{cloud::wire::Write::Kind::Delete, paths::userTermPlan(uid, "P1"), {}}});
    auto *broken = open(new ScheduleDetailPage(s));
    ASSERT_TRUE(waitFor([&] { return !broken->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    auto *error = broken->findChild<QLabel *>("errorText");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text(), "Error: The parent Term Plan or its lessons could not be found.\n\n"
                             "This can happen if the original plan was deleted.\n\n"
                             "Please go back and delete this broken schedule from the \"My Schedules\" list.");
    // Printing stays possible without the plan; the print tests below rely on it.
    EXPECT_TRUE(broken->printAction()->isEnabled());
}

class SchedulePrint : public LessonListScreens {
protected:
    void SetUp() override
    {
        LessonListScreens::SetUp();
        // Needs the engine that the base SetUp provides. Captured jobs are appended to `jobs`, so
        // catching is stopped in TearDown before the rest is taken down.
        test::catchPrintJobs(engine, jobs, QStringLiteral(KORVANE_TEST_ASSETS));
    }
    void TearDown() override
    {
        test::stopCatchingPrintJobs();
        LessonListScreens::TearDown();
    }
    QList<printing::CapturedJob> jobs;
};

TEST_F(SchedulePrint, PrintsTheOrderedPartsUnderThePlansName)
{
    storeSchedules();
    if (test::haveChromium())
        pdf::setBrowserSearchForTesting(std::nullopt);
    const UserSchedule s = UserSchedule::fromFirestore(read(paths::userSchedule(uid) + "/s1"));
    auto *page = open(new ScheduleDetailPage(s));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    page->printSchedule();
    // Printing runs on after the call returns. Its action is hidden meanwhile and comes back when
    // the job has ended, which the checks after the wait confirm.
    EXPECT_TRUE(page->printing());
    EXPECT_FALSE(page->printAction()->isVisible());
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 90000));
    EXPECT_TRUE(page->printAction()->isVisible());
    ASSERT_EQ(jobs.size(), 1);
    // The job is named after the plan name stored in the schedule, with ".pdf" added.
    EXPECT_EQ(jobs[0].name, "2026 Term 1 Maths.pdf");
    const QString text = test::pdfText(jobs[0].pdf);
    EXPECT_TRUE(text.contains("Term Plan Schedule")) << text.toStdString();
    const qsizetype first = text.indexOf("Fractions <b>x</b>");
    const qsizetype last = text.indexOf("Algebra");
    // indexOf gives -1 for a text that is not there. With `first` at least 0, a larger `last`
    // proves both that Algebra was printed and that it follows Fractions.
    EXPECT_TRUE(first >= 0 && last > first) << text.toStdString();
    EXPECT_TRUE(toolkit::testing::currentMessage().isEmpty());
}

TEST_F(SchedulePrint, ADeletedPlanStillPrintsAndAFailureIsShown)
{
    // Built by hand and not stored: the page works from the schedule it is given, and the plan id
    // leads to no plan.
    UserSchedule s;
    s.scheduleType = "manual";
    s.termPlanId = "deleted";
    s.planName = "Lost plan";
    s.scheduledLessons.insert("a-1", ScheduleEntry{day(2026, 3, 1), 1});
    auto *page = open(new ScheduleDetailPage(s));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_TRUE(page->state().error());
    page->printSchedule();
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    // The load error does not block the print: one job arrives under the plan name kept in the
    // schedule.
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].name, "Lost plan.pdf");

    plugins::setMessenger(nullptr);  // no print dialog to reach
    page->printSchedule();
    // printing() has to end after a failure as well, or the page would stay without its print
    // action.
    ASSERT_TRUE(waitFor([&] { return !page->printing(); }, 30000));
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("Error generating PDF: "));
}

TEST_F(LessonListScreens, AllLessonsRowsOpenThePeriodLogAndReload)
{
    storeMasterPlan("M1", 2026, 1, "S1", "G1");
    documents->seed("subjects/S1", {{"name", "Mathematics"}});
    documents->seed("grades/G1", {{"name", "Grade 10"}});
    documents->seed("lessons/L1", {{"title", "Fractions"}});
    // 2 March 2026 is a Monday, so this entry of timetable T1 fits the part in period 2 that day.
    // Its period is stored as text, while the schedule stores a number.
    documents->seed(paths::timetableEntries(uid) + "/T1-Monday-2",
                    {{"day", "Monday"}, {"periodNumber", "2"}, {"subject", "Maths"}, {"grade", "10-A"},
                     {"timetableId", "T1"}});
    // Lz is not in the catalogue, so its part has to appear as a missing lesson. The schedule is
    // on T1 by default, like the entry above.
    storeSchedule("s1", "master", "M1",
                  {{"L1-1", day(2026, 3, 2), 2}, {"L1-2", day(2026, 3, 9), 3}, {"Lz-1", day(2026, 3, 10), 1}});
    storeLog("2026-03-02", "2", {{"status", "completed"}});
    storeLog("2026-03-09", "3", {{"status", "incomplete"}});
    auto *page = open(new AllLessonsPage(profile(), 2026));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_EQ(page->title(), "සියලුම නියමිත පාඩම්");
    // Newest first: Lz on 10 March, then L1 on 9 March and on 2 March.
    EXPECT_EQ(texts(page, "rowTitle"), QStringList({"Lesson Not Found", "Fractions", "Fractions"}));
    EXPECT_EQ(texts(page, "rowSubtitle").last(), "Grade 10 - Mar 2, 2026 - P2");
    QStringList marks;
    for (auto *mark : page->findChildren<QLabel *>("statusMark"))
        marks.append(mark->property("status").toString());
    // In row order: 10 March has no log yet, 9 March was logged as incomplete and 2 March as
    // completed.
    EXPECT_EQ(marks, QStringList({"unlogged", "incomplete", "completed"}));
    EXPECT_EQ(shown<toolkit::DropDown>(page, "termFilter")->count(), 4);
    shot("all_lessons");

    // Row 2 is the part of 2 March, the one that has a lesson, a log and a timetable entry, so
    // each argument can be checked with a value.
    page->openRow(2);
    ASSERT_TRUE(waitFor([&] { return top()->title() == "period log"; }));
    ASSERT_TRUE(logArgs);
    EXPECT_EQ(logArgs->value<QDateTime>("date"), day(2026, 3, 2));
    EXPECT_EQ(logArgs->value<QString>("slot"), "2");
    const auto lesson = logArgs->value<std::optional<DisplayLesson>>("displayLesson");
    ASSERT_TRUE(lesson);
    EXPECT_EQ(lesson->lesson.title, "Fractions");
    // The second half of the key "L1-1".
    EXPECT_EQ(lesson->partKey, "1");
    EXPECT_EQ(logArgs->value<std::optional<TimetableEntry>>("timetableEntry")->subject, "Maths");
    EXPECT_EQ(logArgs->value<std::optional<QString>>("termPlanId"), "M1");
    EXPECT_FALSE(logArgs->contains("timetableId"));
    EXPECT_EQ(logArgs->value<std::optional<UserProfile>>("userProfile")->fullName, "Nimali Perera");

    // The log closes after the period was logged: the list reads again, filters kept.
    page->chooseStatus("completed");
    storeLog("2026-03-10", "1", {{"status", "completed"}});
    // Emptied before going back, so that a recorded query proves the reload has begun. Waiting for
    // loading() to be false would not do, as it is already false before the reload starts.
    recorder->clear();
    navigator->pop();
    ASSERT_TRUE(waitFor([&] { return !recorder->queries().isEmpty() && !page->loading(); }));
    spin(20);
    EXPECT_EQ(page->state().statusFilter(), "completed");
    // The new log turns the Lz row into a completed one, so it passes the kept filter beside 2
    // March, while 9 March is still incomplete and stays out.
    EXPECT_EQ(texts(page, "rowTitle"), QStringList({"Lesson Not Found", "Fractions"}));

    page->chooseStatus("incomplete");
    // The one incomplete row belongs to plan M1 of term 1, so asking for term 2 leaves nothing.
    page->chooseTerm("2");
    spin(20);
    EXPECT_TRUE(page->findChild<QLabel *>("emptyMessage"));
}

TEST_F(LessonListScreens, AllLessonsFailedLoad)
{
    // Set before the page is opened, since the load starts with it. The teacher's schedules cannot
    // be read, and the list ends up empty with a message instead of loading forever.
    recorder->failQueriesOf("user_schedule");
    auto *page = open(new AllLessonsPage(std::nullopt, 2026));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("දත්ත පූරණය කිරීමේ දෝෂයකි: "));
    EXPECT_TRUE(page->findChild<QLabel *>("emptyMessage"));
    // With no rows to take subjects from, one choice is left.
    EXPECT_EQ(shown<toolkit::DropDown>(page, "subjectFilter")->count(), 1);
}

TEST_F(LessonListScreens, FutureLessonsRowsAndTheirPeriodLog)
{
    // A fixed clock, handed to the page, keeps the result independent of the day the test runs on.
    auto now = [] { return QDateTime(QDate(2026, 6, 10), QTime(9, 0)); };
    auto *empty = open(new FutureLessonsPage(std::nullopt, now));
    ASSERT_TRUE(waitFor([&] { return !empty->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_EQ(texts(empty, "emptyMessage"),
              QStringList({"මෙම වර්ෂය සඳහා ඉදිරියට පාඩම් නියමිත නැත.\n\nපාඩම් කාලසටහන් සාදා ඔබේ කාලසටහනට එක් කරන්න."}));
    shot("future_lessons_empty");
    navigator->pop();

    storeMasterPlan("M1", 2026, 1, "S1", "G1");
    documents->seed("subjects/S1", {{"name", "Mathematics"}});
    documents->seed("grades/G1", {{"name", "Grade 10"}});
    // This page finds its lessons below the term plan, whereas the list of all lessons takes them
    // from the top-level "lessons".
    documents->seed("term_plans/M1/lessons/L1", {{"title", "Fractions"}});
    // Against the clock of 10 June, 09:00, the part of 1 June is past and drops out. The one dated
    // 10 June, 00:00 stays, so the limit is the day and not the hour.
    storeSchedule("s1", "master", "M1",
                  {{"L1-1", day(2026, 6, 10), 2}, {"L2-1", day(2026, 6, 12), 3}, {"L1-2", day(2026, 6, 1), 3}});
    auto *page = open(new FutureLessonsPage(profile(), now));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    spin(30);  // the new rows show on the next turn of the loop
    EXPECT_EQ(page->title(), "ඉදිරියට ඉගැන්වීමට නියමිත පාඩම්");
    // L2 is not stored, and its row shows a general word for a lesson in place of a title.
    EXPECT_EQ(texts(page, "rowTitle"), QStringList({"Fractions", "පාඩම"}));
    EXPECT_EQ(texts(page, "rowDate"),
              QStringList({"Wed, Jun 10, 2026 • කාලච්ඡේදය 2", "Fri, Jun 12, 2026 • කාලච්ඡේදය 3"}));
    EXPECT_EQ(texts(page, "rowSubjectGrade").first(), "Mathematics - Grade 10");
    shot("future_lessons");

    page->openRow(1);
    ASSERT_TRUE(waitFor([&] { return top()->title() == "period log"; }));
    // Row 1 is the part without a lesson. The log still opens with its date and period, but
    // lesson, timetable entry and plan id are all handed over empty, although the schedule names
    // M1.
    EXPECT_FALSE(logArgs->value<std::optional<DisplayLesson>>("displayLesson"));
    EXPECT_FALSE(logArgs->value<std::optional<TimetableEntry>>("timetableEntry"));
    EXPECT_FALSE(logArgs->value<std::optional<QString>>("termPlanId"));
    EXPECT_EQ(logArgs->value<QString>("slot"), "3");
    recorder->clear();
    navigator->pop();
    // As the recorder was cleared, a query shows that closing the log made this list read again
    // too.
    EXPECT_TRUE(waitFor([&] { return !recorder->queries().isEmpty() && !page->loading(); }));
}

// The real period log, by its route, for a row of each lesson list.
class LessonListsWithThePeriodLog : public test::LessonListsFixture {};

TEST_F(LessonListsWithThePeriodLog, RowsOpenIt)
{
    storeMasterPlan("M1", 2026, 1, "S1", "G1");
    // Stored in both places because the two lists look for the lesson in different collections.
    documents->seed("lessons/L1", {{"title", "Fractions"}});
    documents->seed("term_plans/M1/lessons/L1", {{"title", "Fractions"}});
    storeSchedule("s1", "master", "M1", {{"L1-1", day(2026, 6, 12), 2}});
    auto *all = open(new AllLessonsPage(std::nullopt, 2026));
    ASSERT_TRUE(waitFor([&] { return !all->loading(); }));
    all->openRow(0);
    ASSERT_TRUE(waitFor([&] { return navigator->top() != all; }));
    // Compared by the name in the meta-object, which needs no header of the page.
    EXPECT_STREQ(navigator->top()->metaObject()->className(), "korvane::PeriodLogPage");
    EXPECT_EQ(navigator->top()->title(), "කාලච්ඡේදය 2 අදාළ විස්තරය");
    navigator->pop();
    // Coming back makes the list load again; the test waits until it has settled before closing
    // it.
    ASSERT_TRUE(waitFor([&] { return navigator->top() == all && !all->loading(); }));
    navigator->pop();

    // Two days before the stored part, so that the list has a row to open.
    auto *future = open(new FutureLessonsPage(std::nullopt, [] { return QDateTime(QDate(2026, 6, 10), QTime(9, 0)); }));
    ASSERT_TRUE(waitFor([&] { return !future->loading(); }));
    future->openRow(0);
    ASSERT_TRUE(waitFor([&] { return navigator->top() != future; }));
    EXPECT_STREQ(navigator->top()->metaObject()->className(), "korvane::PeriodLogPage");
}

TEST_F(LessonListScreens, StoredTextsShowAsTheyAreAndNeverWidenAPage)
{
    // 2000 letters without a space give a line no place to break, so a label that simply asks for
    // its full width would push the window wider.
    const QString longText = QStringLiteral("ගණිතය ") + QString(2000, QLatin1Char('w'));
    for (const QString &text : {test::kMarkup, longText}) {
        SCOPED_TRACE(text.left(20).toStdString());
        // The markup round looks at the widgets under the given root, the long round at the whole
        // window, since one wide child would stretch that.
        const auto check = [&](QWidget *root) {
            spin(50);
            if (text == test::kMarkup)
                expectShownAsCharacters(root, text);
            else
                test::expectFitsWindow(navigator->window());
        };
        // Each round writes the same paths with its own text, so the pages opened below show the
        // text of the round being checked.
        storeMasterPlan("M1", 2026, 1, "S1", "G1");
        documents->seed("subjects/S1", {{"name", text}});
        documents->seed("grades/G1", {{"name", text}});
        documents->seed("lessons/L1", {{"title", text}, {"description", text}, {"unit", text}});
        documents->seed("term_plans/M1/lessons/L1", {{"title", text}});
        // 12 June 2026 lies in the year the lists are opened for and after the clock of the future
        // lessons, so this one part appears on all the screens.
        storeSchedule("s1", "master", "M1", {{"L1-1", day(2026, 6, 12), 2}},
                      {{"planName", text}, {"subjectName", text}, {"gradeName", text}, {"userTimetableName", text},
                       {"createdAt", at(day(2026, 1, 10))}});

        auto *list = open(new MySchedulesListPage(2026));
        ASSERT_TRUE(waitFor([&] { return !list->loading(); }));
        // Opens the report so that its texts are on screen for the check as well.
        list->toggleReport();
        check(list);
        navigator->pop();

        auto *detail = open(new ScheduleDetailPage(UserSchedule::fromFirestore(read(paths::userSchedule(uid) + "/s1"))));
        ASSERT_TRUE(waitFor([&] { return !detail->loading(); }));
        check(detail);
        detail->showLessonDetails(0);
        // The sheet is passed as a root of its own, so the markup has to be found in it and not
        // just on the page behind.
        check(toolkit::testing::topModal());
        toolkit::testing::topModal()->dismiss();
        navigator->pop();

        auto *all = open(new AllLessonsPage(std::nullopt, 2026));
        ASSERT_TRUE(waitFor([&] { return !all->loading(); }));
        check(all);
        navigator->pop();

        auto *future = open(new FutureLessonsPage(std::nullopt, [] { return QDateTime(QDate(2026, 6, 10), QTime(9, 0)); }));
        ASSERT_TRUE(waitFor([&] { return !future->loading(); }));
        check(future);
        navigator->pop();
        // Lets the loop run once more, so closed pages can be deleted before the next round looks
        // for its text.
        spin(20);
    }
}

}  // namespace
