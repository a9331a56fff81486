// The plans screen on a local project: the filters, the groups, delete and
// the hand-off to scheduling.

#include "debug_log.h"
#include "deployment/deployment_settings.h"
#include "main/app_routes.h"
#include "main/routes.h"
#include "planning/my_user_plans_page.h"
#include "planning/term_plan_filters.h"
#include "planning_fixture.h"
#include "toolkit/drop_down.h"
#include "toolkit/modal.h"

#include <QDate>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueMap;
namespace testing = toolkit::testing;
using test::DebugLog;
using test::runTask;

// Drives the plans screen against a local project: a test writes timetables, calendars, plans and
// schedules through the fixture's helpers, opens the page, and compares the listed plan ids,
// labels, messages and stored documents with what it wrote. Years count from today's date because
// the page picks its starting year by the current one. Documents that the filters need are written
// before the page opens, while later writes to plans reach the list through its live query.
// Answers to dialogs are queued before the action that opens them.
const int kYear = QDate::currentDate().year();
const QString kSchedule = u"මෙම සැලැස්ම කාලසටහනට එකතු කරන්න"_s;
const QString kDelete = u"සැලැස්ම මකන්න"_s;

class PlansPageTest : public test::PlanningFixture {
protected:
    void timetable(const QString &id, const QString &name)
    {
        write(userPath(u"timetables/"_s + id), {{u"name"_s, name}, {u"periodsPerDay"_s, qint64(8)}});
    }
    // Writes the calendar and one term beneath it, running from 2 January to 10 April of the year.
    // With termHasDates false only the end date is left out; the start date is still written, and
    // that is enough to make the filters fail to load.
    void calendar(const QString &id, const QString &name, qint64 year, bool termHasDates = true)
    {
        write(userPath(u"academic_calendars/"_s + id), {{u"name"_s, name}, {u"year"_s, year}});
        ValueMap term{{u"termName"_s, u"Term 1"_s},
                      {u"startDate"_s, cloud::Timestamp::fromDateTime(QDateTime(QDate(int(year), 1, 2), {})).toValue()}};
        if (termHasDates)
            term.insert(u"endDate"_s,
                        cloud::Timestamp::fromDateTime(QDateTime(QDate(int(year), 4, 10), {})).toValue());
        write(userPath(u"academic_calendars/%1/terms/t1"_s.arg(id)), term);
    }
    // Without a timetableId the field is absent from the document, so only a schedule can tie the
    // plan to a timetable. The lessons go through UserLesson::toMap, so they are stored in the
    // model's own form; a count of 2 gives ids 0 and 1 with titles L0 and L1.
    void plan(const QString &id, const QString &name, qint64 year, qint64 term, const QString &subject,
              const QString &grade, std::optional<QString> timetableId = std::nullopt, int lessons = 0)
    {
        cloud::ValueList lessonMaps;
        for (int i = 0; i < lessons; ++i)
            lessonMaps.append(UserLesson{QString::number(i), u"L%1"_s.arg(i), {}, 1}.toMap());
        ValueMap m{{u"name"_s, name},           {u"year"_s, year},       {u"term"_s, term},
                   {u"subjectName"_s, subject}, {u"gradeName"_s, grade}, {u"lessons"_s, lessonMaps}};
        if (timetableId)
            m.insert(u"timetableId"_s, *timetableId);
        write(userPath(u"user_term_plans/"_s + id), m);
    }
    // Ties a plan to a timetable. The two ids are inserted last and so win over the same keys in
    // extra, which carries the optional parts such as the placed lessons.
    void schedule(const QString &id, const QString &timetableId, const QString &planId, ValueMap extra = {})
    {
        extra.insert(u"userTimetableId"_s, timetableId);
        extra.insert(u"termPlanId"_s, planId);
        write(userPath(u"user_schedule/"_s + id), extra);
    }
    // Sets the default stored in the user's document, as distinct from the local preference that
    // some tests set through Preferences.
    void defaultInDocument(const QString &timetableId)
    {
        write(paths::user(uid), {{u"preferences"_s, ValueMap{{u"defaultTimetableId"_s, timetableId}}}});
    }

