// The scheduling screen on a local project: its load, hand placement and save.

#include "main/routes.h"
#include "scheduling/schedule_lesson_dialog.h"
#include "scheduling_fixture.h"
#include "toolkit/drop_down.h"
#include "toolkit/elided_label.h"
#include "toolkit/labels.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"

#include <QMouseEvent>
#include <QScrollArea>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using test::localMidnight;
using test::utcDay;
using test::utcMidnight;
namespace testing = toolkit::testing;

// What a part row shows while it has no placement; a placed row shows its date and period instead.
const QString kOpen = u"කාලසටහනට එකතු කිරීමට ටැප් කරන්න"_s;

// Part keys are built as lesson id, dash, part number counted from 1: a lesson L1 of two periods
// gives L1-1 and L1-2. The helpers drive the page as a user would, by taps, picks and clicks, and
// read the result back from the store, so a test can compare the page's own map with what was
// saved.
class SchedulePage : public test::SchedulingFixture {
protected:
    // Two lessons of two periods make four part rows. The second id holds a dash of its own, so a
    // key such as 1736150400000-2-1 comes apart correctly only at its last dash.
    QList<UserLesson> twoLessons() const
    {
        return {{u"L1"_s, u"Fractions"_s, {}, 2}, {u"1736150400000-2"_s, u"Decimals"_s, {}, 2}};
    }

    // A stored schedule of the plan, read back as the plans screen hands it on.
    UserSchedule storedSchedule(const cloud::ValueMap &lessons)
    {
        // The timetable name here differs from the one timetable() gives, so a test can tell
        // whether a save took the name from the timetable or from the schedule it was handed.
        seed(userPath(u"user_schedule/s1"_s), {{u"userTimetableId"_s, u"tt1"_s},
                                               {u"userTimetableName"_s, u"Old name"_s},
                                               {u"termPlanId"_s, u"plan1"_s},
                                               {u"planName"_s, u"Maths Term 1"_s},
                                               {u"subjectName"_s, u"Mathematics"_s},
                                               {u"gradeName"_s, u"Grade 6"_s},
                                               {u"scheduleType"_s, u"manual"_s},
                                               {u"createdAt"_s, utcDay(2024, 12, 1)},
                                               {u"scheduled_lessons"_s, lessons}});
        return UserSchedule::fromFirestore(test::runTask(db().doc(userPath(u"user_schedule/s1"_s)).get()));
    }

    // One entry of scheduled_lessons. The date is stored as an instant, so a caller's choice of
    // local or UTC midnight reaches the store and can be checked there.
    static cloud::ValueMap placed(const QDateTime &date, int period)
    {
        return {{u"date"_s, test::ts(date)}, {u"period"_s, period}};
    }

    // ASSERT_TRUE leaves just this helper when the row is null, not the calling test. Callers
    // therefore still have to check what their tap was meant to open.
    static void tap(scheduling::TapRow *row)
    {
        ASSERT_TRUE(row);
        // The press reports the left button as held and the release reports none held, as Qt does
        // for a real click; both fall on the same point inside the row.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once and leaves ownership with the caller, which is why the events
        // can live on the stack. postEvent would take them over and delete them later.
        QCoreApplication::sendEvent(row, &press);
        QCoreApplication::sendEvent(row, &release);
    }

    // Taps the part's row and waits for the placement dialog.
    ScheduleLessonDialog *openPart(ScheduleManualPlanPage *page, const QString &key)
    {
        tap(page->partRow(key));
        return waitModal<ScheduleLessonDialog>();
    }

    // Selects by the period's value, not by its place in the list, because break periods are left
    // out: with 4 and 5 as breaks, period 6 sits at index 3.
    void choosePeriod(ScheduleLessonDialog *dialog, int period)
    {
        toolkit::DropDown *dd = dialog->periodDropDown();
        for (int i = 0; i < dd->items().size(); ++i)
            if (dd->items()[i].value == veyra::Value(period)) {
                // The index changes first and activated is emitted by hand after it, so whatever
                // listens for a user's pick runs with the new item already current.
                dd->setCurrentIndex(i);
                emit dd->activated(i);
                return;
            }
        // Records a failure without stopping the test; the dialog then keeps the period it had.
        ADD_FAILURE() << "period " << period << " is not offered";
    }

