// Term order and documents, the year check, the public-term reading, the
// batching of the public-holiday import and the grouping of school events.

#include "calendar/academic_calendar_terms.h"
#include "calendar/holidays_import.h"
#include "calendar/school_events_grouping.h"
#include "test_loop.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;
using test::runTask;

Value ts(const QDateTime &dt) { return Timestamp::fromDateTime(dt).toValue(); }
QDateTime utc(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }
// Without a zone argument QDateTime takes the machine's local time, unlike utc() above. Tests that
// mix the two check which one the code under test goes by.
QDateTime local(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

cloud::DocumentSnapshot doc(const QString &id, const ValueMap &data) { return {id, u"x/"_s + id, true, data}; }

// The dates are the same for each term made here, so a test can tell equal names apart only after
// changing a date itself.
SchoolTerm term(const QString &name)
{
    SchoolTerm t;
    t.termName = name;
    t.startDate = utc(2025, 1, 2);
    t.endDate = utc(2025, 4, 4);
    return t;
}

QStringList names(const QList<SchoolTerm> &terms)
{
    QStringList out;
    for (const SchoolTerm &t : terms)
        out << t.termName;
    return out;
}

// Covers the edges of plain character order: the empty name comes first, '1' sorts before '2'
// whatever the number, and capitals come before small letters.
TEST(AcademicCalendarTerms, SortsByCharacterCodeKeepingEqualNamesInOrder)
{
    QList<SchoolTerm> terms{term(u"Term 2"_s), term(u"term 1"_s), term(u"Term 10"_s), term(u""_s), term(u"Term 2"_s)};
    // Marks the first of the two equal names. It starts at index 0 and must end at index 2, ahead
    // of its twin, which an unstable sort would not ensure.
    terms[0].endDate = utc(2025, 5, 1);
    sortTerms(terms);
    EXPECT_EQ(names(terms), (QStringList{u""_s, u"Term 10"_s, u"Term 2"_s, u"Term 2"_s, u"term 1"_s}));
    EXPECT_EQ(terms[2].endDate, utc(2025, 5, 1)) << "equal names keep their order";
}

// Outer spaces and a leading plus are accepted. Inner spaces, decimals, trailing letters and
// digits outside ASCII give no year, so 2025.0 is not rounded to 2025.
TEST(AcademicCalendarTerms, YearMustBeAWholeNumber)
{
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {u"2025"_s, 2025},           {u" 2025 "_s, 2025},       {u"+2026"_s, 2026},     {u"2025a"_s, std::nullopt},
        {u""_s, std::nullopt},       {u"  "_s, std::nullopt},   {u"-"_s, std::nullopt}, {u"20 25"_s, std::nullopt},
        {u"2025.0"_s, std::nullopt}, {u"٢٠٢٥"_s, std::nullopt},
    };
    for (const auto &[text, year] : cases)
        EXPECT_EQ(parseYear(text), year) << text.toStdString();
}

TEST(AcademicCalendarTerms, TermDocumentHoldsExactlyItsFourKeysAndKeepsBreaks)
{
    SchoolTerm t = term(u"Term 1"_s);
    t.startDate = utc(2025, 3, 5);
    // Breaks keep their time of day, so these use 08:30 and 17:00 and not midnights.
    t.midTermBreaks = {MidTermBreak{local(2025, 2, 10, 8, 30), local(2025, 2, 14, 17)}};
    const ValueMap m = termDocument(t);
    EXPECT_EQ(m.keys(), (QStringList{u"endDate"_s, u"midTermBreaks"_s, u"startDate"_s, u"termName"_s}));
    EXPECT_EQ(Timestamp::fromValue(m[u"startDate"_s]).toMillisecondsSinceEpoch(), utc(2025, 3, 5).toMSecsSinceEpoch());
    const cloud::ValueList breaks = m[u"midTermBreaks"_s].list();
    ASSERT_EQ(breaks.size(), 1);
    const ValueMap b = breaks[0].map();
    EXPECT_EQ(b.keys(), (QStringList{u"end"_s, u"start"_s}));
    EXPECT_EQ(Timestamp::fromValue(b[u"start"_s]).toDateTime(), local(2025, 2, 10, 8, 30));
    // A term without breaks still writes the key, with an empty list, so the four keys are the
    // same for both kinds of term.
    EXPECT_TRUE(termDocument(term(u"T"_s))[u"midTermBreaks"_s].list().isEmpty());
}

