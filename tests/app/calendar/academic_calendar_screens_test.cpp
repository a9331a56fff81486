// The academic calendar list and editor on a local project.

#include "calendar/edit_academic_calendar_page.h"
#include "calendar/academic_calendar_list_page.h"
#include "calendar/calendar_widgets.h"
#include "editor_fixture.h"
#include "toolkit/fields.h"
#include "toolkit/message_bar.h"
#include "toolkit/pickers.h"

#include <QPointer>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using test::utcDay;
namespace testing = toolkit::testing;

// The tests look up the page's buttons by these strings as tooltips, so they have to match the
// page's own text character for character.
const QString kSave = u"දින දර්ශනය සුරකිමු කරන්න"_s;
const QString kImport = u"පොදු වාර ආයාත කරන්න"_s;

// The seeding helper writes straight to the project, while addTerm and the tests work through the
// page's widgets. Tests then compare what the page holds with what the project stores.
class AcademicCalendarTest : public test::EditorFixture {
protected:
    // A calendar lies at this path plus its id, and its terms lie in a "terms" collection below
    // that document.
    QString calendars() const { return userPath(u"academic_calendars"_s); }

    // Both dates are midnight in the machine's zone, unlike the UTC midnights that a term added
    // through the dialog is saved with. The extra map is merged last, so a key it shares with the
    // three base keys replaces that value.
    void seedTerm(const QString &calendarId, const QString &id, const QString &name, const ValueMap &extra = {})
    {
        ValueMap data{{u"termName"_s, Value(name)},
                      {u"startDate"_s, test::ts(QDateTime(QDate(2025, 1, 2), QTime(0, 0)))},
                      {u"endDate"_s, test::ts(QDateTime(QDate(2025, 4, 4), QTime(0, 0)))}};
        data.insert(extra);
        seed(calendars() + u"/"_s + calendarId + u"/terms/"_s + id, data);
    }

    // Adds a term through the dialog, as the teacher would.
    void addTerm(EditAcademicCalendarPage *page, const QString &name, const QDate &start, const QDate &end)
    {
        // Taken before the dialog opens, because the last wait recognises an accepted term by the
        // list having grown by exactly one.
        const qsizetype before = page->terms().size();
        EditTermDialog *dialog = nullptr;
        // The handler has to be in place before the click that opens the dialog. If another kind
        // of modal came up, the cast would give null and the wait below would fail instead of
        // working on the wrong widget.
        testing::handleNext([&](toolkit::Modal *m) { dialog = qobject_cast<EditTermDialog *>(m); });
        test::EditorFixture::find<QPushButton>(page, [](QPushButton *b) {
            return b->objectName() == u"addTermButton"_s;
        })->click();
        // A failed ASSERT leaves only this helper, not the calling test, so callers check the
        // page's terms afterwards.
        ASSERT_TRUE(test::waitFor([&] { return dialog != nullptr; }));
        dialog->nameField()->setText(name);
        // The answer is queued before the tap that opens the picker. The start goes in before the
        // end because choosing a start later than the end clears the end again.
        testing::answerNext(start);
        dialog->startRow()->tap();
        ASSERT_TRUE(test::waitFor([&] { return dialog->startDate() == start; }));
        testing::answerNext(end);
        dialog->endRow()->tap();
        ASSERT_TRUE(test::waitFor([&] { return dialog->endDate() == end; }));
        byText(dialog, u"Add Term"_s)->click();
        ASSERT_TRUE(test::waitFor([&] { return page->terms().size() == before + 1; }));
    }

    // Keeps the page's own order, so comparing the result with a list checks the sorting as well
    // as the contents.
    QStringList termNames(EditAcademicCalendarPage *page)
    {
        QStringList out;
        for (const SchoolTerm &t : page->terms())
            out << t.termName;
        return out;
    }
};