    // The count also catches a save that adds a second document where it should update the first.
    // With no document at all, value(0) yields a default snapshot rather than reading past the
    // end.
    cloud::DocumentSnapshot onlySchedule()
    {
        const QList<cloud::DocumentSnapshot> docs = docsOf(userPath(u"user_schedule"_s));
        EXPECT_EQ(docs.size(), 1);
        return docs.value(0);
    }

    // Reduces each stored date to its calendar day and drops the time. A test that cares about the
    // exact instant has to compare the raw date value as well.
    static QMap<QString, std::pair<QDate, qint64>> storedPlacements(const cloud::DocumentSnapshot &doc)
    {
        QMap<QString, std::pair<QDate, qint64>> out;
        const cloud::ValueMap lessons = doc.get(u"scheduled_lessons"_s).map();
        for (auto it = lessons.cbegin(); it != lessons.cend(); ++it) {
            const cloud::ValueMap entry = it->map();
            out.insert(it.key(), {cloud::Timestamp::fromValue(entry.value(u"date"_s)).toDateTime().date(),
                                  entry.value(u"period"_s).toInt()});
        }
        return out;
    }
};

TEST_F(SchedulePage, LoadWorksOutTheWorkingDaysAndListsEveryPart)
{
    seedCalendar2025();
    seed(u"public_holidays/LK/years/2025/holidays/p1"_s, {{u"name"_s, u"Medin Poya"_s}, {u"date"_s, utcDay(2025, 3, 13)}});
    // This entry has no name, and its day is not taken off: 14 March is expected to stay a working
    // day below, while the named 13 March does not.
    seed(u"public_holidays/LK/years/2025/holidays/p2"_s, {{u"date"_s, utcDay(2025, 3, 14)}});
    // A date that is no time stamp ends the read; what came before it stays.
    seed(u"public_holidays/LK/years/2025/holidays/p3"_s, {{u"name"_s, u"Bad"_s}, {u"date"_s, u"2025-03-20"_s}});
    // A vacation of another year and a holiday of the next year do not count.
    seed(userPath(u"vacations/v0"_s), {{u"startDate"_s, utcDay(2024, 12, 20)}, {u"endDate"_s, utcDay(2025, 1, 3)}});
    seed(userPath(u"holidays/h9"_s), {{u"name"_s, u"Next"_s}, {u"date"_s, utcDay(2026, 1, 6)}});
    QList<UserLesson> lessons = twoLessons();
    // A lesson that needs no periods still gets its heading, with a count of 0, but no part rows.
    lessons.append({u"L0"_s, u"Revision"_s, {}, 0});
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(lessons), timetable(), std::nullopt));

    EXPECT_EQ(page->title(), u"\"Maths Term 1\" කාලසටහන"_s);
    const WorkingDayList &days = page->workingDays();
    // The term has 71 weekdays from 2 January to 10 April. The break takes 5, the holiday of 4
    // February 1 and the vacation of 3 March 1, which leaves 64. Then 13 March goes, and so do 2
    // and 3 January, because the vacation begun in December reaches into the term: 61.
    ASSERT_EQ(days.size(), 61u);  // 64 less the public holiday and the vacation's 2 and 3 January
    // With 2 and 3 January gone, the next weekday is Monday the 6th.
    EXPECT_EQ(dateOf(days.front()), QDate(2025, 1, 6));
    EXPECT_EQ(dateOf(days.back()), QDate(2025, 4, 10));
    // Probes both sides of the edges: the day before the holiday and the holiday itself, the
    // vacation day and the day after it, and the Friday just after the term's last day.
    for (const auto &[date, working] : std::initializer_list<std::pair<QDate, bool>>{
             {{2025, 2, 3}, true}, {{2025, 2, 4}, false}, {{2025, 3, 3}, false}, {{2025, 3, 4}, true},
             {{2025, 3, 13}, false}, {{2025, 3, 14}, true}, {{2025, 4, 11}, false}})
        EXPECT_EQ(isSelectableWorkingDay(days, date), working) << date.toString(Qt::ISODate).toStdString();

    const QStringList shown = texts(page);
    EXPECT_TRUE(shown.contains(u"Fractions"_s));
    EXPECT_EQ(shown.count(u"අවශ්ය පිරියඩ 2ක්"_s), 2);
    EXPECT_TRUE(shown.contains(u"අවශ්ය පිරියඩ 0ක්"_s));
    // Two rows for each of the two-period lessons and none for Revision.
    EXPECT_EQ(page->findChildren<scheduling::TapRow *>(u"partRow"_s).size(), 4);
    ASSERT_TRUE(page->partRow(u"1736150400000-2-2"_s));
    EXPECT_EQ(page->partRow(u"L1-1"_s)->title(), u"කොටස 1"_s);
    EXPECT_EQ(page->partRow(u"L1-2"_s)->subtitle(), kOpen);
    EXPECT_EQ(page->partRow(u"L1-2"_s)->subtitleColor(), toolkit::colors::red);
    EXPECT_TRUE(button(page, u"ස්වයංක්රීය කාලසටහන"_s));
    EXPECT_TRUE(button(page, u"කාලසටහන සුරකින්න"_s));
}

