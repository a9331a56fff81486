/*
 * Seeds a signed-in user's documents, loads a year calendar from them, and checks the summary, day
 * cells and day descriptions computed from it. The tests write their documents first, then load()
 * signs in, runs the initial load, picks the year and waits for loading to end. Results then flow
 * from inputs() into the free functions yearSummary, dayCell and dayDescription. The last test has
 * no account and checks that loading still ends.
 */
#include "calendar/working_days_state.h"
#include "calendar/year_calendar_state.h"
#include "calendar/year_summary_model.h"
#include "calendar_cloud_fixture.h"

namespace korvane {
namespace {

class YearCalendarLoad : public test::CalendarCloud {
protected:
    // Both ends are stored as local midnights and both count as leave: 3 to 4 March gives two
    // leave days.
    void putLeave(const QString &id, QDate from, QDate to, const QString &type, const QString &timetableId)
    {
        put(user("leave_records/" + id), {{"leaveDateFrom", test::localMidnight(from.year(), from.month(), from.day())},
                                          {"leaveDateTo", test::localMidnight(to.year(), to.month(), to.day())},
                                          {"leaveType", type},
                                          {"timetableId", timetableId}});
    }
    // chooseYear() may leave a read running, so the state is handed back after loading() turns
    // false. A timeout is recorded as a failure but the state is still returned.
    std::unique_ptr<YearCalendarState> load(int year)
    {
        signIn();
        auto s = std::make_unique<YearCalendarState>(uid);
        test::runTask(s->loadDataAndCalculate());
        s->chooseYear(year);
        EXPECT_TRUE(test::waitFor([&] { return !s->loading(); }));
        return s;
    }
};

TEST_F(YearCalendarLoad, SummaryAgreesWithTheWorkingDaysScreens)
{
    putTimetable("tt1", "Main", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putPreparedYear();
    putLeave("l1", {2025, 3, 3}, {2025, 3, 4}, "Medical", "tt1");
    auto s = load(2025);
    ASSERT_TRUE(s->schoolCalendar());
    EXPECT_EQ(s->publicHolidays().size(), 3);
    const YearSummary summary = yearSummary(s->inputs());
    EXPECT_EQ(summary.workingDays, 212);
    // Counts dates on weekdays outside the timetable. 2025 has 52 Saturdays and 52 Sundays, hence
    // 104.
    EXPECT_EQ(summary.nonWorkingWeekdays, 104);
    // Three holiday records are loaded but four days are counted, so this figure is not the record
    // count.
    EXPECT_EQ(summary.holidays, 4);
    EXPECT_EQ(summary.vacationDays, 8);
    EXPECT_EQ(summary.leaveDays, 2);

    // The list screen's state reads the same store on its own. Comparing the dates as well as the
    // totals catches two errors that cancel out in the count.
    WorkingDaysState list(WorkingDaysState::Kind::List, uid);
    test::runTask(list.loadFiltersAndCalculate());
    EXPECT_EQ(int(list.workingDays().size()), summary.workingDays);
    EXPECT_EQ(workingDays(s->inputs().rule), list.workingDays());
}

TEST_F(YearCalendarLoad, CellsOfLeaveVacationAndHolidays)
{
    putTimetable("tt1", "Main", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putPreparedYear();
    putLeave("l1", {2025, 10, 8}, {2025, 10, 9}, "Medical", "tt1");
    putLeave("l2", {2024, 12, 30}, {2025, 1, 3}, "Casual", "tt1");  // begun the year before: not read
    putLeave("l3", {2025, 3, 5}, {2025, 3, 5}, "Casual", "tt9");    // another timetable's
    // A holiday with a date but no name; its cell is expected to have no events rather than a
    // blank one.
    put("public_holidays_lk/nameless", {{"date", test::localMidnight(2025, 3, 10)}, {"year", 2025}});
    auto s = load(2025);
    const YearCalendarInputs in = s->inputs();
    // l1 alone remains: l2 starts in 2024 and l3 names tt9.
    EXPECT_EQ(s->leaves().size(), 1);

    const DayCell leave = dayCell(in, dayNumberOf(2025, 10, 8));
    EXPECT_EQ(leave.events, QStringList{"Leave: Medical"});
    EXPECT_EQ(leave.marker, DayMarker::Leave);
    // The cell takes the holiday colour while its text says School Day, so colour and events are
    // decided separately.
    const DayCell both = dayCell(in, dayNumberOf(2025, 5, 12));
    EXPECT_EQ(both.events, QStringList{"School Day"});
    EXPECT_EQ(both.colour, year_calendar_colours::kHoliday);
    // 2 January also lies within l2, so the single vacation entry confirms that the unread leave
    // has no effect.
    EXPECT_EQ(dayCell(in, dayNumberOf(2025, 1, 2)).events, QStringList{"Vacation: Year End"});
    EXPECT_EQ(dayCell(in, dayNumberOf(2025, 3, 10)).events, QStringList{});
    // A mid-term break day still counts as a working day, with the break added on its own line.
    EXPECT_EQ(dayDescription(in, dayNumberOf(2025, 6, 10)), "Working Day\nTerm: Term 2\n(Mid-Term Break)");
    // The last day of a term is inside it whatever the time zone.
    EXPECT_TRUE(dayCell(in, dayNumberOf(2025, 4, 11)).inTerm);
}

TEST_F(YearCalendarLoad, WithoutTimetablesNothingIsFiltered)
{
    putPreparedYear("any");
    putLeave("l1", {2025, 10, 8}, {2025, 10, 9}, "Medical", "other");
    // With no timetable to select, the weekdays fall back to Monday to Friday, and records naming
    // "any" or "other" are kept.
    auto s = load(2025);
    EXPECT_FALSE(s->selectedTimetable());
    EXPECT_EQ(s->weekdays(), WorkingWeekdays::mondayToFriday());
    EXPECT_EQ(s->leaves().size(), 1);
    EXPECT_EQ(s->vacations().size(), 2);
    EXPECT_EQ(yearSummary(s->inputs()).workingDays, 212);
}

TEST_F(YearCalendarLoad, TimetableFiltersAndDefaultChoice)
{
    putTimetable("tt1", "One", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putTimetable("tt2", "Two", {});
    putPreparedYear("tt2");
    // Makes tt2 the preferred choice, so the load has to select it although tt1 is there too.
    put("users/" + uid, {{"preferences", veyra::ValueMap{{"defaultTimetableId", "tt2"}}}});
    auto s = load(2025);
    ASSERT_TRUE(s->selectedTimetable());
    EXPECT_EQ(s->selectedTimetable()->id, "tt2");
    EXPECT_EQ(s->defaultTimetableId(), "tt2");
    // No school days: no day is a working weekday and no day is blue.
    EXPECT_TRUE(s->weekdays().isEmpty());
    EXPECT_EQ(yearSummary(s->inputs()).nonWorkingWeekdays, 365);

    // Choosing a timetable starts another load, and what follows holds after it has finished.
    s->chooseTimetable("tt1");
    ASSERT_TRUE(test::waitFor([&] { return !s->loading(); }));
    EXPECT_FALSE(s->schoolCalendar());  // the calendar belongs to tt2
    EXPECT_TRUE(s->vacations().isEmpty());
    // Public holidays belong to no timetable, so the change leaves them in place.
    EXPECT_EQ(s->publicHolidays().size(), 3);
}

TEST_F(YearCalendarLoad, ChoosingAYearMovesTheFocus)
{
    auto s = load(2025);
    const QDate today = QDate::currentDate();
    const QDate focused = dateOf(s->focusedDay());
    EXPECT_EQ(focused.year(), today.month() == 2 && today.day() == 29 ? 2025 : 2025);
    // The focus keeps today's month and day in the chosen year. 29 February does not exist in
    // 2025, so it moves on to 1 March.
    if (!(today.month() == 2 && today.day() == 29))
        EXPECT_EQ(focused, QDate(2025, today.month(), today.day()));
    else
        EXPECT_EQ(focused, QDate(2025, 3, 1));
    EXPECT_FALSE(s->selectedDay());
}

TEST(YearCalendarSignedOut, ReadsNothing)
{
    // There is no fixture behind this test, so the load has to end without an account or a seeded
    // store.
    YearCalendarState s(std::nullopt);
    test::runTask(s.loadDataAndCalculate());
    EXPECT_FALSE(s.loading());
    EXPECT_TRUE(s.timetables().isEmpty());
}

}  // namespace
}  // namespace korvane
