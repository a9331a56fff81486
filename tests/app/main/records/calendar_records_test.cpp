/*
 * Checks how stored documents become calendar records, above all which day a stored instant stands
 * for. Holidays, vacation periods and events are reduced to the local day and held as UTC midnight
 * of that date, while terms keep their local time of day. The zone tests switch the zone in force
 * and repeat the same conversions. The others compare whole records, so a changed default or a
 * field mixed up with another shows.
 */
#include "main/records/calendar_records.h"

#include "record_fixture.h"

#include <QTimeZone>

using namespace korvane;
using namespace korvane::test;

// UTC midnight is 05:30 in Colombo on the same date, so the local day and the stored day agree in
// both zones.
TEST(CalendarRecords, HolidayAtUtcMidnightKeepsItsDateInColomboAndUtc)
{
    for (const char *zone : {"Asia/Colombo", "UTC"}) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        const Holiday h = Holiday::fromFirestore(doc({{"date", ts(utcMidnight(2025, 3, 5))}, {"name", "Poya"}}, "h1"));
        // Two date-times are equal when they are the same instant, whatever their zone, so the UTC
        // form needs a check of its own.
        EXPECT_EQ(h.date.timeSpec(), Qt::UTC);
        EXPECT_EQ(h.date, utcMidnight(2025, 3, 5));
    }
}

