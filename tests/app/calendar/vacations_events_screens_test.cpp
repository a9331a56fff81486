// The vacations and school events lists and editors on a local project.

#include "calendar/calendar_widgets.h"
#include "calendar/school_events_grouping.h"
#include "calendar/school_calendar_events_page.h"
#include "calendar/manage_vacations_page.h"
#include "editor_fixture.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/pickers.h"

#include <QTextEdit>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueMap;
using test::utcDay;
namespace testing = toolkit::testing;

// Covers the vacation list and its editor. Dates are stored as midnight UTC, and a vacation is
// tied to a timetable by its id, with the timetable's name kept beside it.
class VacationsTest : public test::EditorFixture {
protected:
    QString vacations() const { return userPath(u"vacations"_s); }
    int rows(QWidget *page) { return int(page->findChildren<ListRow *>(u"vacationRow"_s).size()); }
    // Builds a full document as the editor stores it. With a timetable id the name is "Main";
    // without one both are stored as empty strings, not left out.
    ValueMap vacation(const QString &name, const Value &start, const Value &end, const QString &timetableId = {})
    {
        return {{u"name"_s, Value(name)},
                {u"startDate"_s, start},
                {u"endDate"_s, end},
                {u"userId"_s, Value(uid)},
                {u"timetableId"_s, Value(timetableId)},
                {u"timetableName"_s, Value(timetableId.isEmpty() ? u""_s : u"Main"_s)}};
    }
};

TEST_F(VacationsTest, ListFollowsTheDatabaseAndDeletesAfterConfirmation)
{
    seed(vacations() + u"/dec"_s, vacation(u"Year end"_s, utcDay(2024, 12, 31), utcDay(2025, 1, 3)));
    auto *page = open(new ManageVacationsPage(2025));
    ASSERT_TRUE(test::waitFor([&] { return showsText(page, u"මෙම වසර සඳහා කිසිදු නිවාඩු කාලයක් එකතු කර නොමැත."_s); }))
        << "a vacation that starts in the year before is not listed";

    // Written through the app's client with the page already open, so the row can come only from
    // the live list.
    test::runTask(db().collection(vacations())
                      .add(vacation(u"Term 1 break"_s, utcDay(2025, 4, 7), utcDay(2025, 4, 18), u"tt1"_s)));
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 1; }));
    auto *row = page->findChildren<ListRow *>(u"vacationRow"_s)[0];
    // The list writes month/day/year without leading zeros, unlike the "May 12, 2025" form of the
    // holidays list.
    EXPECT_TRUE(showsText(row, u"4/7/2025 - 4/18/2025"_s));
    // The clipboard sign lies above U+FFFF and takes two QChars, so it is built from UCS-4. After
    // it comes the stored timetable name, not the id "tt1".
    EXPECT_TRUE(showsText(row, QString::fromUcs4(U"\U0001F4CB") + u" Main"_s));

    // Closing the question without an answer must leave the row in place. The short spin gives a
    // wrong deletion time to show.
    testing::dismissNext();
    byTooltip(row, u"නිවාඩු කාල මකා දැමීම"_s)->click();
    test::spin(100);
    EXPECT_EQ(rows(page), 1);
    testing::answerNext(true);
    byTooltip(row, u"නිවාඩු කාල මකා දැමීම"_s)->click();
    ASSERT_TRUE(waitMessage(u"නිවාඩු කාලය මකා දමන ලදි."_s));
    ASSERT_TRUE(test::waitFor([&] { return rows(page) == 0; }));
    // The one left is "dec". It was never listed, and the deletion must not have touched it.
    EXPECT_EQ(docsOf(vacations()).size(), 1);
}