// Opens a stored calendar with two terms, adds a third through the dialog and saves. The stored
// terms are then checked as a full replacement: new ids, the breaks carried over, and no half-done
// state visible to a listener.
TEST_F(AcademicCalendarTest, SaveReplacesEveryTermInOneBatchAndKeepsStoredBreaks)
{
    seed(userPath(u"timetables/tt1"_s), {{u"name"_s, Value(u"Main"_s)}});
    // The "note" field is compared again at the end, to show that a save leaves a calendar field
    // outside its own set in place.
    seed(calendars() + u"/cal1"_s, {{u"name"_s, Value(u"2025 Calendar"_s)},
                                    {u"year"_s, Value(2025)},
                                    {u"timetableId"_s, Value(u"tt1"_s)},
                                    {u"timetableName"_s, Value(u"Main"_s)},
                                    {u"note"_s, Value(u"kept"_s)}});
    // The times of day, 08:30 and 17:00, make the final comparison fail if a save rounds a break
    // to whole days.
    const Value breaks(ValueList{Value(ValueMap{{u"start"_s, test::ts(QDateTime(QDate(2025, 2, 10), QTime(8, 30)))},
                                                {u"end"_s, test::ts(QDateTime(QDate(2025, 2, 14), QTime(17, 0)))}})});
    seedTerm(u"cal1"_s, u"old1"_s, u"Term 2"_s, {{u"midTermBreaks"_s, breaks}});
    seedTerm(u"cal1"_s, u"old2"_s, u"Term 10"_s);

    const QList<SchoolCalendar> loaded = test::runTask(fetchCalendars(uid));
    ASSERT_EQ(loaded.size(), 1);
    auto *page = open(new EditAcademicCalendarPage(loaded[0]));
    const QPointer<EditAcademicCalendarPage> alive(page);  // a closed screen is deleted soon after
    ASSERT_TRUE(test::waitFor([&] { return page->timetablesLoaded(); }));
    EXPECT_EQ(page->chosenTimetableId(), u"tt1"_s);
    // Names are compared by character and not by number: at the sixth character '1' comes before
    // '2', so Term 10 stands ahead of Term 2.
    EXPECT_EQ(termNames(page), (QStringList{u"Term 10"_s, u"Term 2"_s}));

    // The spaces around the name are trimmed on the way in. "Term 1" then sorts before "Term 10",
    // being its beginning.
    addTerm(page, u" Term 1 "_s, QDate(2025, 3, 5), QDate(2025, 3, 28));
    EXPECT_EQ(termNames(page), (QStringList{u"Term 1"_s, u"Term 10"_s, u"Term 2"_s}));

    // Every committed change reaches a live listener: one batch shows as one step.
    QList<qsizetype> seen;
    auto listener = db().collection(calendars() + u"/cal1/terms"_s).snapshots([&](const cloud::QuerySnapshot &s) {
        seen << s.size();
    });
    // The first snapshot has to arrive before the save. Otherwise the listener might start with
    // the saved state, and the step from 2 to 3 could not be seen.
    ASSERT_TRUE(test::waitFor([&] { return !seen.isEmpty(); }));
    byTooltip(page, kSave)->click();
    ASSERT_TRUE(waitMessage(u"අධ්යයන වර්ෂය යාවත්කාලීන කරන ලදී!"_s));
    ASSERT_TRUE(test::waitFor([&] { return seen.size() == 2; }));
    // Deleting the two old terms and adding three new ones in separate commits would show a size
    // such as 0 or 5 in between. Going straight from 2 to 3 means that one commit did both.
    EXPECT_EQ(seen, (QList<qsizetype>{2, 3}));
    // The guarded pointer turns null once the page is deleted, so it is tested before isOpen() is
    // called through it.
    EXPECT_TRUE(test::waitFor([&] { return !alive || !alive->isOpen(); }));

    const auto terms = docsOf(calendars() + u"/cal1/terms"_s);
    ASSERT_EQ(terms.size(), 3);
    QMap<QString, ValueMap> byName;
    for (const auto &t : terms) {
        // Terms that were not edited get new ids too, since a save writes the whole set afresh.
        EXPECT_NE(t.id, u"old1"_s);
        EXPECT_NE(t.id, u"old2"_s);
        // keys() comes back sorted, so the expected list is alphabetical. Comparing all keys also
        // catches an extra one.
        EXPECT_EQ(t.data.keys(), (QStringList{u"endDate"_s, u"midTermBreaks"_s, u"startDate"_s, u"termName"_s}));
        byName[t.data[u"termName"_s].toString()] = t.data;
    }
    EXPECT_EQ(byName[u"Term 2"_s][u"midTermBreaks"_s], breaks);
    // This term was seeded without any breaks key, yet it is saved with an empty list and not with
    // the key left out.
    EXPECT_EQ(byName[u"Term 10"_s][u"midTermBreaks"_s], Value(ValueList{}));
    EXPECT_EQ(byName[u"Term 1"_s][u"startDate"_s], utcDay(2025, 3, 5)) << "00:00 UTC of 5 March";
    EXPECT_EQ(byName[u"Term 1"_s][u"endDate"_s], utcDay(2025, 3, 28));

    const auto calendar = test::runTask(db().doc(calendars() + u"/cal1"_s).get());
    // Both fields were seeded before the save, which has to update the calendar document without
    // dropping what it held.
    EXPECT_EQ(calendar.data[u"note"_s], Value(u"kept"_s));
    EXPECT_EQ(calendar.data[u"timetableName"_s], Value(u"Main"_s));
}

