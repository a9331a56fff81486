// Automatic scheduling from the scheduling screen: matching, the range dialog and the fill.

#include "scheduling/auto_schedule_dialog.h"
#include "scheduling_fixture.h"
#include "timetable/select_slots_dialog.h"
#include "toolkit/pickers.h"

#include <QLabel>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using test::utcDay;
using test::utcMidnight;
namespace testing = toolkit::testing;

// Drives automatic scheduling through the real page and its dialogs, on a seeded calendar and
// timetable. The page's button matches the plan against the timetable and opens the range dialog,
// where slots and dates are chosen; running it replaces the placements held by the page and shows
// a message with the outcome. The stored schedule stays as it was, because the run changes just
// the page's own map. Modal answers are queued before the action that opens the modal, so the
// order of those two calls matters in each test.
class AutoSchedulePage : public test::SchedulingFixture {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before anything is seeded.
        SchedulingFixture::SetUp();
        seedCalendar2025();
        // The four mathematics cells for grade 6 write subject and grade in different ways, and
        // they must all match the plan.
        seedCell(u"Monday"_s, u"2"_s, u"Mathematics"_s, u"06-A"_s);
        seedCell(u"Monday"_s, u"5"_s, u"mathematics "_s, u"6"_s);
        seedCell(u"Wednesday"_s, u"1"_s, u"Mathematics"_s, u"Grade 6"_s);
        // Matches by subject and grade but has an unusable period: the dialog lists it, and the
        // fill skips it.
        seedCell(u"Monday"_s, u"x"_s, u"Mathematics"_s, u"06"_s);
        seedCell(u"Tuesday"_s, u"3"_s, u"Art"_s, u"06"_s);
        seedCell(u"Thursday"_s, u"2"_s, u"Mathematics"_s, u"07"_s);
        // Another timetable's cell is not read.
        seedCell(u"Friday"_s, u"1"_s, u"Mathematics"_s, u"06"_s, u"tt2"_s);
    }

    QList<UserLesson> lessons() const { return {{u"L1"_s, u"One"_s, {}, 2}, {u"L2"_s, u"Two"_s, {}, 3}}; }

    // Stores a schedule with one placement and reads it back, so the page receives it in the form
    // of a saved document. That placement, February 10, decides the offered start, and the
    // document later serves to show that a run writes nothing.
    UserSchedule withL2Part3()
    {
        seed(userPath(u"user_schedule/s1"_s),
             {{u"termPlanId"_s, u"plan1"_s},
              {u"userTimetableId"_s, u"tt1"_s},
              {u"scheduled_lessons"_s,
               cloud::ValueMap{{u"L2-3"_s, cloud::ValueMap{{u"date"_s, utcDay(2025, 2, 10)}, {u"period"_s, 2}}}}}});
        return UserSchedule::fromFirestore(test::runTask(db().doc(userPath(u"user_schedule/s1"_s)).get()));
    }

    // Returns null when the button is missing, after recording the failure. The ASSERT macros
    // cannot be used here because they need a function returning void, so callers assert on the
    // result.
    AutoScheduleDateRangeDialog *openRangeDialog(ScheduleManualPlanPage *page)
    {
        QAbstractButton *autoButton = button(page, u"ස්වයංක්රීය කාලසටහන"_s);
        EXPECT_TRUE(autoButton);
        if (!autoButton)
            return nullptr;
        autoButton->click();
        return waitModal<AutoScheduleDateRangeDialog>();
    }

    // Picks the slot rows out of the dialog's texts by their bullet, plus the placeholder shown
    // for an empty list.
    static QStringList slotLines(QWidget *dialog)
    {
        QStringList out;
        for (const QString &t : texts(dialog))
            if (t.startsWith(u"• "_s) || t == u"No slots selected"_s)
                out << t;
        return out;
    }
    // The slot lines once the rebuilt list shows (new rows show on the next turn of the loop).
    static QStringList shownSlotLines(QWidget *dialog, const QStringList &expected)
    {
        // A timeout is not reported here; the lines are read again and returned, so the caller's
        // comparison shows what was really there.
        test::waitFor([&] { return slotLines(dialog) == expected; }, 1000);
        return slotLines(dialog);
    }

    static void pick(AutoScheduleDateRangeDialog *dialog, AutoScheduleDateRangeDialog::Side side, const QDate &date)
    {
        // Queued first, because pickDate opens the picker and its task ends when the picker is
        // answered.
        testing::answerNext(date);
        test::runTask(dialog->pickDate(side));
    }
};

