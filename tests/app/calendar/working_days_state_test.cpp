/*
 * Checks how WorkingDaysState loads calendars, timetables, vacations and holidays from the cloud
 * store and computes working days from them. Each test first writes documents through the fixture,
 * then runs loadFiltersAndCalculate() to its end and reads the state's getters. List and Summary
 * follow the same day rule but read different sources, so some tests want equal results and others
 * want a set difference. A selector change starts another load in the background, which has to
 * settle before results are read.
 */
#include "calendar/working_days_state.h"
#include "calendar_cloud_fixture.h"

namespace korvane {
namespace {

using Kind = WorkingDaysState::Kind;

class WorkingDaysLoad : public test::CalendarCloud {
protected:
    std::unique_ptr<WorkingDaysState> load(Kind kind)
    {
        signIn();
        auto state = std::make_unique<WorkingDaysState>(kind, uid);
        test::runTask(state->loadFiltersAndCalculate());
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_FALSE(state->loading());
        return state;
    }
    // Waits for the load a selector change started.
    static void settle(WorkingDaysState &s)
    {
        // A timeout ends just this helper, not the calling test, so the caller's later checks
        // still run and may fail as well.
        ASSERT_TRUE(test::waitFor([&] { return !s.loading(); }));
    }
};

TEST_F(WorkingDaysLoad, ListAndSummaryAgreeOnThePreparedYear)
{
    putTimetable("tt1", "Main", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putPreparedYear();
    putCalendar("cal2023", 2023, "2023 Calendar", "tt1", {});
    for (Kind kind : {Kind::List, Kind::Summary}) {
        auto s = load(kind);
        // The current year's calendar is preselected when there is one. In 2023 that would be
        // cal2023, so the test picks cal2025 itself and expects the same results whatever the date
        // it runs on.
        if (QDate::currentDate().year() == 2023)
            s->selectCalendar("cal2025"), settle(*s);
        EXPECT_EQ(s->selectedCalendarId(), "cal2025");
        EXPECT_EQ(s->year(), 2025);
        EXPECT_EQ(s->selectedTimetableId(), "tt1");
        ASSERT_EQ(s->workingDays().size(), 212u) << int(kind);
        EXPECT_EQ(dateOf(s->workingDays().front()), QDate(2025, 1, 6));
        EXPECT_EQ(dateOf(s->workingDays().back()), QDate(2025, 12, 5));
        EXPECT_EQ(s->publicHolidays().size(), 3);
    }
}

TEST_F(WorkingDaysLoad, SourcesThatDifferGiveDifferentCounts)
{
    putTimetable("tt1", "Main", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putPreparedYear();
    // Another timetable's vacation over five term days: only the summary counts it.
    putVacation("v3", {2025, 11, 3}, {2025, 11, 7}, "Other school", "tt2");
    // Public holidays of one source each.
    put("public_holidays/LK/years/2025/holidays/only-list", {{"date", test::localMidnight(2025, 3, 3)}, {"name", "A"}});
    put("public_holidays/only-summary", {{"date", test::localMidnight(2025, 3, 4)}, {"year", 2025}});

    auto list = load(Kind::List);
    auto summary = load(Kind::Summary);
    // List loses 3 March alone, since it ignores a vacation stored for another timetable.
    EXPECT_EQ(list->workingDays().size(), 212u - 1u);
    // Summary loses 3 to 7 November, Monday to Friday, and 4 March.
    EXPECT_EQ(summary->workingDays().size(), 212u - 5u - 1u);
    // The document has no name, so the default text stands in.
    EXPECT_EQ(summary->publicHolidays().value(dayNumberOf(2025, 3, 4)), "Public Holiday");
}

TEST_F(WorkingDaysLoad, SchoolDayNamesOutsideTheTable)
{
    putTimetable("tt1", "Lower case", {"monday", "tuesday"});
    putPreparedYear();
    // List takes the names as they are: none is recognised, so there are no weekdays and no
    // working days.
    EXPECT_TRUE(load(Kind::List)->workingDays().empty());
    auto summary = load(Kind::Summary);
    // Summary falls back to Monday to Friday when no name is recognised, which restores the usual
    // 212.
    EXPECT_EQ(summary->weekdays(), WorkingWeekdays::mondayToFriday());
    EXPECT_EQ(summary->workingDays().size(), 212u);
}

TEST_F(WorkingDaysLoad, NoTimetablesCountEveryVacation)
{
    putPreparedYear("");
    putVacation("v3", {2025, 11, 3}, {2025, 11, 7}, "Other", "tt9");
    // Ends on 31 December before: outside the year.
    putVacation("v4", {2024, 12, 1}, {2024, 12, 31}, "Old", "");
    auto s = load(Kind::List);
    EXPECT_FALSE(s->selectedTimetableId());
    // The two prepared vacations and v3. With no timetable selected, the timetable a vacation was
    // stored for does not matter.
    EXPECT_EQ(s->vacations().size(), 3);
    // The five days of v3 come off: 212 - 5 = 207.
    EXPECT_EQ(s->workingDays().size(), 207u);
}

TEST_F(WorkingDaysLoad, SelectorChanges)
{
    putTimetable("tt1", "Weekdays", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putTimetable("tt2", "With Saturday", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
    putPreparedYear();
    putCalendar("cal2024", 2024, "2024 Calendar", "", {{"a", "Only", {2024, 2, 26}, {2024, 3, 1}, {}}});
    auto s = load(Kind::List);
    ASSERT_EQ(s->selectedCalendarId(), QDate::currentDate().year() == 2024 ? "cal2024" : "cal2025");
    s->selectCalendar("cal2025");
    settle(*s);

    int changes = 0;
    QObject::connect(s.get(), &WorkingDaysState::changed, [&] { ++changes; });
    s->selectCalendar("cal2025");
    // Choosing the calendar that is already selected does nothing: no signal and no new load.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(s->loading());

    // The vacations were stored for tt1; with tt2 they do not count.
    s->selectTimetable("tt2");
    EXPECT_TRUE(s->loading());
    // The old days are cleared as soon as the selection changes, so results of the previous
    // timetable are never shown while the new ones load.
    EXPECT_TRUE(s->workingDays().empty());
    settle(*s);
    EXPECT_EQ(s->selectedTimetable()->id, "tt2");
    // 254 is the six-day count with vacations. Eight term days come back without them: 2, 3 and 4
    // January and 6 to 10 October, giving 262.
    EXPECT_EQ(s->workingDays().size(), 254u + 2u + 6u);

    s->selectCalendar("cal2024");
    // Checked before settling: the previous calendar's own holidays must be gone at once.
    EXPECT_TRUE(s->userHolidays().isEmpty());
    settle(*s);
    EXPECT_EQ(s->year(), 2024);
    ASSERT_EQ(s->workingDays().size(), 5u);  // 26 February to 1 March, 29 February included
    EXPECT_EQ(dateOf(s->workingDays()[3]), QDate(2024, 2, 29));
}

class DefaultTimetable : public WorkingDaysLoad {
protected:
    // Two timetables, the local preference naming tt1, the user document as given.
    std::optional<QString> selectedWith(const veyra::Value &documentId)
    {
        putTimetable("tt1", "First", {"Monday"});
        putTimetable("tt2", "Second", {"Tuesday"});
        // A null id writes no user document, which is how the case without one is set up.
        if (!documentId.isNull())
            put("users/" + uid, {{"preferences", veyra::ValueMap{{"defaultTimetableId", documentId}}}});
        // tt2 is not the first timetable, so a result of tt2 can come from this preference alone.
        test::runTask(Preferences::instance().setString("defaultTimetableId", "tt2"));
        return load(Kind::List)->selectedTimetableId();
    }
};

TEST_F(DefaultTimetable, UserDocumentFirst) { EXPECT_EQ(selectedWith("tt1"), "tt1"); }
TEST_F(DefaultTimetable, LocalPreferenceWithoutDocumentId) { EXPECT_EQ(selectedWith(nullptr), "tt2"); }
// An id that matches no timetable leads straight to the first one. The local tt2 is not tried, as
// the document did name an id.
TEST_F(DefaultTimetable, UnknownIdGivesTheFirst) { EXPECT_EQ(selectedWith("gone"), "tt1"); }
// A number is treated as if the document had no id, so here the local preference does apply.
TEST_F(DefaultTimetable, IdThatIsNoTextCountsAsNone) { EXPECT_EQ(selectedWith(7), "tt2"); }

TEST_F(WorkingDaysLoad, SummaryPublicHolidayWithoutDateFailsItsLoad)
{
    putTimetable("tt1", "Main", {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"});
    putPreparedYear();
    put("public_holidays/broken", {{"name", "No date"}, {"year", 2025}});
    put("public_holidays/LK/years/2025/holidays/broken", {{"name", "No date"}});
    auto summary = load(Kind::Summary);
    // One document without a date empties the whole set for Summary, not just its own entry.
    EXPECT_TRUE(summary->publicHolidays().isEmpty());
    EXPECT_EQ(summary->workingDays().size(), 212u + 1u);  // 4 February; 12 May stays an own holiday
    // List skips the broken document and keeps the others, so its count is unchanged.
    EXPECT_EQ(load(Kind::List)->workingDays().size(), 212u);
}

TEST_F(WorkingDaysLoad, WithoutUserNothingIsRead)
{
    WorkingDaysState s(Kind::List, std::nullopt);
    test::runTask(s.loadFiltersAndCalculate());
    EXPECT_FALSE(s.loading());
    // With no calendar loaded, the year stays at the current one.
    EXPECT_EQ(s.year(), QDate::currentDate().year());
    EXPECT_TRUE(s.workingDays().empty());
}

}  // namespace
}  // namespace korvane