// Walks a new calendar through the refusals first, a bad year and then no terms, and only then
// through a good import and save. No timetable is seeded, so the save also covers a calendar
// without one.
TEST_F(AcademicCalendarTest, ImportReplacesTermsSkippingIncompleteOnesAndSavesWithoutTimetable)
{
    const QString publicTerms = u"public_academic_calendars/LK/years/2025/terms/"_s;
    // The term ends on the 20th two months after its start month, so month 9 gives 1 September to
    // 20 November. The month must not go above 10, or the end date would be invalid.
    const auto publicTerm = [](const QString &name, int month) {
        return ValueMap{{u"termName"_s, Value(name)},
                        {u"startDate"_s, test::ts(QDateTime(QDate(2025, month, 1), QTime(0, 0)))},
                        {u"endDate"_s, test::ts(QDateTime(QDate(2025, month + 2, 20), QTime(0, 0)))}};
    };
    // The ids run a, b, c while the names run Term 2, Term 1, Term 3, so the order expected after
    // the import cannot come from the document ids.
    seed(publicTerms + u"a"_s, publicTerm(u"Term 2"_s, 5));
    seed(publicTerms + u"b"_s, publicTerm(u"Term 1"_s, 1));
    seed(publicTerms + u"c"_s, publicTerm(u"Term 3"_s, 9));
    // This document has no end date and has to be left out, which is why four seeded documents
    // give a message about three terms.
    seed(publicTerms + u"d"_s, {{u"termName"_s, Value(u"Extra"_s)}, {u"startDate"_s, utcDay(2025, 12, 1)}});

    auto *page = open(new EditAcademicCalendarPage(std::nullopt));
    ASSERT_TRUE(test::waitFor([&] { return page->timetablesLoaded(); }));
    EXPECT_FALSE(page->timetableFieldShown());
    EXPECT_EQ(page->yearField()->text(), QString::number(QDate::currentDate().year()));

    page->yearField()->setText(u"2025a"_s);
    // No answer is queued here, so the year check has to report without waiting for a dialog to be
    // confirmed.
    byTooltip(page, kImport)->click();
    EXPECT_TRUE(waitMessage(u"Please enter a valid year first."_s));
    // Messages are cleared between the steps because the same text is expected twice. Without this
    // a later wait could be met by an earlier message.
    testing::clearMessages();
    page->nameField()->setText(u"2025 දින දර්ශන"_s);
    byTooltip(page, kSave)->click();
    EXPECT_TRUE(waitMessage(u"කරුණාකර නම, වර්ෂය සහ එක් වාරයක්වත් එකතු කරන්න."_s));
    // The message is the same for a missing name, year or term. The field's own error text shows
    // that the year was refused.
    EXPECT_EQ(page->yearField()->errorText(), u"කරුණාකර වලංගු වර්ෂයක් ඇතුළත් කරන්න"_s);
    testing::clearMessages();

    // The surrounding spaces are accepted, so name and year are now both valid and the missing
    // terms are the only reason left for a refusal.
    page->yearField()->setText(u" 2025 "_s);
    byTooltip(page, kSave)->click();
    EXPECT_TRUE(waitMessage(u"කරුණාකර නම, වර්ෂය සහ එක් වාරයක්වත් එකතු කරන්න."_s)) << "no terms yet";
    testing::clearMessages();

    // The import asks before it replaces the terms, so the confirmation is queued ahead of the
    // click.
    testing::answerNext(true);
    byTooltip(page, kImport)->click();
    ASSERT_TRUE(waitMessage(u"Imported 3 public terms for 2025. Review and Save."_s));
    EXPECT_FALSE(page->saving());
    EXPECT_EQ(termNames(page), (QStringList{u"Term 1"_s, u"Term 2"_s, u"Term 3"_s}));
    EXPECT_TRUE(docsOf(calendars()).isEmpty()) << "nothing is written before the save";

    byTooltip(page, kSave)->click();
    ASSERT_TRUE(waitMessage(u"අධ්යයන වර්ෂය සුරකිමි!"_s));
    const auto saved = docsOf(calendars());
    ASSERT_EQ(saved.size(), 1);
    // The whole map is compared, so an additional key would fail too. Without a timetable both of
    // its fields are stored as empty strings and not left out.
    EXPECT_EQ(saved[0].data, (ValueMap{{u"name"_s, Value(u"2025 දින දර්ශන"_s)},
                                       {u"year"_s, Value(2025)},
                                       {u"timetableId"_s, Value(u""_s)},
                                       {u"timetableName"_s, Value(u""_s)}}));
    EXPECT_EQ(docsOf(calendars() + u"/"_s + saved[0].id + u"/terms"_s).size(), 3);
}