TEST_F(AutoSchedulePage, FillsTheMatchedSlotsOverTheChosenRange)
{
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(lessons()), timetable(), withL2Part3()));
    AutoScheduleDateRangeDialog *dialog = openRangeDialog(page);
    ASSERT_TRUE(dialog);
    // The cell with period x is included in the four; matching does not look at whether a period
    // can be used.
    EXPECT_EQ(dialog->slotHeading()->text(), u"Found matching slots (4 auto-matched + 0 manual):"_s);
    const QStringList matched = {u"• Monday (Period x)"_s, u"• Monday (Period 2)"_s, u"• Monday (Period 5)"_s,
                                 u"• Wednesday (Period 1)"_s};
    EXPECT_EQ(shownSlotLines(dialog, matched), matched);
    const QStringList shown = texts(dialog);
    EXPECT_TRUE(shown.contains(u"Plan: \"Maths Term 1\""_s));
    EXPECT_TRUE(shown.contains(u"Subject: \"Mathematics\""_s));
    EXPECT_TRUE(shown.contains(u"Grade: \"Grade 6\""_s));
    // Offered start: the first working day after the latest placement.
    EXPECT_EQ(dialog->startRow()->subtitle(), u"Feb 11, 2025"_s);
    EXPECT_EQ(dialog->endRow()->subtitle(), u"Not Set"_s);

    pick(dialog, AutoScheduleDateRangeDialog::Side::Start, QDate(2025, 1, 6));
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 1, 8));
    EXPECT_EQ(dialog->endRow()->subtitle(), u"Jan 8, 2025"_s);
    // Must exist before the click to catch the lines that the run logs.
    test::LogCapture log;
    button(dialog, u"Run Schedule"_s)->click();
    EXPECT_TRUE(waitMessage(u"අවවාදයයි: දින පරාසයේ ප්රමාණවත් කාල ලක්ෂ්ය නොමැත. 3/5 පාඩම් කාලසටහනගත කරන ලදී."_s));
    // The map is replaced, not extended: the earlier placement of L2-3 on February 10 is gone, and
    // its row below asks to be scheduled again.
    EXPECT_EQ(page->scheduleMap(), (PlacementMap{{u"L1-1"_s, {utcMidnight(2025, 1, 6), 2}},
                                                 {u"L1-2"_s, {utcMidnight(2025, 1, 6), 5}},
                                                 {u"L2-1"_s, {utcMidnight(2025, 1, 8), 1}}}));
    // The range holds one Monday, so the bad slot is met once.
    EXPECT_EQ(log.count(u"Skipping slot with invalid period number: x"_s), 1);
    EXPECT_EQ(page->partRow(u"L1-2"_s)->subtitle(), u"Jan 6, 2025 - පිරියඩ: 5"_s);
    EXPECT_EQ(page->partRow(u"L2-3"_s)->subtitle(), u"කාලසටහනට එකතු කිරීමට ටැප් කරන්න"_s);

    // A range long enough places every part; nothing is written before Save.
    testing::clearMessages();
    dialog = openRangeDialog(page);
    ASSERT_TRUE(dialog);
    // Derived from the page's unsaved placements: the latest is now January 8, so January 9 is
    // offered.
    EXPECT_EQ(dialog->startRow()->subtitle(), u"Jan 9, 2025"_s);
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 4, 10));
    button(dialog, u"Run Schedule"_s)->click();
    EXPECT_TRUE(waitMessage(u"ස්වයංක්රීය කාලසටහන සම්පූර්ණයි! කරුණාකර පරීක්ෂා කර සුරකින්න."_s));
    EXPECT_EQ(page->scheduleMap().size(), 5);
    // From Thursday, January 9, the next matching slot is on Monday the 13th. L1 takes both Monday
    // slots, L2-1 takes Wednesday the 15th, and the last two parts go to Monday the 20th.
    EXPECT_EQ(page->scheduleMap().value(u"L1-1"_s), (ScheduleEntry{utcMidnight(2025, 1, 13), 2}));
    EXPECT_EQ(page->scheduleMap().value(u"L2-1"_s), (ScheduleEntry{utcMidnight(2025, 1, 15), 1}));
    EXPECT_EQ(page->scheduleMap().value(u"L2-3"_s), (ScheduleEntry{utcMidnight(2025, 1, 20), 5}));
    // Read from the store and not from the page: the document still holds its one original
    // placement.
    const cloud::ValueMap stored =
        test::runTask(db().doc(userPath(u"user_schedule/s1"_s)).get()).get(u"scheduled_lessons"_s).map();
    EXPECT_EQ(stored.keys(), QStringList{u"L2-3"_s});
}