// The timetables load after the page opens, so the preselection can be checked only once loading
// is over. Then the form is filled in step by step and the stored document is compared as a whole.
TEST_F(VacationsTest, NewVacationWithTheOnlyTimetableStoresMidnightUtcDays)
{
    seed(userPath(u"timetables/tt1"_s), {{u"name"_s, Value(u"Main"_s)}});
    auto *page = open(new AddEditVacationPage(2025, std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return !page->timetablesLoading(); }));
    EXPECT_EQ(page->timetableDropDown()->value(), Value(u"tt1"_s)) << "the single timetable is preselected";

    page->nameField()->setText(u"  Vesak week "_s);
    // The answer is set before the tap that opens the picker. Waiting for the start date before
    // the next answer is set makes sure that each date goes to its own picker.
    testing::answerNext(QDate(2025, 5, 12));
    page->startRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return page->startDate().has_value(); }));
    testing::answerNext(QDate(2025, 5, 12));
    page->endRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return page->endDate().has_value(); }));
    // Both end days count, so a vacation from 12 May to 12 May is one day long and not zero.
    EXPECT_EQ(page->dayCount()->text(), u"දින ගණන: 1 දින"_s);

    byText(page, u"නිවාඩු කාලය එකතු කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"Vacation added successfully!"_s));
    const auto saved = docsOf(vacations());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].data, (ValueMap{{u"name"_s, Value(u"Vesak week"_s)},
                                       {u"startDate"_s, utcDay(2025, 5, 12)},
                                       {u"endDate"_s, utcDay(2025, 5, 12)},
                                       {u"userId"_s, Value(uid)},
                                       {u"timetableId"_s, Value(u"tt1"_s)},
                                       {u"timetableName"_s, Value(u"Main"_s)}}));
}

// The stored id "gone" matches neither "a" nor "b". The editor must show no choice, must not offer
// the missing one as a third entry, and must refuse to save until the user picks again.
TEST_F(VacationsTest, AVacationWhoseTimetableWasDeletedNeedsANewChoice)
{
    seed(userPath(u"timetables/a"_s), {{u"name"_s, Value(u"A"_s)}});
    seed(userPath(u"timetables/b"_s), {{u"name"_s, Value(u"B"_s)}});
    // The stored end lies after the last day the picker offers (31 December of the next year).
    seed(vacations() + u"/v"_s, vacation(u"Old"_s, utcDay(2025, 8, 1), utcDay(2027, 2, 1), u"gone"_s));
    const auto stored = VacationPeriod::fromFirestore(test::runTask(db().doc(vacations() + u"/v"_s).get()));
    auto *page = open(new AddEditVacationPage(2025, stored));
    ASSERT_TRUE(test::waitFor([&] { return !page->timetablesLoading(); }));
    EXPECT_TRUE(page->timetableDropDown()->value().isNull());
    EXPECT_EQ(page->timetableDropDown()->count(), 2);

    // Name and dates are already filled from the stored vacation, so the timetable is what holds
    // up the save; the error on its field says so.
    byText(page, u"නිවාඩු කාලය යාවත්කාලීන කරන්න"_s)->click();
    EXPECT_TRUE(waitMessage(u"Please enter name and select start/end dates."_s));
    EXPECT_EQ(page->timetableField()->errorText(), u"කාලසටහනක් තෝරන්න"_s);

    // Invalid until the handler has run, which makes it the signal for the wait below.
    QDate initial;
    testing::handleNext([&](toolkit::Modal *m) {
        initial = qobject_cast<toolkit::DatePicker *>(m)->selected();
        m->dismiss();
    });
    page->endRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return initial.isValid(); }));
    // The stored 1 February 2027 is past the picker's range, so it opens on the last day it
    // offers. The page's own value must stay at 2027, since moving it here would change the
    // vacation without the user's choice.
    EXPECT_EQ(initial, QDate(2026, 12, 31));
    EXPECT_EQ(page->endDate(), QDate(2027, 2, 1)) << "dismissing the picker changes nothing";

    page->timetableDropDown()->setCurrentIndex(1);
    // Setting the index from code does not send activated, which stands for a choice by the user,
    // so the test sends it itself. Index 1 is timetable "b", and both its id and its name must
    // reach the document.
    emit page->timetableDropDown()->activated(1);
    testing::clearMessages();
    byText(page, u"නිවාඩු කාලය යාවත්කාලීන කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"Vacation updated successfully!"_s));
    const auto doc = test::runTask(db().doc(vacations() + u"/v"_s).get());
    EXPECT_EQ(doc.data[u"timetableId"_s], Value(u"b"_s));
    EXPECT_EQ(doc.data[u"timetableName"_s], Value(u"B"_s));
}