// No public terms are seeded for 2031. The import is confirmed, but it may replace the page's
// terms only when it has found some.
TEST_F(AcademicCalendarTest, ImportOfAnEmptyYearSaysSoAndKeepsTheTerms)
{
    auto *page = open(new EditAcademicCalendarPage(std::nullopt));
    page->yearField()->setText(u"2031"_s);
    addTerm(page, u"Own"_s, QDate(2025, 3, 5), QDate(2025, 3, 6));
    testing::answerNext(true);
    byTooltip(page, kImport)->click();
    ASSERT_TRUE(waitMessage(u"No public terms found for 2031."_s));
    EXPECT_EQ(termNames(page), QStringList{u"Own"_s});
}

// The first save gets halfway: the calendar document is stored, but its 501 terms are refused.
// Removing one term brings the count to 500, which goes through, and the second save has to reuse
// the stored calendar instead of adding another.
TEST_F(AcademicCalendarTest, SavingAgainAfterAFailedTermWriteKeepsOneCalendar)
{
    // More terms than one batch may hold: the calendar is added, its terms fail.
    // Five hundred terms take seconds on a loaded machine, so the waits are long.
    constexpr int kSlow = 30000;
    QList<cloud::wire::Write> writes;
    // The number is padded to three digits, T000 to T500, so sorting by character gives the same
    // order as counting.
    for (int i = 0; i < 501; ++i) {
        writes.append({cloud::wire::Write::Kind::Set,
                       u"public_academic_calendars/LK/years/2025/terms/t%1"_s.arg(i),
                       {{u"termName"_s, Value(u"T%1"_s.arg(i, 3, 10, QChar(u'0')))},
                        {u"startDate"_s, utcDay(2025, 1, 2)},
                        {u"endDate"_s, utcDay(2025, 1, 3)}}});
        // Seeds in groups of 250, 250 and 1, sent at i = 249, 499 and 500. The exchange hands over
        // the collected writes and leaves an empty list for the next group.
        if (writes.size() == 250 || i == 500)
            seed(std::exchange(writes, {}));
    }
    auto *page = open(new EditAcademicCalendarPage(std::nullopt));
    page->nameField()->setText(u"Big"_s);
    page->yearField()->setText(u"2025"_s);
    testing::answerNext(true);
    byTooltip(page, kImport)->click();
    ASSERT_TRUE(test::waitFor([&] { return page->terms().size() == 501 && !page->saving(); }, kSlow));
    testing::clearMessages();
    byTooltip(page, kSave)->click();
    // Only the beginning is compared, because the text after the colon depends on the error.
    ASSERT_TRUE(test::waitFor([&] { return testing::currentMessage().startsWith(u"දින දර්ශනය සුරකිමේ දෝෂය: "_s); }, kSlow));
    // The page has to be idle again before the next save is clicked.
    ASSERT_TRUE(test::waitFor([&] { return !page->saving(); }, kSlow));
    EXPECT_TRUE(page->isOpen());
    ASSERT_EQ(docsOf(calendars()).size(), 1);

    // Takes a delete button by its parent, the term card. parentWidget() can be used without a
    // null check because the buttons searched lie inside the page.
    auto *bin =
        find<QToolButton>(page, [](QToolButton *b) { return b->parentWidget()->objectName() == u"termCard"_s; });
    ASSERT_TRUE(bin);
    bin->click();
    // Checked without a wait or a queued answer: the card's button removes the term at once.
    ASSERT_EQ(page->terms().size(), 500);
    testing::clearMessages();
    byTooltip(page, kSave)->click();
    ASSERT_TRUE(waitMessage(u"අධ්යයන වර්ෂය සුරකිමි!"_s, kSlow));
    const auto saved = docsOf(calendars());
    ASSERT_EQ(saved.size(), 1) << "the retry updates the calendar added before";
    EXPECT_EQ(docsOf(calendars() + u"/"_s + saved[0].id + u"/terms"_s).size(), 500);
}