TEST_F(SchedulePage, TermWithoutEndLeavesEveryDayOfTheYearToPick)
{
    // Without an end date the term yields no working days at all. The picker then treats the empty
    // list as no restriction and allows the days of the plan's year, not as a year with nothing to
    // pick.
    seedCalendar2025(false);
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
    EXPECT_TRUE(page->workingDays().empty());

    ScheduleLessonDialog *dialog = openPart(page, u"L1-1"_s);
    ASSERT_TRUE(dialog);
    // Nothing is placed yet, so there is no slot to suggest from. The period list stays disabled
    // until a date is known.
    EXPECT_EQ(dialog->dateRow()->subtitle(), u"Not Set"_s);
    EXPECT_FALSE(dialog->periodDropDown()->isEnabled());
    EXPECT_EQ(dialog->periodDropDown()->placeholderText(), u"Please select a date first"_s);
    tap(dialog->dateRow());
    auto *picker = waitModal<toolkit::DatePicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->shownMonth().month(), 1);
    EXPECT_TRUE(picker->isSelectable(QDate(2025, 1, 5)));  // a Sunday
    EXPECT_TRUE(picker->isSelectable(QDate(2025, 12, 31)));
    EXPECT_FALSE(picker->isSelectable(QDate(2026, 1, 1)));
    // 1 June 2025 is a Sunday outside the term, so accepting it shows that neither the school days
    // nor the term limits the pick here.
    picker->select(QDate(2025, 6, 1));
    picker->confirm();
    // The picker's answer reaches the dialog through the event loop, so the test waits for the
    // date before reading it.
    ASSERT_TRUE(test::waitFor([&] { return dialog->selectedDate().has_value(); }));
    EXPECT_EQ(*dialog->selectedDate(), localMidnight(2025, 6, 1));
    EXPECT_EQ(dialog->dateRow()->subtitle(), u"Jun 1, 2025"_s);
    EXPECT_EQ(dialog->periodDropDown()->placeholderText(), u"Select a period"_s);
    QStringList labels;
    for (const auto &item : dialog->periodDropDown()->items())
        labels << item.label;
    // Eight periods less the breaks 4 and 5. No timetable cell is seeded in this test, which is
    // why each label says that no subject is set.
    EXPECT_EQ(labels, (QStringList{u"Period 1 (No Subject Set)"_s, u"Period 2 (No Subject Set)"_s,
                                   u"Period 3 (No Subject Set)"_s, u"Period 6 (No Subject Set)"_s,
                                   u"Period 7 (No Subject Set)"_s, u"Period 8 (No Subject Set)"_s}));
}

