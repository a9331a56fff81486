// Pictures of the scheduling screen and its dialogs for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "scheduling/auto_schedule_dialog.h"
#include "scheduling/schedule_lesson_dialog.h"
#include "scheduling_fixture.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using test::localMidnight;
using test::utcMidnight;
namespace testing = toolkit::testing;

// Adds nothing of its own; the separate name lets the pictures be run or filtered apart from the
// other tests.
class SchedulingScreenshots : public test::SchedulingFixture {};

TEST_F(SchedulingScreenshots, Screenshots)
{
    // Unset and empty count the same, so a normal run skips the test and writes no files.
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    // The pause lets layout and animations settle before the window is grabbed. The result of save
    // is not looked at, and save does not create folders, so the folder has to exist beforehand.
    const auto shot = [&](const char *name) {
        test::spin(300);
        navigator->window()->grab().save(folder + u"/"_s + QString::fromLatin1(name) + u".png"_s);
    };
    seedCalendar2025();
    // The same grade is written in three ways, and the Art cell belongs to another subject and
    // grade.
    seedCell(u"Monday"_s, u"2"_s, u"Mathematics"_s, u"06-A"_s);
    seedCell(u"Monday"_s, u"6"_s, u"Mathematics"_s, u"06"_s);
    seedCell(u"Wednesday"_s, u"1"_s, u"Mathematics"_s, u"Grade 6"_s);
    seedCell(u"Tuesday"_s, u"3"_s, u"Art"_s, u"07"_s);

    // Mixed script, markup, a very long title and a lesson without periods, to show how the list
    // copes with them.
    const QList<UserLesson> lessons = {
        {u"L1"_s, u"භාග (Fractions)"_s, {}, 3},
        {u"1736150400000-1"_s, u"<b>x</b> දශම සංඛ්‍යා"_s, {}, 2},
        {u"L3"_s, QString(2000, u'ම'), {}, 1},
        {u"L4"_s, u"Revision"_s, {}, 0},
    };
    // Two placements on the same day, one stored at local and one at UTC midnight; both rows
    // should show 10 March.
    seed(userPath(u"user_schedule/s1"_s),
         {{u"termPlanId"_s, u"plan1"_s},
          {u"userTimetableId"_s, u"tt1"_s},
          {u"scheduled_lessons"_s,
           cloud::ValueMap{
               {u"L1-1"_s, cloud::ValueMap{{u"date"_s, test::ts(localMidnight(2025, 3, 10))}, {u"period"_s, 2}}},
               {u"L1-2"_s, cloud::ValueMap{{u"date"_s, test::ts(utcMidnight(2025, 3, 10))}, {u"period"_s, 3}}}}}});
    const UserSchedule existing =
        UserSchedule::fromFirestore(test::runTask(db().doc(userPath(u"user_schedule/s1"_s)).get()));
    UserTermPlan p = plan(lessons);
    auto *page = openLoaded(new ScheduleManualPlanPage(p, timetable(), existing));
    shot("schedule_screen");
    auto *scroll = page->findChild<QScrollArea *>(u"lessonList"_s);
    ASSERT_TRUE(scroll);
    // A maximum of 0 means there is nothing to scroll sideways, even with the long title.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->width(), navigator->width());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    shot("schedule_screen_end");
    scroll->verticalScrollBar()->setValue(0);

    page->partRow(u"L1-3"_s)->tap();
    auto *placement = waitModal<ScheduleLessonDialog>();
    ASSERT_TRUE(placement);
    shot("placement_dialog");
    placement->submit();
    // Makes sure this dialog is gone whatever the submit did, so the next waitModal finds the new
    // one.
    placement->dismiss();
    page->partRow(u"1736150400000-1-1"_s)->tap();
    placement = waitModal<ScheduleLessonDialog>();
    ASSERT_TRUE(placement);
    placement->submit();
    shot("placement_dialog_error");
    placement->dismiss();
    test::spin(50);

    button(page, u"ස්වයංක්රීය කාලසටහන"_s)->click();
    auto *range = waitModal<AutoScheduleDateRangeDialog>();
    ASSERT_TRUE(range);
    shot("auto_schedule_dialog");
    range->confirm();
    // The answer is queued before pickDate asks for it, so no picker has to be operated by hand
    // and runTask can finish.
    testing::answerNext(QDate(2025, 1, 6));
    test::runTask(range->pickDate(AutoScheduleDateRangeDialog::Side::Start));
    shot("auto_schedule_dialog_error");
    testing::answerNext(QDate(2025, 1, 31));
    test::runTask(range->pickDate(AutoScheduleDateRangeDialog::Side::End));
    // Both ends are set by now, 6 to 31 January, so the run has a full range to work with.
    range->confirm();
    test::spin(50);
    shot("schedule_screen_after_run");

    navigator->pop();
    test::spin(20);
    UserTermPlan history = p;
    // No seeded cell has this subject, so automatic scheduling finds no slot to use and a plain
    // dialog is expected instead of the date range.
    history.subjectName = u"ඉතිහාසය"_s;
    page = openLoaded(new ScheduleManualPlanPage(history, timetable(), std::nullopt));
    button(page, u"ස්වයංක්රීය කාලසටහන"_s)->click();
    ASSERT_TRUE(waitModal<toolkit::Dialog>());
    shot("no_matching_slots");
}

}  // namespace
}  // namespace korvane