    // Waits for the filters as well as the list, then spins briefly for work still queued. It
    // suits only tests in which the filters do load; those that expect a failure open the page
    // directly. The check is an EXPECT because an ASSERT cannot be used in a function that returns
    // a value.
    MyUserPlansPage *openLoaded()
    {
        auto *page = open(new MyUserPlansPage);
        EXPECT_TRUE(test::waitFor([&] { return page->filters()->loaded() && !page->waiting(); }));
        test::spin(20);
        return page;
    }
    // Setting the index from code does not emit activated in Qt's combo boxes, so the signal is
    // emitted by hand to stand for a user's pick. It goes out even when the index was already
    // current.
    static void choose(toolkit::DropDown *chooser, int index)
    {
        chooser->setCurrentIndex(index);
        emit chooser->activated(index);
    }
    // The ids of the listed plans, group by group.
    static QStringList listed(MyUserPlansPage *page)
    {
        QStringList ids;
        for (const PlanGroup &g : page->groups())
            for (const UserTermPlan &p : g.plans)
                ids.append(p.id);
        return ids;
    }
    // A key joins year, subject and grade, as in "2024 - Maths - 10", in the order in which the
    // page shows its groups.
    static QStringList groupKeys(MyUserPlansPage *page)
    {
        QStringList keys;
        for (const PlanGroup &g : page->groups())
            keys.append(g.key);
        return keys;
    }
    // Opens every group card so that the plan rows exist.
    static void expandAll(MyUserPlansPage *page)
    {
        // Despite the variable's name, the event sent is a mouse release, at a point just inside
        // the header's corner.
        for (QWidget *header : page->findChildren<QWidget *>(u"planGroupHeader"_s)) {
            QMouseEvent press(QEvent::MouseButtonRelease, QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)),
                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(header, &press);
        }
        test::spin(20);
    }
};

// Five plans differ in one respect each, so that every filter has something to leave out. No
// calendar belongs to the current year, so last year's wins over the one from two years back. The
// two sources of a default disagree on purpose: the user's document says T2, the local preference
// T1.
TEST_F(PlansPageTest, FiltersTakeTheLaterPastCalendarAndTheDefaultTimetable)
{
    calendar(u"older"_s, u"Two years back"_s, kYear - 2);
    calendar(u"later"_s, u"Last year"_s, kYear - 1);
    timetable(u"T1"_s, u"Main"_s);
    timetable(u"T2"_s, u"Second"_s);
    defaultInDocument(u"T2"_s);
    runTask(Preferences::instance().setString(u"defaultTimetableId"_s, u"T1"_s));
    const qint64 y = kYear - 1;
    plan(u"imported"_s, u"Imported"_s, y, 1, u"Maths"_s, u"10"_s, u"T2"_s);
    plan(u"scheduled"_s, u"Scheduled"_s, y, 2, u"Maths"_s, u"10"_s);
    plan(u"neither"_s, u"Neither"_s, y, 3, u"Maths"_s, u"10"_s);
    plan(u"nine"_s, u"Nine"_s, y, 1, u"Maths"_s, u"9"_s, u"T2"_s);
    plan(u"now"_s, u"This year"_s, kYear, 1, u"Maths"_s, u"10"_s, u"T2"_s);
    schedule(u"s1"_s, u"T2"_s, u"scheduled"_s);
    schedule(u"s2"_s, u"T1"_s, u"neither"_s);

    auto *page = openLoaded();
    EXPECT_EQ(page->calendarChooser()->value(), Value(u"later"_s));
    EXPECT_EQ(page->filters()->selectedYear(), y);
    EXPECT_EQ(page->timetableChooser()->value(), Value(u"T2"_s)) << "the document's default comes first";
    EXPECT_EQ(page->timetableChooser()->itemText(0), u"සියල්ල"_s);
    for (const QString &text : {u"අධ්යයන වර්ෂය:"_s, u"කාලසටහන:"_s}) {
        QLabel *label = shownLabel(page, text);
        ASSERT_TRUE(label) << text.toStdString();
        EXPECT_GE(label->width(), label->sizeHint().width()) << "shown whole: " << text.toStdString();
    }
    for (QLabel *arrow : page->findChildren<QLabel *>(u"groupArrow"_s))
        EXPECT_GE(arrow->width(), arrow->sizeHint().width()) << "a card's arrow is shown";
    // Grade 10 stands ahead of grade 9, so the groups are not in numeric order of grade.
    EXPECT_EQ(groupKeys(page), (QStringList{u"%1 - Maths - 10"_s.arg(y), u"%1 - Maths - 9"_s.arg(y)}));
    // Under T2, "imported" and "nine" qualify by their own timetableId and "scheduled" through
    // schedule s1. "neither" is scheduled only in T1, and "now" belongs to another year.
    EXPECT_EQ(listed(page), (QStringList{u"imported"_s, u"scheduled"_s, u"nine"_s}));
    EXPECT_TRUE(shownLabel(page, u"වාර 2ක් ආනයනය කර ඇත"_s));
    EXPECT_FALSE(shownLabel(page, u"Imported"_s)) << "cards start collapsed";
    expandAll(page);
    EXPECT_TRUE(shownLabel(page, u"Imported"_s));
    // The helper wrote these plans without lessons, hence the count of 0 on the row.
    EXPECT_TRUE(shownLabel(page, u"පාඩම් 0ක්"_s));

    // Index 0 is the entry for all timetables. It adds "neither" and makes four, while "now" stays
    // out because the year still filters.
    choose(page->timetableChooser(), 0);
    ASSERT_TRUE(test::waitFor([&] { return listed(page).size() == 4; }));
    EXPECT_EQ(listed(page), (QStringList{u"imported"_s, u"scheduled"_s, u"neither"_s, u"nine"_s}));
    EXPECT_TRUE(shownLabel(page, u"Imported"_s)) << "an open card stays open when the list is rebuilt";

    choose(page->timetableChooser(), 1);  // Main: only the plan scheduled there
    ASSERT_TRUE(test::waitFor([&] { return listed(page) == QStringList{u"neither"_s}; }));

    choose(page->calendarChooser(), page->calendarChooser()->findText(u"Two years back"_s));
    ASSERT_TRUE(test::waitFor([&] { return page->filters()->selectedYear() == kYear - 2; }));
    EXPECT_TRUE(listed(page).isEmpty());
    EXPECT_TRUE(page->timetableChooser()->isVisible()) << "the filter bar stands above an empty list";
    // The hint to create a first plan is not shown when plans exist and the filters merely hide
    // them.
    EXPECT_FALSE(shownLabel(page, u"සැලැස්ම් නැත. + ඔබන්න නව සැලැස්මක් සෑදීමට."_s));
}