TEST_F(SchedulePage, SuggestionClashAndOwnSlot)
{
    seedCalendar2025();
    // 10 March 2025 is a Monday, so this cell supplies the subject and grade in the label of
    // period 6 further down.
    seedCell(u"Monday"_s, u"6"_s, u"Mathematics"_s, u"06-A"_s);
    const UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(localMidnight(2025, 3, 10), 3)}});
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), existing));
    EXPECT_EQ(page->title(), u"කාලසටහන සංස්කරණය"_s);
    EXPECT_EQ(page->partRow(u"L1-1"_s)->subtitle(), u"Mar 10, 2025 - පිරියඩ: 3"_s);
    EXPECT_EQ(page->partRow(u"L1-1"_s)->subtitleColor(), toolkit::colors::green);
    // A valid tint marks a placed row, an invalid one a row still open; together with the text
    // colour this tells the two states apart.
    EXPECT_TRUE(page->partRow(u"L1-1"_s)->tint().isValid());
    EXPECT_FALSE(page->partRow(u"L1-2"_s)->tint().isValid());

    // The next part opens on the same day, on the first period after the breaks.
    ScheduleLessonDialog *dialog = openPart(page, u"L1-2"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dateRow()->subtitle(), u"Mar 10, 2025"_s);
    // The slot after period 3 would be 4, but 4 and 5 are breaks, so the suggestion moves on to 6.
    EXPECT_EQ(dialog->selectedPeriod(), 6);
    EXPECT_EQ(dialog->periodDropDown()->currentText(), u"Period 6 (Mathematics - 06-A)"_s);
    // The wheel over the closed list changes nothing.
    QWheelEvent wheel(QPointF(10, 10), dialog->periodDropDown()->mapToGlobal(QPointF(10, 10)), QPoint(0, -120),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(dialog->periodDropDown(), &wheel);
    // Both the text shown and the period held by the dialog are checked, so a wheel step that
    // moved just one of them would be noticed.
    EXPECT_EQ(dialog->periodDropDown()->currentText(), u"Period 6 (Mathematics - 06-A)"_s);
    EXPECT_EQ(dialog->selectedPeriod(), 6);
    // L1-1 already holds 10 March, period 3. The submit is refused and the dialog stays open, so
    // the user can pick again.
    choosePeriod(dialog, 3);
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), u"This slot is already used by another lesson part."_s);
    EXPECT_TRUE(dialog->isOpen());
    // Picking another period clears the error at once, before the next submit.
    choosePeriod(dialog, 8);
    EXPECT_TRUE(dialog->errorText().isEmpty());
    dialog->submit();
    // The dialog's result arrives at the page after the submit, so the map is polled instead of
    // read straight away.
    ASSERT_TRUE(test::waitFor([&] { return page->scheduleMap().contains(u"L1-2"_s); }));
    EXPECT_EQ(page->scheduleMap().value(u"L1-2"_s), (ScheduleEntry{localMidnight(2025, 3, 10), 8}));
    EXPECT_EQ(page->partRow(u"L1-2"_s)->subtitle(), u"Mar 10, 2025 - පිරියඩ: 8"_s);

    // After the day's last period only the date is suggested; the copied lesson's id holds a dash.
    dialog = openPart(page, u"1736150400000-2-1"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dateRow()->subtitle(), u"Mar 10, 2025"_s);
    // Period 8 is the last of the day, and the suggestion does not roll over to 11 March; the
    // period is left for the user to choose.
    EXPECT_EQ(dialog->selectedPeriod(), std::nullopt);
    dialog->submit();
    EXPECT_EQ(dialog->errorText(), u"Please select a date and period."_s);
    // The refused submit left this dialog open. It has to go before the next part is opened, or
    // waitModal could hand back the old dialog.
    dialog->dismiss();

    // A placed part opens on its own slot, and submitting it again is accepted.
    dialog = openPart(page, u"L1-1"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->selectedPeriod(), 3);
    // The clash check must leave out the part's own slot; otherwise reopening a placed part and
    // confirming it unchanged would be refused.
    dialog->submit();
    EXPECT_FALSE(dialog->isOpen());

    // Cancelling changes nothing.
    const PlacementMap before = page->scheduleMap();
    dialog = openPart(page, u"1736150400000-2-2"_s);
    ASSERT_TRUE(dialog);
    button(dialog, u"Cancel"_s)->click();
    // That nothing happens cannot be waited for, so the loop runs briefly to give a stray result
    // time to show up.
    test::spin(20);
    EXPECT_EQ(page->scheduleMap(), before);
    // Nothing reaches the store before Save.
    EXPECT_EQ(storedPlacements(onlySchedule()).size(), 1);
}