TEST_F(AutoSchedulePage, NoMatchingCellExplainsAndOpensNoRangeDialog)
{
    UserTermPlan history = plan(lessons());
    history.subjectName = u"History"_s;
    auto *page = openLoaded(new ScheduleManualPlanPage(history, timetable(), std::nullopt));
    test::LogCapture log;
    button(page, u"ස්වයංක්රීය කාලසටහන"_s)->click();
    auto *notice = waitModal<toolkit::Dialog>();
    ASSERT_TRUE(notice);
    // The wait above accepts any toolkit dialog, so this rules out the range dialog.
    EXPECT_FALSE(qobject_cast<AutoScheduleDateRangeDialog *>(notice));
    QStringList labels;
    // The title is looked up among the labels, because texts() returns just the body for this
    // dialog.
    for (QLabel *l : notice->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(u"කාලසටහන් කාල ලක්ෂ්ය හමු නොවීය"_s));
    EXPECT_EQ(texts(notice),
              QStringList{u"\"History\" - \"Grade 6\" සඳහා ඔබගේ කාලසටහනේ කාල ලක්ෂ්ය සොයාගත නොහැකි විය.\n\n"
                          u"කරුණාකර පළමුව \"කාලසටහන් කළමනාකරණය\" -> \"සම්පූර්ණ කාලසටහන් දසුන\" හරහා එවා එකතු කරන්න."_s});
    // One line for the plan and one for each of the timetable's six cells.
    EXPECT_EQ(log.count(u"Auto-schedule: no matching slots"_s), 1);
    EXPECT_EQ(log.count(u"  cell "_s), 6);
    button(notice, u"හරි"_s)->click();
    // Lets the event loop finish closing the notice before the check that no modal is left.
    test::spin(20);
    EXPECT_EQ(testing::topModal(), nullptr);
}

TEST_F(AutoSchedulePage, SlotChoiceRangeRulesAndMissingDates)
{
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(lessons()), timetable(), std::nullopt));
    AutoScheduleDateRangeDialog *dialog = openRangeDialog(page);
    ASSERT_TRUE(dialog);
    // Without a stored schedule there is no latest placement, so no start is offered.
    EXPECT_EQ(dialog->startRow()->subtitle(), u"Not Set"_s);
    button(dialog, u"Run Schedule"_s)->click();
    EXPECT_EQ(dialog->errorText(), u"Please select a start and end date."_s);
    EXPECT_TRUE(dialog->isOpen());

    // A start after the chosen end clears the end; a pick clears the error.
    pick(dialog, AutoScheduleDateRangeDialog::Side::Start, QDate(2025, 1, 6));
    EXPECT_TRUE(dialog->errorText().isEmpty());
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 1, 10));
    // January 13 lies after the chosen January 10, so the end is cleared and not moved along.
    pick(dialog, AutoScheduleDateRangeDialog::Side::Start, QDate(2025, 1, 13));
    EXPECT_EQ(dialog->endDate(), std::nullopt);
    // The end picker then starts at the start date.
    testing::handleNext([](toolkit::Modal *m) {
        auto *picker = qobject_cast<toolkit::DatePicker *>(m);
        ASSERT_TRUE(picker);
        EXPECT_FALSE(picker->isSelectable(QDate(2025, 1, 10)));
        EXPECT_TRUE(picker->isSelectable(QDate(2025, 1, 13)));
        EXPECT_FALSE(picker->isSelectable(QDate(2025, 4, 11)));
        // Dismissing the picker leaves the end unset.
        m->dismiss();
    });
    test::runTask(dialog->pickDate(AutoScheduleDateRangeDialog::Side::End));
    EXPECT_EQ(dialog->endDate(), std::nullopt);

    // Cancelling the slot choice keeps the list; confirming it with nothing ticked empties it.
    testing::dismissNext();
    // A dismissed picker gives no result and changes nothing, whereas an empty list is a valid
    // choice and switches the dialog to manual selection.
    test::runTask(dialog->openSlotPicker());
    EXPECT_FALSE(dialog->isManualSelection());
    EXPECT_EQ(dialog->slotList().size(), 4);
    testing::handleNext([](toolkit::Modal *m) {
        auto *picker = qobject_cast<SelectSlotsDialog *>(m);
        ASSERT_TRUE(picker);
        // The matches show as ticked.
        EXPECT_TRUE(picker->selectedKeys().contains(u"Monday-2"_s));
        EXPECT_FALSE(picker->selectedKeys().contains(u"Tuesday-3"_s));
        m->close(QList<TimetableEntry>{});
    });
    test::runTask(dialog->openSlotPicker());
    EXPECT_EQ(dialog->slotHeading()->text(), u"Selected slots (0 manually selected):"_s);
    const QStringList none = {u"No slots selected"_s};
    EXPECT_EQ(shownSlotLines(dialog, none), none);

    // An empty slot list is accepted and clears every placement.
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 1, 17));
    button(dialog, u"Run Schedule"_s)->click();
    // The fill has five parts and no slots, so it ends with the warning and 0 of 5.
    EXPECT_TRUE(waitMessage(u"අවවාදයයි: දින පරාසයේ ප්රමාණවත් කාල ලක්ෂ්ය නොමැත. 0/5 පාඩම් කාලසටහනගත කරන ලදී."_s));
    EXPECT_TRUE(page->scheduleMap().isEmpty());
}