// Next year's calendar must not be taken although it is the latest. Two calendars share the
// current year, and the test accepts either of them as the selection. Plan q has no link to T1, so
// the local default filters it out.
TEST_F(PlansPageTest, CalendarOfTheCurrentYearAndTheLocalDefault)
{
    calendar(u"next"_s, u"Next year"_s, kYear + 1);
    calendar(u"now"_s, u"This year"_s, kYear);
    calendar(u"same"_s, u"Also this year"_s, kYear);
    timetable(u"T1"_s, u"Main"_s);
    runTask(Preferences::instance().setString(u"defaultTimetableId"_s, u"T1"_s));
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s, u"T1"_s);
    plan(u"q"_s, u"Other"_s, kYear, 2, u"Maths"_s, u"10"_s);

    auto *page = openLoaded();
    const Value selected = page->calendarChooser()->value();
    EXPECT_TRUE(selected == Value(u"now"_s) || selected == Value(u"same"_s));
    EXPECT_EQ(page->calendarChooser()->count(), 3) << "two calendars of one year both show, by name";
    EXPECT_EQ(page->timetableChooser()->value(), Value(u"T1"_s)) << "the local preference without a document's";
    EXPECT_EQ(listed(page), QStringList{u"p"_s});
}

// The stored default names a timetable that does not exist, so the chooser falls back to its entry
// for all, and plan "now" is listed without a link to any timetable. Last year's plan shows that
// the year still filters when it is plain text.
TEST_F(PlansPageTest, WithoutCalendarsTheYearIsText_AndAnUnknownDefaultMeansAll)
{
    timetable(u"T1"_s, u"Main"_s);
    defaultInDocument(u"gone"_s);
    plan(u"now"_s, u"This year"_s, kYear, 1, u"Maths"_s, u"10"_s);
    plan(u"last"_s, u"Last year"_s, kYear - 1, 1, u"Maths"_s, u"10"_s);

    auto *page = openLoaded();
    EXPECT_FALSE(page->calendarChooser()->isVisible());
    ASSERT_TRUE(page->yearText()->isVisible());
    EXPECT_EQ(page->yearText()->text(), QString::number(kYear));
    EXPECT_EQ(page->timetableChooser()->value(), Value(u""_s)) << "all timetables";
    EXPECT_EQ(listed(page), QStringList{u"now"_s});
}