// Name and dates can be entered without a timetable, but saving ends in a message and no document.
// This message differs from the one for a timetable that has been deleted.
TEST_F(VacationsTest, WithoutTimetablesNothingIsWritten)
{
    auto *page = open(new AddEditVacationPage(2025, std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return !page->timetablesLoading(); }));
    EXPECT_TRUE(showsText(page, u"කාලසටහනක් සකස් කර නොමැත. පළමුව කාලසටහනක් සාදන්න."_s));
    page->nameField()->setText(u"Break"_s);
    testing::answerNext(QDate(2025, 4, 7));
    page->startRow()->tap();
    testing::answerNext(QDate(2025, 4, 18));
    ASSERT_TRUE(test::waitFor([&] { return page->startDate().has_value(); }));
    page->endRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return page->endDate().has_value(); }));
    byText(page, u"නිවාඩු කාලය එකතු කරන්න"_s)->click();
    EXPECT_TRUE(waitMessage(u"කාලසටහනක් තෝරන්න. / Please select a timetable."_s));
    EXPECT_TRUE(docsOf(vacations()).isEmpty());
}

// ---- school events ----

class SchoolEventsTest : public test::EditorFixture {
protected:
    QString events() const { return userPath(u"school_events"_s); }
    // Builds an event with an empty description, the case in which the list leaves the description
    // line out.
    ValueMap event(const QString &name, const Value &date, const QString &type, bool canTeach)
    {
        return {{u"eventName"_s, Value(name)},
                {u"eventDate"_s, date},
                {u"eventType"_s, Value(type)},
                {u"canTeach"_s, Value(canTeach)},
                {u"description"_s, Value(u""_s)}};
    }
    // One card for each month that has events; an empty year has none.
    QList<QFrame *> cards(QWidget *page) { return page->findChildren<QFrame *>(u"monthCard"_s); }
};

