#include "timetable/daily_reminders.h"
#include "main/in_query.h"
#include "timetable/home_navigation.h"
#include "timetable/live_clock.h"
#include "timetable/today_periods.h"
#include "timetable/todays_schedule.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

cloud::DocumentSnapshot doc(const QString &id, const cloud::ValueMap &data)
{
    cloud::DocumentSnapshot d;
    d.id = id;
    d.path = QStringLiteral("conversations/") + id;
    d.exists = true;
    d.data = data;
    return d;
}

TEST(UnreadBadge, TextBySum)
{
    EXPECT_EQ(unreadBadgeText(0), std::nullopt);
    EXPECT_EQ(unreadBadgeText(7), QStringLiteral("7"));
    EXPECT_EQ(unreadBadgeText(99), QStringLiteral("99"));
    EXPECT_EQ(unreadBadgeText(100), QStringLiteral("99+"));
}

TEST(UnreadBadge, SumsTheTeachersCounters)
{
    cloud::ValueMap a, b, c;
    a.insert(QStringLiteral("unreadCount_me"), qint64(4));
    a.insert(QStringLiteral("unreadCount_other"), qint64(50));
    b.insert(QStringLiteral("unreadCount_me"), qint64(3));
    c.insert(QStringLiteral("unreadCount_other"), qint64(9));  // no counter of hers: adds 0
    EXPECT_EQ(unreadTotal({doc("a", a), doc("b", b), doc("c", c)}, QStringLiteral("me")), 7);
    cloud::ValueMap bad;
    bad.insert(QStringLiteral("unreadCount_me"), 2.5);
    EXPECT_THROW(unreadTotal({doc("a", a), doc("bad", bad)}, QStringLiteral("me")), std::invalid_argument);
}

TEST(Navigation, MenuAndBarInOrder)
{
    QStringList values;
    for (const auto &e : homeMenuEntries())
        values << e.value;
    EXPECT_EQ(values, (QStringList{"full_timetable",
                                   "teaching_summary",
                                   "term_plans",
                                   "my_schedules",
                                   "leave_report",
                                   "year_calendar",
                                   "working_days_list",
                                   "all_lessons",
                                   "future_lessons",
                                   "my_lesson_plans",
                                   "custom_activities",
                                   "daily_report",
                                   "covering_lessons",
                                   "student_assessment",
                                   "appointments_responsibilities",
                                   "notifications_page",
                                   "teachers_community",
                                   "resource_bank",
                                   "performance_analytics",
                                   "marketplace",
                                   "getting_started_guide",
                                   "settings",
                                   "about_app",
                                   "sign_out"}));
    QStringList dividers;
    for (const auto &e : homeMenuEntries())
        if (e.dividerBefore)
            dividers << e.value;
    EXPECT_EQ(dividers, (QStringList{"marketplace", "getting_started_guide"}));
    QStringList labels;
    for (const auto &item : toolBarItems())
        labels << item.label;
    EXPECT_EQ(labels, (QStringList{"කාලසටහන", "දින දර්ශකය", "AI සහායකයා", "කාර්ය සාධන විශ්ලේෂණ", "මගේ බාගැනීම්", "වෙලඳපොළ"}));
}

TEST(Reminders, TipOfTheDay)
{
    for (int day : {5, 10, 15, 20, 25, 30})
        EXPECT_EQ(tipOfDay(day), QStringLiteral("හොඳ ගුරුවරයෙකු ශිෂ්යයාගේ ජීවිතය වෙනස් කළ හැකිය. ✨")) << day;
    for (int day : {1, 6, 11, 31})
        EXPECT_TRUE(tipOfDay(day).startsWith(QStringLiteral("සෑම දිනකම"))) << day;
    EXPECT_TRUE(tipOfDay(4).endsWith(QStringLiteral("🎯")));
}

TEST(Reminders, GreetingByHourAndName)
{
    UserProfile p;
    p.fullName = QStringLiteral("Nimali Perera");
    p.userName = QStringLiteral("nimali");
    const struct {
        int hour;
        const char *greeting;
        const char *emoji;
    } cases[] = {
        {0, "සුභ උදෑසනක් Nimali!", "🌅"},      {11, "සුභ උදෑසනක් Nimali!", "🌅"},  {12, "සුභ දහවලක් Nimali!", "☀️"},
        {16, "සුභ දහවලක් Nimali!", "☀️"}, {17, "සුභ සන්ධ්යාවක් Nimali!", "🌙"}, {23, "සුභ සන්ධ්යාවක් Nimali!", "🌙"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dayGreeting(p, c.hour), QString::fromUtf8(c.greeting)) << c.hour;
        EXPECT_EQ(dayGreetingEmoji(c.hour), QString::fromUtf8(c.emoji)) << c.hour;
    }
    p.fullName.reset();
    EXPECT_EQ(dayGreeting(p, 9), QStringLiteral("සුභ උදෑසනක් nimali!"));
    EXPECT_EQ(dayGreeting(std::nullopt, 9), QStringLiteral("සුභ උදෑසනක් ගුරුතුමා!"));
}

