// The holidays list with the public-holiday import, and the holiday editor, on a local project.

#include "calendar/edit_academic_calendar_page.h"
#include "calendar/calendar_widgets.h"
#include "calendar/add_edit_holiday_page.h"
#include "calendar/manage_holidays_page.h"
#include "editor_fixture.h"
#include "toolkit/fields.h"
#include "toolkit/pickers.h"

#include <QProcess>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueMap;
using test::utcDay;
namespace testing = toolkit::testing;

// The whole tooltip of the import button. byTooltip compares for equality, so this must match the
// page's text character by character, or the tests that click the button wait in vain and fail.
const QString kImport = u"රජයේ නිවාඩු ලබා ගන්න"_s;

// The tests seed public and own holidays in the local project, drive a page as a teacher would,
// and then check twice: the message on the screen and the documents read back from the database.
class HolidaysTest : public test::EditorFixture {
protected:
    // The teacher's own collection, without a closing slash, so a single document is this plus
    // "/id". The public path below ends in a slash and takes the id directly.
    QString holidays() const { return userPath(u"holidays"_s); }
    QString publicHolidays(int year) const { return u"public_holidays/LK/years/%1/holidays/"_s.arg(year); }

    // Runs one whole import and returns when it is over. It waits for a message and for
    // importing() to turn false, so a caller can read the message and the stored documents
    // straight away. The limit of 20 seconds leaves room for the import of 250 documents.
    void runImport(ManageHolidaysPage *page)
    {
        // Every import ends with a message.
        testing::clearMessages();
        // The answer has to be in place before the click, because the click is what brings up the
        // question.
        testing::answerNext(true);
        byTooltip(page, kImport)->click();
        ASSERT_TRUE(test::waitFor([&] { return !testing::currentMessage().isEmpty() && !page->importing(); }, 20000));
    }
    int rows(QWidget *page) { return int(page->findChildren<ListRow *>(u"holidayRow"_s).size()); }
};

// A first import must copy everything, and a second one nothing. In between, a dismissed question
// must count as a refusal.
TEST_F(HolidaysTest, ImportsTwoHundredFiftyNewHolidaysOnceAndThenNone)
{
    QList<cloud::wire::Write> writes;
    // Noon keeps the local and the UTC date the same in Colombo: 12:00 there is 06:30 UTC. The
    // days run from 1 January (i = 0) to 7 September (i = 249), so all 250 dates differ and lie in
    // 2025, and none is skipped as a duplicate.
    const QDateTime firstDay(QDate(2025, 1, 1), QTime(12, 0));
    for (int i = 0; i < 250; ++i) {
        writes.append({cloud::wire::Write::Kind::Set,
                       publicHolidays(2025) + u"h%1"_s.arg(i),
                       {{u"name"_s, Value(u"Holiday %1"_s.arg(i))}, {u"date"_s, test::ts(firstDay.addDays(i))}}});
    }
    seed(writes);

    auto *page = open(new ManageHolidaysPage(2025));
    EXPECT_EQ(page->title(), u"නව නිවාඩු කළමනාකරණය 2025 සඳහා"_s);
    ASSERT_TRUE(test::waitFor([&] { return showsText(page, u"No custom holidays added for this year."_s); }));

    testing::dismissNext();
    byTooltip(page, kImport)->click();
    // Nothing is expected to happen, so there is no condition to wait for. The event loop runs for
    // a moment instead, to give an import that started despite the dismissal the time to show
    // itself.
    test::spin(100);
    EXPECT_FALSE(page->importing());
    EXPECT_TRUE(docsOf(holidays()).isEmpty());

    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"සාර්ථකවනව නිවාඩු  250 ලබාගන්නා ලදි. 0 ක් අත්හැර දමන ලදි."_s);
    const auto own = docsOf(holidays());
    ASSERT_EQ(own.size(), 250);
    for (const auto &doc : own) {
        // Comparing the full list of keys catches an extra field as well as a missing one. The
        // names stand in alphabetical order, as keys() is expected to give them.
        ASSERT_EQ(doc.data.keys(), (QStringList{u"date"_s, u"name"_s, u"userId"_s, u"year"_s}));
        EXPECT_EQ(doc.data[u"userId"_s], Value(uid));
        EXPECT_EQ(doc.data[u"year"_s], Value(2025));
    }
    // The rows arrive through the page's live query after the writes, hence the wait; the page is
    // not opened again.
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 250; })) << "the live list shows the import";

    // Now each of the 250 dates is held by one of the teacher's own holidays, so the message
    // counts 250 skipped and the collection keeps its size.
    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"නව නිවාඩු කිසිවක් ලබාගන්නා නොලැබුණි. 250 ක් අත්හැර දමන ලදි."_s);
    EXPECT_EQ(docsOf(holidays()).size(), 250);
}

