// The daily report preview of the year calendar's day sheet: its timetable,
// the day's lines in English, and its messages.

#include "report_screens_fixture.h"
#include "reports/daily_report_preview.h"

namespace korvane::test {
namespace {

const QDate kFriday(2025, 3, 14);

class Preview : public ReportScreens {
protected:
    // Returns only after loading has ended, so tests can read lines and message at once. The
    // preview is placed in an opened screen, which serves as its host.
    DailyReportPreview *make(QDate day, std::optional<QString> timetableId)
    {
        auto *host = open(new toolkit::Screen);
        auto *preview = new DailyReportPreview(day, std::move(timetableId));
        host->setBody(preview);
        EXPECT_TRUE(waitFor([&] { return !preview->loading(); }));
        return preview;
    }
    void seedTimetable(const QString &id, bool isDefault, const QString &name)
    {
        ValueMap doc{{u"name"_s, name},
                     {u"periodsPerDay"_s, 5},
                     {u"schoolDays"_s, ValueList{u"Friday"_s}},
                     {u"breakPeriods"_s, ValueList{u"4"_s}}};
        // The key is written only when true, so an ordinary timetable lacks it instead of holding
        // false.
        if (isDefault)
            doc.insert(u"isDefault"_s, true);
        seedUser(u"timetables/"_s + id, doc);
    }
    // Joins title and subtitle with " / ", and leaves the separator out when there is no subtitle,
    // as for the break.
    static QStringList lines(DailyReportPreview *p)
    {
        QStringList out;
        for (const PreviewLine &l : p->lines())
            out.append(l.title + (l.subtitle.isEmpty() ? QString() : u" / "_s + l.subtitle));
        return out;
    }
};

TEST_F(Preview, TheDaysLines)
{
    seedTimetable(u"T1"_s, false, u"Handed"_s);
    seedUser(u"timetable_entries/T1-Friday-1"_s, {{u"timetableId"_s, u"T1"_s}, {u"day"_s, u"Friday"_s},
                                                  {u"periodNumber"_s, u"1"_s}, {u"subject"_s, u"Science"_s},
                                                  {u"grade"_s, u"9-B"_s}});
    // An entry of the same timetable on another weekday; Art must not turn up in Friday's lines.
    seedUser(u"timetable_entries/T1-Monday-2"_s, {{u"timetableId"_s, u"T1"_s}, {u"day"_s, u"Monday"_s},
                                                  {u"periodNumber"_s, u"2"_s}, {u"subject"_s, u"Art"_s},
                                                  {u"grade"_s, u"6"_s}});
    seed(u"lessons/L7"_s, {{u"title"_s, u"Fractions"_s}});
    // The keys join lesson id and part number: "L7-2" is part 2 of L7, hence "Fractions (Part 2)"
    // in period 2.
    seedUser(u"user_schedule/S1"_s,
             {{u"userTimetableId"_s, u"T1"_s},
              {u"termPlanId"_s, u"P1"_s},
              {u"scheduled_lessons"_s,
               ValueMap{{u"L7-2"_s, ValueMap{{u"date"_s, localDay(2025, 3, 14)}, {u"period"_s, 2}}},
                        {u"L7-3"_s, ValueMap{{u"date"_s, localDay(2025, 3, 14)}, {u"period"_s, 3}}}}}});
    // One character over the limit: the line keeps the first 30 and adds "...", so the final "k"
    // is lost.
    const QString thirtyOne = u"Worked through all exercises ok"_s;
    ASSERT_EQ(thirtyOne.size(), 31);
    // Period 3 has both a lesson and notes, and the notes win. Period 4 is logged but remains a
    // break. Period 5 has a status alone and reads "Logged".
    seedUser(u"daily_logs/2025-03-14"_s,
             {{u"periods"_s, ValueMap{{u"3"_s, ValueMap{{u"notes"_s, thirtyOne}}},
                                      {u"4"_s, ValueMap{{u"status"_s, u"completed"_s}}},
                                      {u"5"_s, ValueMap{{u"status"_s, u"completed"_s}}}}}});
    DailyReportPreview *p = make(kFriday, u"T1"_s);
    EXPECT_EQ(lines(p), (QStringList{u"Period 1 / Science - Grade 9-B"_s, u"Period 2 / Fractions (Part 2)"_s,
                                     u"Period 3 / Worked through all exercises o..."_s, u"Period 4 - Break"_s,
                                     u"Period 5 / Logged"_s}));
    EXPECT_EQ(p->lines()[0].mark, PreviewMark::Class);
}

TEST_F(Preview, ItsTimetableAndMessages)
{
    // Nothing handed in and none marked isDefault.
    seedTimetable(u"T1"_s, false, u"Plain"_s);
    EXPECT_EQ(make(kFriday, std::nullopt)->message(), u"No timetable configured"_s);
    // An unknown id does not fall back to just any timetable: T1 exists here but is not marked as
    // default.
    EXPECT_EQ(make(kFriday, u"T404"_s)->message(), u"No timetable configured"_s);
    // The first marked isDefault when the handed one is missing.
    seedTimetable(u"T2"_s, true, u"Default"_s);
    // Now T2 carries the mark and takes the place of the missing T404. It has no entries, so
    // period 1 is "Not scheduled".
    DailyReportPreview *fallback = make(kFriday, u"T404"_s);
    ASSERT_TRUE(fallback->day().timetable);
    EXPECT_EQ(fallback->day().timetable->name, u"Default"_s);
    EXPECT_EQ(lines(fallback).value(0), u"Period 1 / Not scheduled"_s);
    // A day outside the school days, whatever is logged.
    seedUser(u"daily_logs/2025-03-15"_s, {{u"periods"_s, ValueMap{{u"1"_s, ValueMap{{u"notes"_s, u"x"_s}}}}}});
    // The log stored for this Saturday does not matter: the timetable's school days are checked
    // first and no lines are made.
    DailyReportPreview *saturday = make(kFriday.addDays(1), u"T1"_s);
    EXPECT_EQ(saturday->message(), u"Not a school day"_s);
    EXPECT_TRUE(saturday->lines().isEmpty());
    // A failed read keeps what came before it, and only logs.
    faults->failWhen([this](const QString &p) { return p == userPath(u"user_schedule"_s); });
    DebugLog log;
    DailyReportPreview *failed = make(kFriday, u"T1"_s);
    // The five periods come from the timetable, which was read before the failing schedules. The
    // failure goes to the log and puts nothing in the message bar.
    EXPECT_EQ(lines(failed).size(), 5);
    EXPECT_TRUE(log.hasPrefix(u"Error loading preview data: "_s));
    EXPECT_TRUE(barText().isEmpty());
}

}  // namespace
}  // namespace korvane::test