TEST_F(SchedulePage, PickingADateOffersOnlyWorkingDaysAndClearsThePeriod)
{
    seedCalendar2025();
    // 17 February 2025 is a Monday and the first day of the mid-term break.
    const UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(utcMidnight(2025, 2, 17), 2)}});
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), existing));
    // Its stored day lies in the break now: it stays chosen, the picker opens on the first working day.
    ScheduleLessonDialog *dialog = openPart(page, u"L1-1"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dateRow()->subtitle(), u"Feb 17, 2025"_s);
    tap(dialog->dateRow());
    auto *picker = waitModal<toolkit::DatePicker>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->shownMonth().month(), 1);
    // One day refused as a holiday, one as a Saturday, and one ordinary Monday allowed.
    EXPECT_FALSE(picker->isSelectable(QDate(2025, 2, 4)));
    EXPECT_FALSE(picker->isSelectable(QDate(2025, 1, 4)));
    EXPECT_TRUE(picker->isSelectable(QDate(2025, 2, 3)));
    picker->select(QDate(2025, 2, 3));
    picker->confirm();
    // The part had period 2, so the period turning empty is the sign that the new date has
    // arrived. The old period is not carried over to the new day.
    ASSERT_TRUE(test::waitFor([&] { return dialog->selectedPeriod() == std::nullopt; }));
    EXPECT_EQ(*dialog->selectedDate(), localMidnight(2025, 2, 3));
    // The same number has to be chosen again, since a submit needs both a date and a period.
    choosePeriod(dialog, 2);
    dialog->submit();
    const ScheduleEntry moved{localMidnight(2025, 2, 3), 2};
    EXPECT_TRUE(test::waitFor([&] { return page->scheduleMap().value(u"L1-1"_s) == moved; }));
}

TEST_F(SchedulePage, SaveUpdatesTheExistingScheduleWhole)
{
    seedCalendar2025();
    // The lesson of GONE-1 has left the plan; its placement is written back as it was.
    UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(localMidnight(2025, 3, 10), 3)},
                                            {u"GONE-1"_s, placed(utcMidnight(2025, 1, 7), 1)}});
    // The stored map holds a key the screen never saw: the update replaces the map whole.
    seed(userPath(u"user_schedule/s1"_s),
         {{u"createdAt"_s, utcDay(2024, 12, 1)},
          {u"termPlanId"_s, u"plan1"_s},
          {u"scheduled_lessons"_s, cloud::ValueMap{{u"STRAY-1"_s, placed(utcMidnight(2025, 1, 8), 1)}}}});
    // existing was read before the second seed, so the page knows nothing of STRAY-1. If the save
    // merged the map key by key, that key would survive and the comparison below would fail.
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), existing));
    ScheduleLessonDialog *dialog = openPart(page, u"L1-2"_s);
    ASSERT_TRUE(dialog);
    dialog->submit();  // the suggestion: same day, period 6
    // Saving before the placement has reached the page would write the map without L1-2.
    ASSERT_TRUE(test::waitFor([&] { return page->scheduleMap().contains(u"L1-2"_s); }));

    // The page closes itself after a successful save and may be deleted with it. The QPointer
    // turns null in that case, so the wait accepts either a deleted or a closed page.
    QPointer<ScheduleManualPlanPage> alive(page);
    button(page, u"කාලසටහන සුරකින්න"_s)->click();
    EXPECT_TRUE(waitMessage(u"කාලසටහන සාර්ථකව යාවත්කාලීන කරන ලදී!"_s));
    EXPECT_TRUE(test::waitFor([&] { return !alive || !alive->isOpen(); }));

    const cloud::DocumentSnapshot doc = onlySchedule();
    // The same id means the document was updated in place, and the unchanged createdAt below shows
    // that the save left the creation time alone.
    EXPECT_EQ(doc.id, u"s1"_s);
    EXPECT_EQ(doc.get(u"createdAt"_s), utcDay(2024, 12, 1));
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(doc.get(u"lastUpdatedAt"_s)));
    EXPECT_EQ(doc.get(u"scheduleType"_s).toString(), u"manual"_s);
    // The name comes from the timetable the page was given, not from the old name carried by
    // existing.
    EXPECT_EQ(doc.get(u"userTimetableName"_s).toString(), u"ප්‍රධාන කාලසටහන"_s);
    const auto stored = storedPlacements(doc);
    EXPECT_EQ(stored, (QMap<QString, std::pair<QDate, qint64>>{{u"L1-1"_s, {QDate(2025, 3, 10), 3}},
                                                               {u"L1-2"_s, {QDate(2025, 3, 10), 6}},
                                                               {u"GONE-1"_s, {QDate(2025, 1, 7), 1}}}));
    // Stored at the instants placed: local midnight by hand, 00:00 UTC as loaded.
    const cloud::ValueMap lessons = doc.get(u"scheduled_lessons"_s).map();
    // Comparing instants shows that neither entry was shifted to the other's midnight, which the
    // day-only comparison above could hide.
    EXPECT_EQ(lessons.value(u"L1-2"_s).map().value(u"date"_s), test::ts(localMidnight(2025, 3, 10)));
    EXPECT_EQ(lessons.value(u"GONE-1"_s).map().value(u"date"_s), utcDay(2025, 1, 7));
    // Reading the document back must not drop a key whose lesson is no longer in the plan.
    EXPECT_TRUE(UserSchedule::fromFirestore(doc).scheduledLessons.contains(u"GONE-1"_s));
}