TEST_F(PlansPageTest, ScheduleMapIsReadAgainOnlyWhenTheTimetableFilterChanges)
{
    timetable(u"T1"_s, u"Main"_s);
    defaultInDocument(u"T1"_s);
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s);
    auto *page = openLoaded();
    EXPECT_TRUE(listed(page).isEmpty());

    // The schedule alone would make p match T1, but the page keeps the schedule map it has already
    // read. Writing q makes the live query rebuild the list, which shows that a rebuild does not
    // read the map again.
    schedule(u"s"_s, u"T1"_s, u"p"_s);
    plan(u"q"_s, u"Another"_s, kYear, 2, u"Maths"_s, u"10"_s);  // the live query rebuilds the list
    // A fixed pause, since there is no event to wait for when the list is expected to stay empty.
    test::spin(200);
    EXPECT_TRUE(listed(page).isEmpty());

    // T1 is already selected; the activated signal from choose() is enough to have the map read
    // again. Now p appears, and q stays out because no schedule names it.
    choose(page->timetableChooser(), 1);
    EXPECT_TRUE(test::waitFor([&] { return listed(page) == QStringList{u"p"_s}; }));
}

TEST_F(PlansPageTest, WhatThePlansTabShowsWithoutAList)
{
    auto *page = openLoaded();
    EXPECT_TRUE(showsText(page, u"සැලැස්ම් නැත. + ඔබන්න නව සැලැස්මක් සෑදීමට."_s));

    // The year is stored as text, which the model refuses. One such document replaces the whole
    // list with an error naming the class and the field, even though the plan written next is
    // sound.
    write(userPath(u"user_term_plans/bad"_s), {{u"name"_s, u"Bad"_s}, {u"year"_s, QString::number(kYear)}});
    plan(u"good"_s, u"Good"_s, kYear, 1, u"Maths"_s, u"10"_s);
    EXPECT_TRUE(test::waitFor([&] {
        return find<QLabel>(page, [](QLabel *l) {
            return l->isVisible() && shownText(l).startsWith(u"දෝෂය: UserTermPlan"_s) && shownText(l).contains(u"year"_s);
        });
    }));
    EXPECT_TRUE(page->isOpen());

    // With the year a number again the live query recovers by itself, and both plans are listed
    // without reopening the page.
    write(userPath(u"user_term_plans/bad"_s), {{u"name"_s, u"Mended"_s}, {u"year"_s, qint64(kYear)}});
    EXPECT_TRUE(test::waitFor([&] { return listed(page).size() == 2; }));
}

TEST_F(PlansPageTest, AFailingQueryShowsItsError)
{
    // Set before the page opens, so that its very first listen is refused.
    documents->failListens(true);
    auto *page = open(new MyUserPlansPage);
    EXPECT_TRUE(showsText(page, u"දෝෂය: permission-denied: listening is refused"_s));
}

TEST_F(PlansPageTest, SignedOutTheTabSaysSoAndNothingIsDeleted)
{
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s);
    // Signs out only after the plan is written, as the helper's path is built from the user's id.
    runTask(cloud::Auth::instance().signOut());
    auto *page = open(new MyUserPlansPage);
    EXPECT_TRUE(showsText(page, u"ලොග් වී නැත."_s));
    // The answer is bait: deletePlan must return before it asks for confirmation, so the answer is
    // still pending afterwards. It is then cleared to keep it from reaching a later dialog.
    testing::answerNext(true);
    runTask(page->deletePlan(u"p"_s));
    EXPECT_EQ(testing::pendingAnswers(), 1) << "no dialog opened";
    testing::clearAnswers();
}

TEST_F(PlansPageTest, FloatingButtonsOnlyOnThePlansTab)
{
    auto *page = openLoaded();
    EXPECT_EQ(page->tabBar()->count(), 3);
    EXPECT_EQ(page->tabBar()->tabText(1), u"වාර සටහන් බැංකුව"_s);
    EXPECT_EQ(page->createButton()->toolTip(), u"නව වාර සැලැස්මක් සාදන්න"_s);
    EXPECT_EQ(page->uploadButton()->text(), u"ඔබේ සැලසුම එකතු කරන්න."_s);
    // The round ends on tab 0 again. This checks that the buttons come back, and leaves both
    // visible for the comparison of their positions.
    for (int tab : {0, 1, 2, 0}) {
        page->setCurrentTab(tab);
        EXPECT_EQ(page->createButton()->isVisible(), tab == 0) << tab;
        EXPECT_EQ(page->uploadButton()->isVisible(), tab == 0) << tab;
    }
    // Vertical coordinates grow downwards, so this places the upload button wholly above the
    // create button.
    EXPECT_LT(page->uploadButton()->geometry().bottom(), page->createButton()->geometry().top());
}

