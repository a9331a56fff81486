#include "timetable/period_entry.h"

#include <gtest/gtest.h>

using namespace korvane;
using veyra::Value;
using veyra::ValueMap;

TEST(PeriodEntry, SubjectValidation)
{
    const QStringList subjects = subjectList({"English", "Mathematics", "Art", "Arts", "Drama & Theatre"});
    const QString pattern = QStringLiteral("විෂයය ඉංග්රීසියෙන් පමණක් ඇතුළත් කළ යුතු අතර කැපිටල් අකුරින් ආරම්භ විය යුතුය.");
    const QString noMatch = QStringLiteral("විෂය නම නොගැලපේ. කරුණාකර නැවත ඇතුළත් කරන්න.");
    auto suggest = [](const char *name) { return QStringLiteral("ඔබ යොදන්නට උත්සහ කරන්නේ මේ විෂය : ") + name + "?"; };
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"", QStringLiteral("කරුණාකර විෂයයක් ඇතුළත් කරන්න")},
        {"   ", QStringLiteral("කරුණාකර විෂයයක් ඇතුළත් කරන්න")},
        {"english", pattern},
        {"Engl_ish", pattern},
        {"ENGLISH", suggest("English")},
        {"English", std::nullopt},
        {"  English ", std::nullopt},
        {"Drama & Theatre", std::nullopt},
        {"Mathematic", suggest("Mathematics")},
        {"Artz", suggest("Art")},
        {"Physics", noMatch},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(validateSubject(QString::fromUtf8(input), subjects), expected) << input;
    // Before the list has loaded nothing is accepted.
    EXPECT_EQ(validateSubject("English", {}), noMatch);
}

TEST(PeriodEntry, GradeForms)
{
    for (const char *ok :
         {"1",          "02",        "13",   "G3",   "G03",  "Grade 04", "Grade4", "Prarmba",      "Prarmba -A",
          "PrarmbaB",   "Prarmba-A", "5 -A", "6 -B", "13-A", "7C",       "10-A",   "Pracheena 01", "Pracheena\t03",
          "Privert **", " 6 -B "})
        EXPECT_EQ(validateGrade(QString::fromUtf8(ok)), std::nullopt) << ok;
    for (const char *bad :
         {"A1", "12.A", "1_c", "1.1", "14", "0", "Prarmba -a", "Grade  4", "Pracheena 04", "Privert", "5 - A"})
        EXPECT_NE(validateGrade(QString::fromUtf8(bad)), std::nullopt) << bad;
    EXPECT_EQ(validateGrade(""), QStringLiteral("කරුණාකර ශ්රේණිය සහ පන්තිය ඇතුළත් කරන්න."));
}

TEST(PeriodEntry, EditDistance)
{
    EXPECT_EQ(levenshtein("", "abc"), 3);
    EXPECT_EQ(levenshtein("abc", ""), 3);
    EXPECT_EQ(levenshtein("kitten", "sitting"), 3);
    EXPECT_EQ(levenshtein("mathematic", "mathematics"), 1);
}

TEST(PeriodEntry, SubjectListSortedByCharacterCodeWithFallback)
{
    EXPECT_EQ(subjectList({"art", "Zoology", "Art", "Zoology", ""}), (QStringList{"Art", "Zoology", "art"}));
    EXPECT_EQ(subjectList({}).size(), 26);
    EXPECT_EQ(subjectList({}).first(), "Art");
    EXPECT_EQ(subjectList({}).last(), "Technology");
}

TEST(PeriodEntry, SlotChoicesCountSelectableSlots)
{
    Timetable t;
    t.periodsPerDay = 4;
    t.assemblyPeriods = {"1"};
    t.attendancePeriods = {"2"};
    t.breakPeriods = {"3"};
    EXPECT_EQ(slotChoices(t), (QList<SlotChoice>{
                                  {"1", QStringLiteral("කාලච්ඡේදය 1 (ස්ථානය 1)"), true},
                                  {"2", QStringLiteral("කාලච්ඡේදය 2 (ස්ථානය 2)"), true},
                                  {"3", QStringLiteral("විවේක කාලය (ස්ථානය 3)"), false},
                                  {"4", QStringLiteral("කාලච්ඡේදය 3 (ස්ථානය 4)"), true},
                              }));
}

TEST(PeriodEntry, DocumentHoldsExactlySixTexts)
{
    Timetable t;
    t.id = QStringLiteral("abc123");
    t.name = QStringLiteral("Main");
    const ValueMap expected{{"day", "Monday"}, {"periodNumber", "3"},     {"subject", "English"},
                            {"grade", "10-A"}, {"timetableId", "abc123"}, {"timetableName", "Main"}};
    EXPECT_EQ(Value(periodDocument(t, "Monday", "3", " English ", " 10 a ")), Value(expected));
    EXPECT_EQ(periodDocument(t, "Monday", "3", "Art", "Prarmba-A")["grade"], Value("Prarmba-A"));
    EXPECT_EQ(periodDocument(t, "Monday", "3", "Art", "Grade 4")["grade"], Value("04"));
}