TEST_F(SchedulePage, SaveAddsANewScheduleWithItsCreationTime)
{
    seedCalendar2025();
    // Nothing is placed before the save: an empty schedule may be stored too.
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
    button(page, u"කාලසටහන සුරකින්න"_s)->click();
    EXPECT_TRUE(waitMessage(u"කාලසටහන සාර්ථකව සුරකින ලදී!"_s));
    const cloud::DocumentSnapshot doc = onlySchedule();
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(doc.get(u"createdAt"_s)));
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(doc.get(u"lastUpdatedAt"_s)));
    // The field has to be present as an empty map, not left out.
    EXPECT_EQ(doc.get(u"scheduled_lessons"_s), cloud::Value(cloud::ValueMap{}));
    // Read back through the same conversion the app uses, so the stored field names have to match
    // what it expects.
    const UserSchedule read = UserSchedule::fromFirestore(doc);
    EXPECT_EQ(read.userTimetableId, u"tt1"_s);
    EXPECT_EQ(read.termPlanId, u"plan1"_s);
    EXPECT_EQ(read.planName, u"Maths Term 1"_s);
    EXPECT_EQ(read.subjectName, u"Mathematics"_s);
    EXPECT_EQ(read.gradeName, u"Grade 6"_s);
    EXPECT_EQ(read.scheduleType, u"manual"_s);
}

TEST_F(SchedulePage, SaveWhileLoadingWritesTheCurrentMap)
{
    seedCalendar2025();
    const UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(localMidnight(2025, 3, 10), 3)}});
    // Holding the timetable cells keeps the page in its loading state for as long as the test
    // needs it.
    intercepted->hold(userPath(u"timetable_entries"_s));
    // open and not openLoaded, which would wait for a load that cannot end while the read is held.
    auto *page = open(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), existing));
    test::spin(50);
    ASSERT_TRUE(page->isLoading());
    // Automatic scheduling is not offered during the load, but saving is.
    EXPECT_FALSE(button(page, u"ස්වයංක්රීය කාලසටහන"_s));
    QAbstractButton *save = button(page, u"කාලසටහන සුරකින්න"_s);
    ASSERT_TRUE(save);
    save->click();
    EXPECT_TRUE(waitMessage(u"කාලසටහන සාර්ථකව යාවත්කාලීන කරන ලදී!"_s));
    // The placements come from the schedule handed to the page, so they are complete even though
    // the load has not ended. Saving early must not write an empty map.
    EXPECT_EQ(storedPlacements(onlySchedule()),
              (QMap<QString, std::pair<QDate, qint64>>{{u"L1-1"_s, {QDate(2025, 3, 10), 3}}}));
    // Lets the held read finish while the project is still up.
    intercepted->release();
}

TEST_F(SchedulePage, SavingShowsASpinnerInPlaceOfBothButtons)
{
    seedCalendar2025();
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
    button(page, u"කාලසටහන සුරකින්න"_s)->click();
    // These checks must follow the click directly. No event loop runs in between, so the save is
    // still under way; after waitMessage the state would be gone.
    EXPECT_TRUE(page->isSaving());
    EXPECT_FALSE(button(page, u"කාලසටහන සුරකින්න"_s));
    EXPECT_FALSE(button(page, u"ස්වයංක්රීය කාලසටහන"_s));
    // Waiting for the message lets the save end before the test is torn down.
    EXPECT_TRUE(waitMessage(u"කාලසටහන සාර්ථකව සුරකින ලදී!"_s));
}