TEST_F(PlansPageTest, UploadInformationShowsTheContactSetting)
{
    // The settings are shared by the whole process and put back at the end. The checks in between
    // are EXPECTs, which let the test run on to that line even when one fails.
    const DeploymentSettings before = deploymentSettings();
    DeploymentSettings settings = before;
    settings.extra.insert(u"termPlanContactPhone"_s, u"+94 77 000 0000"_s);
    setDeploymentSettings(settings);
    auto *page = openLoaded();
    page->setCurrentTab(2);
    EXPECT_TRUE(showsText(page, u"උඩුගත කිරීමට සූදානම්ද?"_s));
    EXPECT_TRUE(showsText(page, u"+94 77 000 0000"_s));
    EXPECT_EQ(page->findChildren<QWidget *>(u"requirement"_s).size(), 5);
    setDeploymentSettings(before);
}

TEST_F(PlansPageTest, TextsFromDocumentsShowAsTheyAre)
{
    // A QLabel left to detect the format by itself would render this name as rich text and drop
    // the tags, so the test asks both for the literal text and for the plain format.
    const QString name = u"<b>x</b><img src=https://example.org/a.png>"_s;
    plan(u"p"_s, name, kYear, 1, u"<i>Maths</i>"_s, u"10"_s);
    auto *page = openLoaded();
    expandAll(page);
    QLabel *label = shownLabel(page, name);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    QLabel *key = shownLabel(page, u"%1 - <i>Maths</i> - 10"_s.arg(kYear));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->textFormat(), Qt::PlainText);

    // A name of 2,000 characters without a blank neither widens the page nor hides the row's buttons.
    plan(u"p"_s, QString(2000, u'ව'), kYear, 1, u"<i>Maths</i>"_s, u"10"_s);
    ASSERT_TRUE(test::waitFor([&] { return shownLabel(page, QString(2000, u'ව')); }));
    test::spin(50);
    QWidget *row = page->findChild<QWidget *>(u"planRow"_s);
    ASSERT_TRUE(row);
    // Maps the row's right edge into the page's coordinates. It must not lie beyond the page's
    // width, and the same is asked of the delete button below.
    EXPECT_LE(row->mapTo(page, QPoint(row->width(), 0)).x(), page->width());
    QAbstractButton *remove = byTooltip(page, u"සැලැස්ම මකන්න"_s);
    ASSERT_TRUE(remove);
    EXPECT_LE(remove->mapTo(page, QPoint(remove->width(), 0)).x(), page->width());
}