// Works on the dialog directly and without seeded data, going from empty fields to a start, an
// end, and a later start that makes the end invalid. Cancelling at the close must leave the page
// without terms.
TEST_F(AcademicCalendarTest, TermDialogDateRules)
{
    auto *page = open(new EditAcademicCalendarPage(std::nullopt));
    EditTermDialog *dialog = nullptr;
    testing::handleNext([&](toolkit::Modal *m) { dialog = qobject_cast<EditTermDialog *>(m); });
    find<QPushButton>(page, [](QPushButton *b) { return b->objectName() == u"addTermButton"_s; })->click();
    ASSERT_TRUE(test::waitFor([&] { return dialog != nullptr; }));
    EXPECT_EQ(dialog->startRow()->value(), u"Not Set"_s);

    // Adding with empty fields is refused and the dialog stays open, so the rest of the test goes
    // on with the same one.
    byText(dialog, u"Add Term"_s)->click();
    EXPECT_TRUE(waitMessage(u"Please fill all fields."_s));
    EXPECT_EQ(dialog->nameField()->errorText(), u"Please enter a name"_s);

    testing::answerNext(QDate(2025, 3, 5));
    dialog->startRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return dialog->startDate().has_value(); }));
    EXPECT_EQ(dialog->startRow()->value(), u"Mar 5, 2025"_s);

    // The end picker starts at the start day and offers nothing before it.
    bool dayBefore = true, startDay = false;
    QDate initial;
    // The captured values begin as the opposite of what is expected, so the checks fail if this
    // handler doesn't run. The initial day is read before select() replaces it with 20 March.
    testing::handleNext([&](toolkit::Modal *m) {
        auto *picker = qobject_cast<toolkit::DatePicker *>(m);
        dayBefore = picker->isSelectable(QDate(2025, 3, 4));
        startDay = picker->isSelectable(QDate(2025, 3, 5));
        initial = picker->selected();
        picker->select(QDate(2025, 3, 20));
        picker->confirm();
    });
    dialog->endRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return dialog->endDate().has_value(); }));
    EXPECT_FALSE(dayBefore);
    EXPECT_TRUE(startDay);
    EXPECT_EQ(initial, QDate(2025, 3, 5));

    // 1 April is later than the chosen end, 20 March, so the end is dropped and its row goes back
    // to showing no date.
    testing::answerNext(QDate(2025, 4, 1));
    dialog->startRow()->tap();
    ASSERT_TRUE(test::waitFor([&] { return dialog->startDate() == QDate(2025, 4, 1); }));
    EXPECT_FALSE(dialog->endDate()) << "a start after the end clears the end";
    EXPECT_EQ(dialog->endRow()->value(), u"Not Set"_s);

    byText(dialog, u"Cancel"_s)->click();
    ASSERT_TRUE(test::waitFor([&] { return testing::topModal() == nullptr; }));
    EXPECT_TRUE(page->terms().isEmpty());
}