TEST_F(SchedulePage, FailedCellReadShowsTheLoadErrorAndLeavesEveryDayOpen)
{
    seedCalendar2025();
    // The calendar is readable here, yet a failed read of the cells leaves the working days empty.
    // The parts and both ways of scheduling stay usable.
    intercepted->refuse(userPath(u"timetable_entries"_s));
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
    EXPECT_TRUE(test::waitFor(
        [&] { return testing::currentMessage().startsWith(u"පිටුව දත්ත පටවිය කිරීමේ දෝෂය: "_s); }));
    EXPECT_TRUE(testing::currentMessage().contains(u"reading is refused"_s)) << testing::currentMessage().toStdString();
    EXPECT_TRUE(page->workingDays().empty());
    EXPECT_TRUE(page->partRow(u"L1-1"_s));
    EXPECT_TRUE(button(page, u"ස්වයංක්රීය කාලසටහන"_s));
}

TEST_F(SchedulePage, EachFailedCalendarReadFallsBackOnItsOwn)
{
    seedCalendar2025();
    seed(u"public_holidays/LK/years/2025/holidays/p1"_s, {{u"name"_s, u"Medin Poya"_s}, {u"date"_s, utcDay(2025, 3, 13)}});
    // With all reads working there are 63 days: 64 less 13 March. Refusing the holidays gives back
    // 4 February, the vacations 3 March and the public holidays 13 March, so three cases reach 64
    // for different reasons. Without the academic calendar there is no term and the count is 0.
    const struct {
        QString refused;
        size_t workingDays;
        QString logged;
    } cases[] = {
        {userPath(u"holidays"_s), 64, u"Error fetching user holidays: "_s},
        {userPath(u"vacations"_s), 64, u"Error fetching vacations: "_s},
        {u"public_holidays/"_s, 64, u"Error fetching public holidays: "_s},
        {userPath(u"academic_calendars"_s), 0, {}},
    };
    for (const auto &c : cases) {
        // Created anew for each case, and before the page, so it counts just the lines of that
        // case's load.
        test::LogCapture log;
        intercepted->refuse(c.refused);
        auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
        EXPECT_EQ(page->workingDays().size(), c.workingDays) << c.refused.toStdString();
        // A single error line also shows that the refusal of the case before no longer applies.
        // The calendar case logs no such line.
        EXPECT_EQ(log.count(u"Error fetching"_s), c.logged.isEmpty() ? 0 : 1) << c.refused.toStdString();
        if (!c.logged.isEmpty()) {
            EXPECT_EQ(log.count(c.logged), 1) << c.refused.toStdString();
        }
        // These fallbacks are quiet: the user sees no message, unlike after a failed read of the
        // cells.
        EXPECT_EQ(testing::currentMessage(), QString());
        // Closes the page so that the next case starts with a new one and its own load.
        navigator->pop();
        test::spin(10);
    }
}

TEST_F(SchedulePage, FailedSaveKeepsTheScreenAndItsPlacements)
{
    seedCalendar2025();
    const UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(localMidnight(2025, 3, 10), 3)}});
    auto *page = openLoaded(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), existing));
    ScheduleLessonDialog *dialog = openPart(page, u"L1-2"_s);
    ASSERT_TRUE(dialog);
    // Accepts the suggested slot, so the page holds one placement the store does not have yet.
    dialog->submit();
    ASSERT_TRUE(test::waitFor([&] { return page->scheduleMap().size() == 2; }));
    // Set right before the save, so the failure hits the page's own write.
    project().failCommitsUnder(userPath(u"user_schedule"_s));
    button(page, u"කාලසටහන සුරකින්න"_s)->click();
    EXPECT_TRUE(test::waitFor(
        [&] { return testing::currentMessage().startsWith(u"කාලසටහන සුරැකීම අසාර්ථකයි: "_s); }));
    EXPECT_TRUE(testing::currentMessage().contains(u"unavailable"_s)) << testing::currentMessage().toStdString();
    // The page stays open with its save button back and both placements kept, so the user can try
    // again without placing anything anew.
    EXPECT_TRUE(page->isOpen());
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(button(page, u"කාලසටහන සුරකින්න"_s));
    EXPECT_EQ(page->scheduleMap().size(), 2);
}

