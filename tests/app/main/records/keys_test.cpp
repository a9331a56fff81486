/*
 * Pins the text form of the keys that join record parts, and the conversion of local date-times to
 * day keys and UTC dates. Lesson part keys are also taken apart again.
 */
#include "main/records/keys.h"

#include "record_fixture.h"

using namespace korvane;
using namespace korvane::test;

TEST(Keys, LessonPartKeysSplitAtTheLastDash)
{
    EXPECT_EQ(lessonPartKey("a-b", 2), "a-b-2");
    // Lesson ids may hold dashes themselves, so 1700000000000-3-1 gives id 1700000000000-3 and
    // part 1. Without a dash the whole text is the id.
    const std::pair<QString, LessonPart> rows[] = {
        {"a-b-2", {"a-b", "2"}},
        {"1700000000000-3-1", {"1700000000000-3", "1"}},
        {"1700000000000_4-2", {"1700000000000_4", "2"}},
        {"plain", {"plain", ""}},
        {"ends-", {"ends", ""}},
    };
    for (const auto &[key, parts] : rows)
        EXPECT_EQ(splitLessonPartKey(key), parts) << key.toStdString();
    EXPECT_EQ(splitLessonPartKey(lessonPartKey("x-y-z", "10")), (LessonPart{"x-y-z", "10"}));
}

TEST(Keys, SlotCellSubjectGradeAndDayKeys)
{
    EXPECT_EQ(slotKey("Monday", "3"), "Monday-3");
    EXPECT_EQ(timetableCellId("tt-1", "Monday", "3"), "tt-1-Monday-3");
    EXPECT_EQ(subjectGradeKey("Science", "06-A"), "Science|06-A");
    EXPECT_EQ(dayKey(QDate(2025, 3, 5)), "2025-03-05");
    for (const char *zone : kZones) {
        SCOPED_TRACE(zone);
        ZoneGuard guard(zone);
        // The local calendar day has to survive: 23:59 in Honolulu is already 09:59 UTC on the
        // 6th, yet the result stays the 5th.
        EXPECT_EQ(dayKey(local(2025, 3, 5, 23, 59)), "2025-03-05");
        EXPECT_EQ(utcDate(local(2025, 3, 5, 23, 59)), utcMidnight(2025, 3, 5));
        EXPECT_EQ(utcDate(local(2025, 3, 5, 0, 0)), utcMidnight(2025, 3, 5));
    }
}