TEST(TodaysSchedule, ChunksOfThirty)
{
    QStringList ids;
    for (int i = 0; i < 61; ++i)
        ids << QString::number(i);
    const auto chunks = idChunks(ids);
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].size(), 30);
    EXPECT_EQ(chunks[1].size(), 30);
    EXPECT_EQ(chunks[2], QStringList{"60"});
    EXPECT_TRUE(idChunks({}).isEmpty());
}

TEST(TodaysSchedule, LogStatusesKeepOnlyEntriesWithAStatus)
{
    cloud::ValueMap done, noStatus, periods, data;
    done.insert(QStringLiteral("status"), QStringLiteral("completed"));
    noStatus.insert(QStringLiteral("notes"), QStringLiteral("x"));
    periods.insert(QStringLiteral("1"), done);
    periods.insert(QStringLiteral("2"), noStatus);
    periods.insert(QStringLiteral("3"), QStringLiteral("not a map"));
    data.insert(QStringLiteral("periods"), periods);
    EXPECT_EQ(logStatusesOf(doc("2025-03-10", data)), (LogStatuses{{"1", "completed"}}));
    cloud::DocumentSnapshot missing;
    EXPECT_TRUE(logStatusesOf(missing).isEmpty());
}

TEST(TodayPeriods, CardsFromTheState)
{
    Timetable t;
    t.periodsPerDay = 5;
    t.breakPeriods = {"3"};
    TodaysSchedule schedule;
    Lesson lesson;
    lesson.id = "L1";
    lesson.title = "Fractions";
    lesson.description = "Halves and quarters";
    schedule.insert(1, ScheduledPeriodInfo{DisplayLesson{lesson, "2"}, "plan-1", "s1"});
    schedule.insert(3, ScheduledPeriodInfo{DisplayLesson{lesson, "3"}, "plan-1", "s1"});
    TimetableEntry maths{"e1", "Monday", "1", "Mathematics", "7-A", std::nullopt, "T1"};
    TimetableEntry art{"e2", "Monday", "4", "Art", "", QStringLiteral("Drawing"), "T1"};
    TodaysEntries entries{{"1", maths}, {"3", art}, {"4", art}};
    SlotTimeMap times{{"1", "7:50 AM - 8:30 AM"}};
    LogStatuses statuses{{"1", "completed"}, {"4", "incomplete"}, {"5", "skipped"}};
    RunningSlot running{3, 0.25, 5, 15};
    TodayState state{&t, &schedule, &entries, &times, &statuses, &running};

    const PeriodCardModel lessonCard = periodCardModel(state, 1);
    EXPECT_EQ(lessonCard.title, "Fractions");
    EXPECT_EQ(lessonCard.description, QStringLiteral("Halves and quarters"));
    EXPECT_EQ(lessonCard.subjectChip, QStringLiteral("Mathematics"));
    EXPECT_EQ(lessonCard.gradeChip, QStringLiteral("7-A"));
    EXPECT_EQ(lessonCard.mark, LogMark::Completed);
    EXPECT_EQ(lessonCard.termPlanId, QStringLiteral("plan-1"));
    EXPECT_EQ(lessonCard.timeText, "7:50 AM - 8:30 AM");

    const PeriodCardModel empty = periodCardModel(state, 2);
    EXPECT_EQ(empty.title, "No Class Scheduled");
    EXPECT_EQ(empty.timeText, "Time not set");

    const PeriodCardModel breakCard = periodCardModel(state, 3);  // lesson and entry both ignored
    EXPECT_TRUE(breakCard.isBreak);
    EXPECT_EQ(breakCard.title, QStringLiteral("විවේකකාලය"));
    EXPECT_FALSE(breakCard.subjectChip);
    EXPECT_FALSE(breakCard.description);
    EXPECT_TRUE(breakCard.running);
    EXPECT_EQ(breakCard.runningLabel, QStringLiteral("විනාඩි 5 ගතවී 15 ඉතිරි ව ඇත"));

    const PeriodCardModel entryOnly = periodCardModel(state, 4);
    EXPECT_EQ(entryOnly.title, "Art");
    EXPECT_EQ(entryOnly.description, QStringLiteral("Drawing"));
    EXPECT_FALSE(entryOnly.gradeChip);
    EXPECT_EQ(entryOnly.mark, LogMark::Incomplete);
    EXPECT_EQ(entryOnly.shownNumber, 3);
    EXPECT_EQ(periodCardModel(state, 5).mark, LogMark::None);
    EXPECT_EQ(periodCardModel(state, 5).shownNumber, 4);
}

TEST(LiveClock, Format)
{
    EXPECT_EQ(LiveClock::formatDateTime(QDateTime(QDate(2025, 3, 9), QTime(7, 5, 9))),
              QStringLiteral("Sunday, March 9, 2025  |  07:05:09 AM"));
    EXPECT_EQ(LiveClock::formatDateTime(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 0))),
              QStringLiteral("Wednesday, December 31, 2025  |  11:59:00 PM"));
}

}  // namespace
}  // namespace korvane