// Duplicates are judged by date, not by name. "a" is skipped because the teacher's own "School day
// off" is on 13 January, "b" is taken for 14 January, and "c" is skipped because "b" already holds
// that date: 1 imported, 2 skipped.
TEST_F(HolidaysTest, ImportSkipsADateHeldTwiceAndOneTheTeacherHas)
{
    seed(publicHolidays(2025) + u"a"_s, {{u"name"_s, Value(u"Duruthu Poya"_s)}, {u"date"_s, utcDay(2025, 1, 13)}});
    seed(publicHolidays(2025) + u"b"_s, {{u"name"_s, Value(u"Tamil Thai Pongal"_s)}, {u"date"_s, utcDay(2025, 1, 14)}});
    seed(publicHolidays(2025) + u"c"_s, {{u"name"_s, Value(u"Same day"_s)}, {u"date"_s, utcDay(2025, 1, 14)}});
    seed(holidays() + u"/mine"_s, {{u"name"_s, Value(u"School day off"_s)}, {u"date"_s, utcDay(2025, 1, 13)}});

    auto *page = open(new ManageHolidaysPage(2025));
    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"සාර්ථකවනව නිවාඩු  1 ලබාගන්නා ලදි. 2 ක් අත්හැර දමන ලදි."_s);
    QStringList names;
    for (const auto &doc : docsOf(holidays()))
        names << doc.data[u"name"_s].toString();
    // Sorted so that the check does not depend on the order in which the database returns the
    // documents.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"School day off"_s, u"Tamil Thai Pongal"_s}));
}

TEST_F(HolidaysTest, AHolidayAtLocalMidnightOfFirstJanuaryLiesBeforeTheYearAndDoesNotBlockTheImport)
{
    // Colombo is ahead of UTC: its midnight of 1 January is still 31 December in UTC.
    const Value newYear = test::ts(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    // At UTC+5:30 this instant is 18:30 UTC on 31 December 2024. The own holiday is therefore
    // outside the list for 2025 and does not count as a duplicate, while the public one is found
    // by the year in its path. The import adds it, which leaves two documents.
    seed(publicHolidays(2025) + u"a"_s, {{u"name"_s, Value(u"New year"_s)}, {u"date"_s, newYear}});
    seed(holidays() + u"/mine"_s, {{u"name"_s, Value(u"New year"_s)}, {u"date"_s, newYear}});
    auto *page = open(new ManageHolidaysPage(2025));
    ASSERT_TRUE(test::waitFor([&] { return showsText(page, u"No custom holidays added for this year."_s); }));
    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"සාර්ථකවනව නිවාඩු  1 ලබාගන්නා ලදි. 0 ක් අත්හැර දමන ලදි."_s);
    EXPECT_EQ(docsOf(holidays()).size(), 2);
}

TEST_F(HolidaysTest, TheLocalProjectFixtureGivesPublicHolidaysAndTermsToImport)
{
    // The admin tool runs as a process of its own on the same project folder, so what it loads is
    // there for the app's clients to read. Its error output is put into the failure text.
    QProcess admin;
    admin.start(QStringLiteral(KORVANE_ADMIN_TOOL),
                {u"--project"_s, dir.path(), u"load"_s, QStringLiteral(KORVANE_PUBLIC_CALENDAR_FIXTURE)});
    ASSERT_TRUE(admin.waitForFinished(20000));
    ASSERT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();

    auto *page = open(new ManageHolidaysPage(2026));
    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"සාර්ථකවනව නිවාඩු  25 ලබාගන්නා ලදි. 1 ක් අත්හැර දමන ලදි."_s)
        << "Vesak and May Day fall on one date";

    auto *editor = open(new EditAcademicCalendarPage(std::nullopt));
    // One editor serves both years. Messages are cleared in each round, and the awaited text
    // contains the year, so the first round's message cannot satisfy the second.
    for (const int year : {2025, 2026}) {
        testing::clearMessages();
        editor->yearField()->setText(QString::number(year));
        testing::answerNext(true);
        byTooltip(editor, u"පොදු වාර ආයාත කරන්න"_s)->click();
        EXPECT_TRUE(waitMessage(u"Imported 3 public terms for %1. Review and Save."_s.arg(year)));
    }
}

// With no documents under the year's path the import still ends with a message, one of its own,
// which is what lets runImport return.
TEST_F(HolidaysTest, AYearWithoutPublicHolidaysWritesNothing)
{
    auto *page = open(new ManageHolidaysPage(2031));
    runImport(page);
    EXPECT_EQ(testing::currentMessage(), u"2031 වර්ෂයට අදාළ රජයේ නිවාඩු නැවත ලබා ගැනීමට නොමැත."_s);
    EXPECT_TRUE(docsOf(holidays()).isEmpty());
}