TEST(CalendarRecords, CalendarDatesTakeTheLocalDayInEveryZone)
{
    for (const char *zone : kZones) {
        SCOPED_TRACE(zone);
        // Has to come before any local() call, since those build their times in the zone in force.
        ZoneGuard guard(zone);
        // If the switch had no effect, each round would quietly repeat the machine's own zone and
        // still pass.
        ASSERT_EQ(local(2025, 5, 11).offsetFromUtc(),
                  QTimeZone(zone).offsetFromUtc(local(2025, 5, 11)));  // the zone is in force
        const auto holiday = [](const QDateTime &stored) {
            return Holiday::fromFirestore(doc({{"date", ts(stored)}})).date;
        };
        // Forty minutes apart, yet on different local days. Taking the UTC date would fail: 00:10
        // on 12 May in Colombo is 18:40 UTC on 11 May.
        EXPECT_EQ(holiday(local(2025, 5, 11, 23, 30)), utcMidnight(2025, 5, 11));
        EXPECT_EQ(holiday(local(2025, 5, 12, 0, 10)), utcMidnight(2025, 5, 12));
        // Any two times on one local day give the same value, so dates can be compared directly.
        EXPECT_EQ(holiday(local(2025, 5, 12, 0, 10)), holiday(local(2025, 5, 12, 18, 0)));

        const VacationPeriod v = VacationPeriod::fromFirestore(
            doc({{"startDate", ts(local(2025, 8, 1, 9))}, {"endDate", ts(local(2025, 8, 31, 23, 59))}}));
        EXPECT_EQ(v.startDate, utcMidnight(2025, 8, 1));
        // An end stored a minute before midnight stays on its day and does not run over into
        // September.
        EXPECT_EQ(v.endDate, utcMidnight(2025, 8, 31));

        const SchoolEvent e = SchoolEvent::fromFirestore(doc({{"eventDate", ts(local(2025, 1, 1, 23, 59))}}));
        // Late on the first evening of the year; west of Greenwich the UTC date would already be 2
        // January.
        EXPECT_EQ(e.eventDate, utcMidnight(2025, 1, 1));

        // Terms keep their local time of day.
        const SchoolTerm t = SchoolTerm::fromFirestore(
            doc({{"startDate", ts(local(2025, 1, 2))}, {"endDate", ts(local(2025, 4, 4, 15, 30))}}));
        // Checked apart from the value, as equality alone would also accept the same instant held
        // in UTC.
        EXPECT_EQ(t.startDate.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(t.startDate, local(2025, 1, 2));
        EXPECT_EQ(t.endDate.time(), QTime(15, 30));
    }
}

TEST(CalendarRecords, SchoolTermFullAndEmpty)
{
    // The break ends at noon, so the comparison also shows that breaks keep their time of day.
    const QDateTime s = local(2025, 1, 2), e = local(2025, 4, 4), bs = local(2025, 2, 10), be = local(2025, 2, 14, 12);
    const ValueMap full{{"termName", "First"},
                        {"startDate", ts(s)},
                        {"endDate", ts(e)},
                        {"midTermBreaks", ValueList{ValueMap{{"start", ts(bs)}, {"end", ts(be)}}}}};
    EXPECT_EQ(SchoolTerm::fromFirestore(doc(full)), (SchoolTerm{"First", s, e, {{bs, be}}}));

    // With just the two dates present, the name gets a default and the list of breaks is empty.
    const SchoolTerm bare = SchoolTerm::fromFirestore(doc({{"startDate", ts(s)}, {"endDate", ts(e)}}));
    EXPECT_EQ(bare, (SchoolTerm{"Unnamed Term", s, e, {}}));
}

TEST(CalendarRecords, SchoolCalendarTakesTheGivenTerms)
{
    // The terms reach the converter as an argument and are taken over as given; the document
    // itself carries none.
    const QList<SchoolTerm> terms{{"A", local(2025, 1, 2), local(2025, 4, 4), {}},
                                  {"B", local(2025, 5, 2), local(2025, 8, 4), {}}};
    const ValueMap full{{"name", "2025"}, {"year", 2025}, {"timetableId", "tt-1"}, {"timetableName", "Main"}};
    EXPECT_EQ(SchoolCalendar::fromFirestore(doc(full, "c1"), terms),
              (SchoolCalendar{"c1", "2025", 2025, "tt-1", "Main", terms}));
    // An existing document with no fields still converts. The year falls back to the current one,
    // so the expected value is worked out at run time.
    EXPECT_EQ(SchoolCalendar::fromFirestore(doc({}, "c2"), {}),
              (SchoolCalendar{"c2", "Unnamed Calendar", QDate::currentDate().year(), "", "", {}}));
}

TEST(CalendarRecords, FullAndDefaultHolidayVacationEvent)
{
    const QDateTime day = local(2025, 3, 5, 10);
    // The stored userId has no place in the record, and the time of 10:00 is dropped from the
    // date.
    EXPECT_EQ(Holiday::fromFirestore(doc({{"date", ts(day)}, {"name", "Poya"}, {"userId", "u1"}}, "h")),
              (Holiday{"h", utcMidnight(2025, 3, 5), "Poya"}));
    // A missing name becomes an empty string here, whereas terms and calendars get an "Unnamed"
    // text.
    EXPECT_EQ(Holiday::fromFirestore(doc({{"date", ts(day)}}, "h")).name, "");

    // Start and end may fall on the same day, which gives a period of one day.
    EXPECT_EQ(VacationPeriod::fromFirestore(doc({{"startDate", ts(day)},
                                                 {"endDate", ts(day)},
                                                 {"name", "V"},
                                                 {"timetableId", "t"},
                                                 {"timetableName", "T"},
                                                 {"userId", "u"}},
                                                "v")),
              (VacationPeriod{"v", utcMidnight(2025, 3, 5), utcMidnight(2025, 3, 5), "V", "t", "T"}));

    EXPECT_EQ(SchoolEvent::fromFirestore(doc({{"eventName", "Sports"},
                                              {"eventDate", ts(day)},
                                              {"eventType", "Sport"},
                                              {"canTeach", true},
                                              {"description", "meet"}},
                                             "e")),
              (SchoolEvent{"e", "Sports", utcMidnight(2025, 3, 5), "Sport", true, "meet"}));
    // A missing description stays absent instead of becoming an empty string, and teaching is off
    // unless the document turns it on.
    EXPECT_EQ(SchoolEvent::fromFirestore(doc({{"eventDate", ts(day)}}, "e")),
              (SchoolEvent{"e", "", utcMidnight(2025, 3, 5), "Other", false, std::nullopt}));
}