// One calendar has a timetable and two terms, the other has neither, so the cards cover both
// forms. Deletion is first dismissed and then confirmed.
TEST_F(AcademicCalendarTest, ListShowsNewestFirstAndDeletesACalendarWithItsTerms)
{
    seed(calendars() + u"/old"_s, {{u"name"_s, Value(u"2024 Calendar"_s)}, {u"year"_s, Value(2024)}});
    seed(calendars() + u"/new"_s,
         {{u"name"_s, Value(u"2025 Calendar"_s)}, {u"year"_s, Value(2025)}, {u"timetableName"_s, Value(u"Main"_s)}});
    seedTerm(u"new"_s, u"a"_s, u"Term 1"_s);
    seedTerm(u"new"_s, u"b"_s, u"Term 2"_s);

    auto *page = open(new AcademicCalendarListPage);
    // Searched anew on each call, because the cards change after a deletion and pointers kept from
    // before could be stale.
    const auto cards = [&] { return page->findChildren<ListRow *>(u"calendarCard"_s); };
    ASSERT_TRUE(test::waitFor([&] { return cards().size() == 2; }));
    EXPECT_TRUE(showsText(cards()[0], u"2025  |  වාර 2ක්"_s));
    EXPECT_TRUE(showsText(cards()[0], u"Main"_s));
    EXPECT_TRUE(showsText(cards()[1], u"2024  |  වාර 0ක්"_s));
    // A calendar without a timetable name gets no label for it, not an empty one.
    EXPECT_FALSE(cards()[1]->findChild<QLabel *>(u"calendarTimetable"_s));

    testing::dismissNext();
    byTooltip(cards()[0], u"අධ්යයන වර්ෂය මකන්න"_s)->click();
    // There is no event to wait for when nothing should happen, so the event loop runs for a fixed
    // time before the count is checked.
    test::spin(100);
    EXPECT_EQ(docsOf(calendars()).size(), 2) << "dismissing the dialog deletes nothing";

    testing::answerNext(true);
    byTooltip(cards()[0], u"අධ්යයන වර්ෂය මකන්න"_s)->click();
    ASSERT_TRUE(waitMessage(u"\"2025 Calendar\" සාර්ථකව මැකීම."_s));
    ASSERT_TRUE(test::waitFor([&] { return cards().size() == 1; }));
    EXPECT_EQ(docsOf(calendars()).size(), 1);
    // In Firestore, deleting a document leaves the collections below it in place, so the terms
    // have to be deleted in their own right.
    EXPECT_TRUE(docsOf(calendars() + u"/new/terms"_s).isEmpty());
}

}  // namespace
}  // namespace korvane