// Only the first document is complete. The second lacks its end, the third its name, and the
// fourth holds its start as text and not as a timestamp, which counts as missing.
TEST(AcademicCalendarTerms, PublicTermsSkipDocumentsMissingAField)
{
    const QList<cloud::DocumentSnapshot> docs = {
        doc(u"a"_s, {{u"termName"_s, Value(u"Term 1"_s)},
                     {u"startDate"_s, ts(local(2025, 1, 2))},
                     {u"endDate"_s, ts(local(2025, 4, 4))}}),
        doc(u"b"_s, {{u"termName"_s, Value(u"Term 2"_s)}, {u"startDate"_s, ts(local(2025, 4, 21))}}),
        doc(u"c"_s, {{u"startDate"_s, ts(local(2025, 5, 1))}, {u"endDate"_s, ts(local(2025, 6, 1))}}),
        doc(u"d"_s, {{u"termName"_s, Value(u"Term 3"_s)},
                     {u"startDate"_s, Value(u"2025-09-01"_s)},
                     {u"endDate"_s, ts(local(2025, 12, 5))}}),
    };
    const QList<SchoolTerm> terms = publicTerms(docs);
    ASSERT_EQ(names(terms), QStringList{u"Term 1"_s});
    EXPECT_EQ(terms[0].startDate, local(2025, 1, 2));
    EXPECT_TRUE(terms[0].midTermBreaks.isEmpty());
}

// ---- holiday import ----

cloud::DocumentSnapshot publicHoliday(int n, const QDateTime &date)
{
    // The number goes into both the id and the name, so a test can tell from a committed name
    // which document it came from.
    return doc(u"p%1"_s.arg(n), {{u"name"_s, Value(u"Poya %1"_s.arg(n))}, {u"date"_s, ts(date)}});
}

// Takes the place of the database by keeping the batches it is handed. The function from commit()
// holds a pointer to this object, which must therefore outlive the import.
struct Commits {
    QList<QList<ValueMap>> batches;
    int failAt = -1;  // index of the commit that fails
    CommitHolidays commit()
    {
        return [this](QList<ValueMap> holidays) -> QCoro::Task<> {
            // The number of batches kept so far is the index of the current commit: failAt = 1
            // lets the first through and throws on the second. The default of -1 matches no size,
            // so nothing fails.
            if (batches.size() == failAt)
                throw std::runtime_error("unavailable");
            batches.append(holidays);
            co_return;
        };
    }
    QList<qsizetype> sizes() const
    {
        QList<qsizetype> out;
        for (const auto &b : batches)
            out << b.size();
        return out;
    }
};

// Consecutive local days from 1 January give distinct dates, so none is skipped as a repeat. Up to
// 365 of them stay within 2025.
QList<cloud::DocumentSnapshot> daysOf2025(int count)
{
    QList<cloud::DocumentSnapshot> docs;
    for (int i = 0; i < count; ++i)
        docs << publicHoliday(i, local(2025, 1, 1).addDays(i));
    return docs;
}

// 250 new days make two full batches and a rest of 50. The second part checks the boundary where
// no rest remains.
TEST(HolidayImport, CommitsEveryHundredAdditionsAndTheRestAtTheEnd)
{
    Commits commits;
    const auto docs = daysOf2025(250);
    const HolidayImportCount count = runTask(importHolidays(docs, {}, u"u1"_s, 2025, commits.commit()));
    EXPECT_EQ(count, (HolidayImportCount{250, 0}));
    EXPECT_EQ(commits.sizes(), (QList<qsizetype>{100, 100, 50}));
    const ValueMap first = commits.batches[0][0];
    EXPECT_EQ(first.keys(), (QStringList{u"date"_s, u"name"_s, u"userId"_s, u"year"_s}));
    EXPECT_EQ(first[u"date"_s], docs[0].data[u"date"_s]) << "the public timestamp is copied unchanged";
    EXPECT_EQ(first[u"userId"_s], Value(u"u1"_s));
    EXPECT_EQ(first[u"year"_s], Value(2025));
    EXPECT_EQ(holidayImportMessage(count), u"සාර්ථකවනව නිවාඩු  250 ලබාගන්නා ලදි. 0 ක් අත්හැර දමන ලදි."_s);

    // Skips after the 200th addition leave no empty final commit.
    Commits exact;
    auto withSkips = daysOf2025(200);
    // The incomplete document comes after exactly 200 additions. It is skipped, and the batch left
    // empty must not be committed, so two sizes are expected and not a third of 0.
    withSkips << doc(u"bad"_s, {{u"name"_s, Value(u"No date"_s)}});
    runTask(importHolidays(withSkips, {}, u"u1"_s, 2025, exact.commit()));
    EXPECT_EQ(exact.sizes(), (QList<qsizetype>{100, 100}));
}