TEST_F(AutoSchedulePage, HandChosenSlotsCountWhateverTheirSubject)
{
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(lessons()), timetable(), std::nullopt));
    AutoScheduleDateRangeDialog *dialog = openRangeDialog(page);
    ASSERT_TRUE(dialog);
    // Starts from the ticked matches, removes two Monday slots and adds the Art cell on Tuesday,
    // which leaves three.
    testing::handleNext([](toolkit::Modal *m) {
        auto *picker = qobject_cast<SelectSlotsDialog *>(m);
        ASSERT_TRUE(picker);
        picker->setSelected(u"Monday-x"_s, false);
        picker->setSelected(u"Monday-5"_s, false);
        picker->setSelected(u"Tuesday-3"_s, true);
        m->close(picker->result());
    });
    test::runTask(dialog->openSlotPicker());
    EXPECT_EQ(dialog->slotHeading()->text(), u"Selected slots (3 manually selected):"_s);
    const QStringList chosen = {u"• Monday (Period 2)"_s, u"• Tuesday (Period 3)"_s, u"• Wednesday (Period 1)"_s};
    EXPECT_EQ(shownSlotLines(dialog, chosen), chosen);
    pick(dialog, AutoScheduleDateRangeDialog::Side::Start, QDate(2025, 1, 6));
    // Wednesday is chosen but lies outside this range, so two of the five parts are placed: Monday
    // in period 2 and Tuesday in period 3.
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 1, 7));
    button(dialog, u"Run Schedule"_s)->click();
    EXPECT_TRUE(waitMessage(u"අවවාදයයි: දින පරාසයේ ප්රමාණවත් කාල ලක්ෂ්ය නොමැත. 2/5 පාඩම් කාලසටහනගත කරන ලදී."_s));
    EXPECT_EQ(page->scheduleMap(), (PlacementMap{{u"L1-1"_s, {utcMidnight(2025, 1, 6), 2}},
                                                 {u"L1-2"_s, {utcMidnight(2025, 1, 7), 3}}}));
}

TEST_F(AutoSchedulePage, PlanWithoutLessonsRunsToTheSuccessText)
{
    // The stored placement supplies the start date, so the test picks just the end.
    auto *page = openLoaded(new ScheduleManualPlanPage(plan({}), timetable(), withL2Part3()));
    AutoScheduleDateRangeDialog *dialog = openRangeDialog(page);
    ASSERT_TRUE(dialog);
    pick(dialog, AutoScheduleDateRangeDialog::Side::End, QDate(2025, 2, 14));
    button(dialog, u"Run Schedule"_s)->click();
    // Placing 0 of 0 parts counts as complete, so the success text appears and not the warning.
    EXPECT_TRUE(waitMessage(u"ස්වයංක්රීය කාලසටහන සම්පූර්ණයි! කරුණාකර පරීක්ෂා කර සුරකින්න."_s));
    // Even the stored placement of L2-3 is dropped, since the run replaces the map with an empty
    // result.
    EXPECT_TRUE(page->scheduleMap().isEmpty());
}

}  // namespace
}  // namespace korvane