TEST_F(PlansPageTest, DeleteTakesThePlanAndItsSchedulesInOneBatch)
{
    timetable(u"T1"_s, u"Main"_s);
    timetable(u"T2"_s, u"Second"_s);
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s);
    plan(u"q"_s, u"Keep"_s, kYear, 2, u"Maths"_s, u"10"_s);
    schedule(u"s1"_s, u"T1"_s, u"p"_s);
    schedule(u"s2"_s, u"T2"_s, u"p"_s);
    schedule(u"s3"_s, u"T1"_s, u"q"_s);
    auto *page = openLoaded();

    // Declining the confirmation must leave all three schedules in place.
    testing::answerNext(false);
    runTask(page->deletePlan(u"p"_s));
    EXPECT_EQ(docsOf(userPath(u"user_schedule"_s)).size(), 3);

    // Only commits that touch the plans are made to fail. If the schedules were deleted in a
    // commit of their own, s1 and s2 would be gone by now; three remaining schedules show that
    // plan and schedules share one batch.
    documents->failCommitsUnder(userPath(u"user_term_plans"_s));
    testing::answerNext(true);
    runTask(page->deletePlan(u"p"_s));
    EXPECT_EQ(testing::currentMessage(), u"Error deleting plan: unavailable: the service is unavailable"_s);
    EXPECT_EQ(docsOf(userPath(u"user_schedule"_s)).size(), 3) << "the batch wrote nothing";
    EXPECT_EQ(docsOf(userPath(u"user_term_plans"_s)).size(), 2);
    documents->failCommitsUnder({});
    // Clears the error, so that the wait further down can only be met by a new message.
    testing::clearMessages();

    DebugLog log;
    expandAll(page);
    // Runs when the confirmation opens. An ASSERT in here leaves only the callback, not the test,
    // so the wait for the message is what stops the test if the button was never clicked.
    testing::handleNext([](toolkit::Modal *modal) {
        auto *dialog = qobject_cast<toolkit::Dialog *>(modal);
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(find<QLabel>(dialog, [](QLabel *l) { return l->text() == u"සැලැස්ම මකන්නද?"_s; }));
        auto *yes = find<QPushButton>(dialog, [](QPushButton *b) { return b->text() == u"මකන්න"_s; });
        ASSERT_TRUE(yes);
        yes->click();
    });
    // The rows of p and q both have a button with this tooltip. The checks below need it to be
    // that of p, the plan of term 1.
    byTooltip(page, kDelete)->click();
    ASSERT_TRUE(waitMessage(u"සැලැස්ම සහ අදාළ කාලසටහන් මකා දමන ලදී."_s));
    // The two are s1 and s2, one in each timetable: deletion follows the plan across all
    // timetables, whichever is selected. s3 belongs to q and stays.
    EXPECT_TRUE(log.has(u"Found and deleting 2 associated schedules."_s));
    const auto schedules = docsOf(userPath(u"user_schedule"_s));
    ASSERT_EQ(schedules.size(), 1);
    EXPECT_EQ(schedules[0].id, u"s3"_s);
    const auto plans = docsOf(userPath(u"user_term_plans"_s));
    ASSERT_EQ(plans.size(), 1);
    EXPECT_EQ(plans[0].id, u"q"_s);
    EXPECT_TRUE(test::waitFor([&] { return listed(page) == QStringList{u"q"_s}; }));
}

TEST_F(PlansPageTest, HandOffPassesTheScheduleOfTheChosenTimetable)
{
    struct HandOff {
        UserTermPlan termPlan;
        Timetable timetable;
        std::optional<UserSchedule> existingSchedule;
    };
    std::vector<HandOff> handOffs;
    // Replaces the scheduling screen with an empty one that records its arguments. The callback
    // holds a reference to the local vector, so the routes must be cleared before the test
    // returns.
    routes::registerScreen(routes::kScheduleManualPlan, [&](const routes::Args &args) {
        handOffs.push_back({args.value<UserTermPlan>(u"termPlan"_s), args.value<Timetable>(u"timetable"_s),
                            args.value<std::optional<UserSchedule>>(u"existingSchedule"_s)});
        return new toolkit::Screen;
    });
    timetable(u"T1"_s, u"Main"_s);
    timetable(u"T2"_s, u"Second"_s);
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s, std::nullopt, 2);
    const QDateTime placed(QDate(kYear, 2, 3), QTime(0, 0));
    schedule(u"s1"_s, u"T1"_s, u"p"_s,
             {{u"planName"_s, u"Plan"_s},
              {u"scheduled_lessons"_s,
               ValueMap{{u"0-1"_s, ValueMap{{u"date"_s, cloud::Timestamp::fromDateTime(placed).toValue()},
                                            {u"period"_s, qint64(3)}}}}}});
    auto *page = openLoaded();
    const QList<Timetable> timetables = page->filters()->timetables();
    ASSERT_EQ(timetables.size(), 2);
    // The plan carries nothing but its id, so the schedule has to be found by the ids of plan and
    // timetable alone.
    UserTermPlan p;
    p.id = u"p"_s;

    DebugLog log;
    testing::answerNext(timetables[0]);
    runTask(page->scheduleThisManualPlan(p));
    ASSERT_TRUE(test::waitFor([&] { return handOffs.size() == 1; }));
    ASSERT_TRUE(handOffs[0].existingSchedule);
    EXPECT_EQ(handOffs[0].existingSchedule->id, u"s1"_s);
    // The stored timestamp and period come back as one entry under the same key, at the same local
    // midnight and with period 3.
    EXPECT_EQ(handOffs[0].existingSchedule->scheduledLessons.value(u"0-1"_s), (ScheduleEntry{placed, 3}));
    EXPECT_EQ(handOffs[0].timetable.id, u"T1"_s);
    EXPECT_EQ(handOffs[0].termPlan.id, u"p"_s);
    EXPECT_TRUE(log.has(u"Found existing schedule, navigating to edit..."_s));
    // Takes the recording screen away, so that the plans page is on top again for the next
    // hand-off.
    navigator->pop();

    testing::answerNext(timetables[1]);
    runTask(page->scheduleThisManualPlan(p));
    ASSERT_TRUE(test::waitFor([&] { return handOffs.size() == 2; }));
    // T2 has no schedule for p, so the argument is still passed but holds an empty optional, which
    // stands for creating a new one.
    EXPECT_FALSE(handOffs[1].existingSchedule);
    EXPECT_TRUE(log.has(u"No existing schedule, navigating to create new..."_s));
    navigator->pop();

    testing::dismissNext();
    runTask(page->scheduleThisManualPlan(p));
    test::spin(50);
    // Dismissing the choice of timetable ends the hand-off, so the count stays at 2 after the
    // pause.
    EXPECT_EQ(handOffs.size(), 2u);

    // A schedule that does not convert is reported, and nothing opens.
    write(userPath(u"user_schedule/s1"_s),
          {{u"userTimetableId"_s, u"T1"_s},
           {u"termPlanId"_s, u"p"_s},
           {u"scheduled_lessons"_s, ValueMap{{u"0-1"_s, ValueMap{{u"period"_s, qint64(3)}}}}}});
    // The entry written above has a period but no date, which makes the conversion fail. The user
    // sees a message, the log gets its own line, and no third hand-off is recorded.
    testing::answerNext(timetables[0]);
    runTask(page->scheduleThisManualPlan(p));
    EXPECT_TRUE(testing::currentMessage().startsWith(u"කාලසටහන සොයාගැනීමේ දෝෂය: UserSchedule"_s))
        << testing::currentMessage().toStdString();
    EXPECT_TRUE(log.hasPrefix(u"Error checking/navigating schedule: "_s));
    EXPECT_EQ(handOffs.size(), 2u);
    // The registry outlives the test, so the recording screen is removed and the app's own routes
    // are registered again.
    routes::clear();
    registerAppRoutes();
}