// The events sit on the edges of the year: 1 January and 31 December belong to it, 1 January of
// the next year does not. So five documents give three cards, with 1, 2 and 1 events.
TEST_F(SchoolEventsTest, GroupsTheYearByMonthAndFollowsNewEvents)
{
    const int year = QDate::currentDate().year();
    seed(events() + u"/a"_s, event(u"New year"_s, utcDay(year, 1, 1), u"වෙනත්"_s, true));
    seed(events() + u"/b"_s, event(u"Concert"_s, utcDay(year, 3, 5), u"විවිධ ප්රසංගය"_s, false));
    seed(events() + u"/c"_s, event(u"Exam"_s, utcDay(year, 3, 20), u"වාර විභාගය"_s, false));
    seed(events() + u"/d"_s, event(u"Year end"_s, utcDay(year, 12, 31), u"රැස්වීම"_s, true));
    seed(events() + u"/e"_s, event(u"Next year"_s, utcDay(year + 1, 1, 1), u"වෙනත්"_s, true));

    auto *page = open(new SchoolCalendarEventsPage);
    ASSERT_TRUE(test::waitFor([&] { return cards(page).size() == 3; }));
    // Reads the cards afresh on each call, because the live list may have replaced them in the
    // meantime. Each entry is the month's name and its count, such as "March 2".
    const auto titles = [&] {
        QStringList out;
        for (QFrame *card : cards(page))
            out << card->findChild<QLabel *>(u"monthTitle"_s)->text() + u" "_s +
                       card->findChild<QLabel *>(u"monthCount"_s)->text();
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{u"January 1"_s, u"March 2"_s, u"December 1"_s}));
    // The search includes hidden widgets, so the row is found although its month card has not been
    // opened.
    const auto *concert = find<ListRow>(page, [](ListRow *r) {
        return r->objectName() == u"eventRow"_s && r->findChild<QLabel *>(u"rowTitle"_s)->text() == u"Concert"_s;
    });
    ASSERT_TRUE(concert);
    // The label carries the kind of icon as a property, so the test can compare the enum value
    // without looking at the picture.
    EXPECT_EQ(concert->findChild<QLabel *>(u"eventIcon"_s)->property("eventIcon").toInt(), int(EventIcon::Concert));
    EXPECT_EQ(concert->findChild<QLabel *>(u"teachTag"_s)->text(), u"✗ වැඩ නොකරන දිනය"_s);
    EXPECT_FALSE(concert->findChild<QLabel *>(u"eventDescription"_s)) << "an empty description shows no line";

    test::runTask(db().collection(events()).add(event(u"Sports meet"_s, utcDay(year, 3, 28), u"ක්රීඩා දිනය"_s, false)));
    // value(1) gives an empty string when there are fewer than two cards, so the wait simply goes
    // on if the list is being rebuilt at that moment.
    ASSERT_TRUE(test::waitFor([&] { return titles().value(1) == u"March 3"_s; }));

    // Shows the event "e" that was left out before, and it alone: the page changes its query with
    // the year.
    page->setYear(year + 1);
    ASSERT_TRUE(test::waitFor([&] { return titles() == QStringList{u"January 1"_s}; }));
    // Five entries, starting two years before the current one. The first entry is still that year
    // although the page now shows the next one, so the choices hang on today's date and not on the
    // year shown.
    EXPECT_EQ(page->yearChooser()->count(), 5);
    EXPECT_EQ(page->yearChooser()->itemText(0), QString::number(year - 2));

    page->setYear(year - 2);
    ASSERT_TRUE(test::waitFor([&] { return showsText(page, QString::number(year - 2) + u" සඳහා පාසල් සිදුවීම් නැත"_s); }));
}

// A refusal must leave the document stored, and a confirmation must remove the document, the row
// and its month card, as it was the month's only event.
TEST_F(SchoolEventsTest, DeletesAfterConfirmation)
{
    const int year = QDate::currentDate().year();
    seed(events() + u"/a"_s, event(u"Trip"_s, utcDay(year, 6, 1), u"වාර්ෂික චාරිකාව"_s, false));
    auto *page = open(new SchoolCalendarEventsPage);
    ASSERT_TRUE(test::waitFor([&] { return cards(page).size() == 1; }));
    // Looks the row up anew for each click, so no pointer is kept across a change of the list. The
    // delete button is the last tool button in the row.
    const auto bin = [&] {
        auto *row = find<ListRow>(page, [](ListRow *r) { return r->objectName() == u"eventRow"_s; });
        return row->findChildren<QToolButton *>().last();
    };
    testing::answerNext(false);
    bin()->click();
    test::spin(100);
    EXPECT_EQ(docsOf(events()).size(), 1);
    testing::answerNext(true);
    bin()->click();
    ASSERT_TRUE(waitMessage(u"සිදුවීම සාර්ථකව මැකීම"_s));
    ASSERT_TRUE(test::waitFor([&] { return cards(page).isEmpty(); }));
    EXPECT_TRUE(docsOf(events()).isEmpty());
}