TEST_F(SchedulePage, LongAndMarkedUpTextsStayPlainAndNarrow)
{
    seedCalendar2025();
    // One title looks like markup with an image, and the other is 2000 letters without a space to
    // break at. Both must be laid out as plain text.
    UserTermPlan p = plan({{u"L1"_s, u"<b>x</b><img src=https://example.org/a.png>"_s, {}, 1},
                           {u"L2"_s, QString(2000, u'ම'), {}, 1}});
    p.name = QString(2000, u'x');
    auto *page = openLoaded(new ScheduleManualPlanPage(p, timetable(), std::nullopt));
    // Gives the layout time to settle before widths are measured.
    test::spin(50);
    EXPECT_EQ(navigator->width(), 1280);
    auto *scroll = page->findChild<QScrollArea *>(u"lessonList"_s);
    ASSERT_TRUE(scroll);
    // Content no wider than the viewport means the list does not scroll sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    EXPECT_TRUE(texts(page).contains(u"<b>x</b><img src=https://example.org/a.png>"_s));
    // The long title ends after three lines, the whole of it in the tooltip.
    toolkit::WrappingText *longTitle = nullptr;
    // Found by its length, since these titles carry no object name; the name check passes over
    // named labels that hold a text just as long.
    for (auto *l : page->findChildren<toolkit::WrappingText *>())
        if (l->text().size() == 2000 && l->objectName().isEmpty())
            longTitle = l;
    ASSERT_TRUE(longTitle);
    EXPECT_TRUE(longTitle->isElided());
    EXPECT_EQ(longTitle->toolTip(), toolkit::plainToolTip(QString(2000, u'ම')));
    // Three lines of the label's own font, with 8 pixels to spare for margins.
    EXPECT_LE(longTitle->height(), longTitle->fontMetrics().lineSpacing() * 3 + 8);
    auto *title = page->findChild<toolkit::ElidedLabel *>(u"scheduleTitle"_s);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->isElided());
    EXPECT_LT(title->width(), 1280);
}

TEST_F(SchedulePage, TheRouteOpensTheScreenWithTheHandOff)
{
    seedCalendar2025();
    const UserSchedule existing = storedSchedule({{u"L1-1"_s, placed(localMidnight(2025, 3, 10), 3)}});
    // The schedule is wrapped by hand so that the argument holds a std::optional<UserSchedule> and
    // not a bare UserSchedule.
    const routes::Args args{{u"termPlan"_s, plan(twoLessons())},
                            {u"timetable"_s, timetable()},
                            {u"existingSchedule"_s, std::optional<UserSchedule>(existing)}};
    // The cast gives null if the route builds another kind of screen, and the check below ends the
    // test there.
    auto *page = qobject_cast<ScheduleManualPlanPage *>(routes::screen(routes::kScheduleManualPlan, args));
    ASSERT_TRUE(page);
    openLoaded(page);
    // A schedule in the hand-off puts the page in editing mode.
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(page->scheduleMap().size(), 1);
    EXPECT_TRUE(page->partRow(u"1736150400000-2-2"_s));
}

TEST_F(SchedulePage, WithoutASignedInTeacherNothingLoadsOrSaves)
{
    // SetUp signs a teacher in, so the test has to sign out again before the page opens.
    test::runTask(cloud::Auth::instance().signOut());
    auto *page = open(new ScheduleManualPlanPage(plan(twoLessons()), timetable(), std::nullopt));
    // With no user the page does not stay in its loading state, and the parts are listed from the
    // plan alone.
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(page->partRow(u"L1-1"_s));
    button(page, u"කාලසටහන සුරකින්න"_s)->click();
    // Time for a save or a message to appear, since the test expects neither.
    test::spin(100);
    EXPECT_FALSE(page->isSaving());
    EXPECT_TRUE(page->isOpen());
    EXPECT_EQ(testing::currentMessage(), QString());
}

}  // namespace
}  // namespace korvane