TEST_F(PlansPageTest, BeforeTheFiltersLoadOrAfterTheyFailThereAreNoTimetables)
{
    timetable(u"T1"_s, u"Main"_s);
    plan(u"p"_s, u"Plan"_s, kYear, 1, u"Maths"_s, u"10"_s);
    UserTermPlan p;
    p.id = u"p"_s;
    {
        open(new toolkit::Screen);
        auto *page = new MyUserPlansPage;
        // Pushes the page without waiting, so that scheduling is tried while the filters are still
        // loading. T1 is stored already, yet the page answers as if there were no timetable; the
        // check on loaded() confirms that the load had not finished.
        auto shown = navigator->push(page);
        Q_UNUSED(shown);
        runTask(page->scheduleThisManualPlan(p));
        EXPECT_EQ(testing::currentMessage(), u"කරුණාකර පළමුව කාලසටහනක් සාදන්න."_s);
        EXPECT_FALSE(page->filters()->loaded());
        navigator->pop();
    }
    // The second half expects the same text, so the first message must not be left to satisfy it.
    testing::clearMessages();

    DebugLog log;
    calendar(u"c"_s, u"Calendar"_s, kYear, /*termHasDates=*/false);
    auto *page = open(new MyUserPlansPage);
    // Waits for the log line, because loaded() stays false after a failure and openLoaded() would
    // wait in vain.
    ASSERT_TRUE(test::waitFor([&] { return log.hasPrefix(u"Error loading filters: "_s); }));
    EXPECT_FALSE(page->filters()->loaded());
    EXPECT_TRUE(page->filters()->timetables().isEmpty()) << "a term without dates fails the whole load";
    runTask(page->scheduleThisManualPlan(p));
    EXPECT_EQ(testing::currentMessage(), u"කරුණාකර පළමුව කාලසටහනක් සාදන්න."_s);
    // The plans come through their own query, so the failed filters do not hold them back; p is
    // listed although nothing ties it to a timetable.
    EXPECT_TRUE(test::waitFor([&] { return listed(page) == QStringList{u"p"_s}; })) << "the list still shows";
}

}  // namespace
}  // namespace korvane