// The stored event has only a name and a date. Reading it gives the type "Other", and the chooser
// must offer that type too, or opening and saving the event would change it.
TEST_F(SchoolEventsTest, EditorKeepsAStoredTypeOutsideTheListAndClampsItsPicker)
{
    seed(events() + u"/x"_s, {{u"eventName"_s, Value(u"Founders day"_s)}, {u"eventDate"_s, utcDay(2035, 2, 2)}});
    const auto stored = SchoolEvent::fromFirestore(test::runTask(db().doc(events() + u"/x"_s).get()));
    ASSERT_EQ(stored.eventType, u"Other"_s);
    auto *page = open(new AddEditSchoolEventPage(stored));
    EXPECT_EQ(page->typeChooser()->currentText(), u"Other"_s);
    EXPECT_EQ(page->typeChooser()->count(), 9);

    QDate initial;
    testing::handleNext([&](toolkit::Modal *m) {
        initial = qobject_cast<toolkit::DatePicker *>(m)->selected();
        m->dismiss();
    });
    // Takes the first date row it finds, as the predicate accepts any.
    find<DateRow>(page, [](DateRow *) { return true; })->tap();
    ASSERT_TRUE(test::waitFor([&] { return initial.isValid(); }));
    // The event is in 2035, beyond the picker's range, so the picker opens on 1 January 2030
    // instead.
    EXPECT_EQ(initial, QDate(2030, 1, 1));

    page->descriptionInput()->setPlainText(u"   "_s);
    byText(page, u"යාවත්කාලීන කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"සිදුවීම සාර්ථකව යාවත්කාලීන කරන ලදී"_s));
    const auto doc = test::runTask(db().doc(events() + u"/x"_s).get());
    // The dismissed picker leaves the date in 2035, and a description of blanks is stored empty.
    // Saving also writes out the fields the document did not have: the type "Other" and canTeach
    // as false.
    EXPECT_EQ(doc.data, (ValueMap{{u"eventName"_s, Value(u"Founders day"_s)},
                                  {u"eventDate"_s, utcDay(2035, 2, 2)},
                                  {u"eventType"_s, Value(u"Other"_s)},
                                  {u"canTeach"_s, Value(false)},
                                  {u"description"_s, Value(u""_s)}}));
}

// First a name of blanks must be refused at the field with nothing stored, then the same page is
// completed and saved.
TEST_F(SchoolEventsTest, NewEventStoresThePickedDayAtMidnightUtc)
{
    auto *page = open(new AddEditSchoolEventPage(std::nullopt));
    EXPECT_EQ(page->typeChooser()->currentText(), u"වෙනත්"_s);
    page->nameField()->setText(u"   "_s);
    byText(page, u"සුරකිමු කරන්න"_s)->click();
    test::spin(50);
    EXPECT_EQ(page->nameField()->errorText(), u"කරුණාකර සිදුවීමේ නම ඇතුළත් කරන්න"_s);
    EXPECT_TRUE(docsOf(events()).isEmpty());

    page->nameField()->setText(u" Sports day "_s);
    testing::answerNext(QDate(2026, 3, 10));
    find<DateRow>(page, [](DateRow *) { return true; })->tap();
    ASSERT_TRUE(test::waitFor([&] { return page->dateValue().date() == QDate(2026, 3, 10); }));
    // The row spells the date out with its weekday; 10 March 2026 is a Tuesday.
    EXPECT_EQ(find<DateRow>(page, [](DateRow *) { return true; })->value(), u"Tuesday, March 10, 2026"_s);
    page->setCanTeach(true);
    // Entry 5 is the sports day type expected in the document below. As with the timetable, the
    // signal for a user's choice has to be sent by hand after the index is set.
    page->typeChooser()->setCurrentIndex(5);
    emit page->typeChooser()->activated(5);
    byText(page, u"සුරකිමු කරන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"සිදුවීම සාර්ථකව එකතු කරන ලදී"_s));
    const auto saved = docsOf(events());
    ASSERT_EQ(saved.size(), 1);
    // The name is trimmed and the picked day is stored as midnight UTC, not local midnight, which
    // in Colombo would be 18:30 UTC of the day before.
    EXPECT_EQ(saved[0].data, (ValueMap{{u"eventName"_s, Value(u"Sports day"_s)},
                                       {u"eventDate"_s, utcDay(2026, 3, 10)},
                                       {u"eventType"_s, Value(u"ක්රීඩා දිනය"_s)},
                                       {u"canTeach"_s, Value(true)},
                                       {u"description"_s, Value(u""_s)}}));
}

}  // namespace
}  // namespace korvane