TEST_F(HolidaysTest, ListIsLiveAndDeletesAfterConfirmation)
{
    seed(holidays() + u"/h1"_s, {{u"name"_s, Value(u"Vesak"_s)}, {u"date"_s, utcDay(2025, 5, 12)}});
    // Midnight UTC of 1 January 2026 is the first instant after 2025. The list must leave it out,
    // so one row is expected and not two.
    seed(holidays() + u"/other"_s, {{u"name"_s, Value(u"Next year"_s)}, {u"date"_s, utcDay(2026, 1, 1)}});
    auto *page = open(new ManageHolidaysPage(2025));
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 1; }));
    EXPECT_TRUE(showsText(page, u"May 12, 2025"_s));

    // Added through the app's client while the page is open, to show that the list follows the
    // database without being reloaded.
    test::runTask(db().collection(holidays()).add({{u"name"_s, Value(u"Poson"_s)}, {u"date"_s, utcDay(2025, 6, 10)}}));
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 2; }));

    // Vesak (12 May) is taken to be the first row, ahead of Poson (10 June). The pointer is used
    // for both clicks, which relies on a refused question leaving the rows as they are.
    auto *vesak = page->findChildren<ListRow *>(u"holidayRow"_s)[0];
    testing::answerNext(false);
    byTooltip(vesak, u"නිවාඩු මකන්න"_s)->click();
    test::spin(100);
    EXPECT_EQ(rows(page), 2);
    testing::answerNext(true);
    byTooltip(vesak, u"නිවාඩු මකන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"Holiday deleted."_s));
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 1; }));
    EXPECT_TRUE(showsText(page, u"Poson"_s));
}

TEST_F(HolidaysTest, EditorWritesMidnightUtcAndKeepsTheYearOfAnImportedHoliday)
{
    // The stored time is 09:15 local on 12 February. Saving moves it to midnight UTC of the same
    // day although the date is not touched, trims the name, and carries userId and year over
    // unchanged.
    seed(holidays() + u"/imp"_s, {{u"name"_s, Value(u"Poya"_s)},
                                  {u"date"_s, test::ts(QDateTime(QDate(2025, 2, 12), QTime(9, 15)))},
                                  {u"userId"_s, Value(uid)},
                                  {u"year"_s, Value(2025)}});
    const Holiday imported = Holiday::fromFirestore(test::runTask(db().doc(holidays() + u"/imp"_s).get()));
    auto *page = open(new AddEditHolidayPage(2025, imported));
    EXPECT_EQ(page->title(), u"නිවාඩු සංස්කරණය කරන්න"_s);
    EXPECT_EQ(page->dateRow()->value(), u"Feb 12, 2025"_s);
    page->nameField()->setText(u"  Navam Poya "_s);
    byText(page, u"නිවාඩු සංස්කරණය කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"සාර්ථකව යාවත්කාලීන කරන ලදි!"_s));
    const auto doc = test::runTask(db().doc(holidays() + u"/imp"_s).get());
    EXPECT_EQ(doc.data, (ValueMap{{u"name"_s, Value(u"Navam Poya"_s)},
                                  {u"date"_s, utcDay(2025, 2, 12)},
                                  {u"userId"_s, Value(uid)},
                                  {u"year"_s, Value(2025)}}));
}

TEST_F(HolidaysTest, EditorRefusesAMissingDateAndBoundsItsPickerToTheYear)
{
    auto *page = open(new AddEditHolidayPage(2025, std::nullopt));
    EXPECT_EQ(page->dateRow()->value(), u"දිනය තෝරන්න"_s);
    page->nameField()->setText(u"   "_s);
    byText(page, u"නව නිවාඩු එක් කරන්න"_s)->click();
    EXPECT_TRUE(waitMessage(u"කරුණාකර නම ඇතුළත් කරන්න සහ දිනය තෝරන්න."_s));
    EXPECT_TRUE(docsOf(holidays()).isEmpty());

    // The flags start as the opposite of what is expected, so the checks below can pass only if
    // the handler has really asked the picker.
    QDate initial;
    bool lastDay = false, nextYear = true;
    testing::handleNext([&](toolkit::Modal *m) {
        auto *picker = qobject_cast<toolkit::DatePicker *>(m);
        initial = picker->selected();
        lastDay = picker->isSelectable(QDate(2025, 12, 31));
        nextYear = picker->isSelectable(QDate(2026, 1, 1));
        picker->select(QDate(2025, 8, 1));
        picker->confirm();
    });
    // With no date chosen yet the picker opens on 1 January of the page's year. The wait that
    // follows also keeps the captured locals alive until the handler has run.
    page->dateRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return page->chosenDate().has_value(); }));
    EXPECT_EQ(initial, QDate(2025, 1, 1));
    EXPECT_TRUE(lastDay);
    EXPECT_FALSE(nextYear);

    testing::clearMessages();
    byText(page, u"නව නිවාඩු එක් කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"සාර්ථකව එකතු කරන ලදි!"_s));
    const auto own = docsOf(holidays());
    ASSERT_EQ(own.size(), 1);
    // The name field still holds the three blanks from the refused attempt, so the picked date
    // alone made the difference. Unlike an imported holiday, one typed in by hand has no year
    // field.
    EXPECT_EQ(own[0].data,
              (ValueMap{{u"name"_s, Value(u""_s)}, {u"date"_s, utcDay(2025, 8, 1)}, {u"userId"_s, Value(uid)}}))
        << "a name of blanks passes and is stored empty";
}

}  // namespace
}  // namespace korvane