// Of five documents only the second is added. The first falls on a day already held, the third
// repeats the second's date, and the last two each lack a field, which gives a count of 1 added
// and 4 skipped.
TEST(HolidayImport, SkipsKnownDatesRepeatedDatesAndIncompleteDocuments)
{
    Commits commits;
    const QList<cloud::DocumentSnapshot> docs = {
        publicHoliday(1, local(2025, 1, 13, 9)),  // already held (another time of that day)
        publicHoliday(2, local(2025, 2, 4)),
        publicHoliday(3, local(2025, 2, 4, 18)),            // same date as the one before
        doc(u"n"_s, {{u"date"_s, ts(local(2025, 3, 1))}}),  // no name
        doc(u"d"_s, {{u"name"_s, Value(u"x"_s)}}),          // no date
    };
    // The second document holds its date as text and gives no day. If it did count, 4 February
    // would be known and "Poya 2" would be skipped as well.
    const QSet<qint64> existing = holidayDays({doc(u"own"_s, {{u"date"_s, ts(local(2025, 1, 13, 23, 30))}}),
                                               doc(u"bad"_s, {{u"date"_s, Value(u"2025-02-04"_s)}})});
    const HolidayImportCount count = runTask(importHolidays(docs, existing, u"u1"_s, 2025, commits.commit()));
    EXPECT_EQ(count, (HolidayImportCount{1, 4}));
    ASSERT_EQ(commits.sizes(), QList<qsizetype>{1});
    EXPECT_EQ(commits.batches[0][0][u"name"_s], Value(u"Poya 2"_s));

    Commits again;
    // The same three days are passed as new and as already held, so nothing is committed and the
    // message takes its other wording.
    const HolidayImportCount none =
        runTask(importHolidays(daysOf2025(3), holidayDays(daysOf2025(3)), u"u1"_s, 2025, again.commit()));
    EXPECT_EQ(none, (HolidayImportCount{0, 3}));
    EXPECT_TRUE(again.batches.isEmpty());
    EXPECT_EQ(holidayImportMessage(none), u"නව නිවාඩු කිසිවක් ලබාගන්නා නොලැබුණි. 3 ක් අත්හැර දමන ලදි."_s);
}

// The first hundred stay committed when the second commit throws. The error reaches the caller and
// the remaining additions are not tried, so one size is recorded.
TEST(HolidayImport, AFailedCommitEndsTheImportAfterTheBatchesBefore)
{
    Commits commits;
    commits.failAt = 1;
    EXPECT_THROW(runTask(importHolidays(daysOf2025(250), {}, u"u1"_s, 2025, commits.commit())), std::runtime_error);
    EXPECT_EQ(commits.sizes(), QList<qsizetype>{100});
}

TEST(HolidayImport, DayKeysAreLocalCalendarDates)
{
    // Colombo is 5:30 ahead of UTC: 00:10 local on 12 May is still 11 May in UTC.
    const QSet<qint64> days = holidayDays({doc(u"a"_s, {{u"date"_s, ts(local(2025, 5, 12, 0, 10))}})});
    // A day's key is the UTC midnight of its local date, in milliseconds. This makes two times on
    // one local day equal, and keeps 00:10 on 12 May from falling under 11 May.
    EXPECT_EQ(days, QSet<qint64>{utc(2025, 5, 12).toMSecsSinceEpoch()});
}

// ---- school events ----

SchoolEvent event(const QString &name, int month, int day, const QString &type = kOtherEventType)
{
    SchoolEvent e;
    e.eventName = name;
    // Event dates are UTC midnights, so the month expected below is the UTC month of the date.
    e.eventDate = utc(2026, month, day);
    e.eventType = type;
    return e;
}

// One event in January and three in March give two groups, with no empty one for February. Events
// keep their order within a group, so the last in March is "d".
TEST(SchoolEventsGrouping, GroupsByMonthInOrderOfFirstEvent)
{
    const auto groups =
        groupEventsByMonth({event(u"a"_s, 1, 5), event(u"b"_s, 3, 1), event(u"c"_s, 3, 10), event(u"d"_s, 3, 28)});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].month, 1);
    EXPECT_EQ(groups[0].events.size(), 1);
    EXPECT_EQ(groups[1].month, 3);
    EXPECT_EQ(groups[1].events.size(), 3);
    EXPECT_EQ(groups[1].events[2].eventName, u"d"_s);
    EXPECT_TRUE(groupEventsByMonth({}).isEmpty());
}

TEST(SchoolEventsGrouping, IconsByType)
{
    EXPECT_EQ(schoolEventTypes().size(), 8);
    EXPECT_EQ(schoolEventTypes().last(), kOtherEventType);
    EXPECT_EQ(eventIcon(u"විවිධ ප්රසංගය"_s), EventIcon::Concert);
    EXPECT_EQ(eventIcon(u"වාර්ෂික චාරිකාව"_s), EventIcon::Trip);
    EXPECT_EQ(eventIcon(u"ක්රීඩා දිනය"_s), EventIcon::Sports);
    // Types without a picture of their own share the general icon. The last check passes a text in
    // another language, which falls back to it too.
    EXPECT_EQ(eventIcon(u"වෙනත්"_s), EventIcon::Event);
    EXPECT_EQ(eventIcon(u"විශේෂ වැඩසටහන් දින"_s), EventIcon::Event);
    EXPECT_EQ(eventIcon(u"Other"_s), EventIcon::Event);
}

}  // namespace
}  // namespace korvane
