/*
 * Drives the timetable pages and dialogs in a signed-in local project and checks what they show
 * against what they store. A test writes documents with the fixture's helpers, opens a page on the
 * navigator, clicks or runs one of its tasks, and then reads the current message, the labels, the
 * documents and the preferences. Answers to pickers and confirmations are queued before the action
 * that asks for them. Failures are switched on through the documents object and have to be
 * switched off before a step that should succeed.
 */
#include "timetable_documents.h"
#include "teacher_fixture.h"
#include "shown_text.h"

#include "main/records/timetable_records.h"
#include "main/paths.h"
#include "timetable/add_edit_period_page.h"
#include "timetable/calculate_times_dialog.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/manage_timetables_page.h"
#include "timetable/select_timetable_dialog.h"
#include "timetable/select_slots_dialog.h"
#include "timetable/slot_times.h"
#include "timetable/timetable_settings_page.h"
#include "timetable/timetable_store.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/modal.h"
#include "toolkit/theme.h"

#include <QApplication>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace korvane;
using namespace korvane::test;
using veyra::Value;
using veyra::ValueMap;

namespace {

const QString NB = QString(QChar(0x202F));

ValueMap defaultDocument() { return defaultTimetableDocument(); }

// Searches all descendants and gives null when none has both the type and the name. Callers that
// wait for a widget to appear test for null first.
template <typename T>
T *findNamed(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

}  // namespace

class TimetableScreens : public TeacherFixture {
protected:
    QString timetables() const { return paths::timetables(uid); }

    // Returns the timetable as parsed from the stored document, not from the map passed in.
    // Storing again under the same id replaces the document.
    Timetable storeTimetable(const QString &id, ValueMap doc = defaultDocument())
    {
        runTask(db().collection(timetables()).doc(id).set(doc));
        return Timetable::fromFirestore(read(timetables() + "/" + id));
    }

    // The id joins timetable, day and slot, as in "T1-Monday-3". The period editor stores under
    // the same form, so tests can find, move and delete cells by it. The grade and timetable name
    // are fixed.
    void storeCell(const QString &timetableId, const QString &day, const QString &slot, const QString &subject)
    {
        runTask(db().collection(paths::timetableEntries(uid))
                    .doc(timetableId + "-" + day + "-" + slot)
                    .set(ValueMap{{"day", day},
                                  {"periodNumber", slot},
                                  {"subject", subject},
                                  {"grade", "10-A"},
                                  {"timetableId", timetableId},
                                  {"timetableName", "A"}}));
    }

    // A stored times document that no layout gives.
    void storeOtherTimes(const QString &id)
    {
        // Slot 1 starts at 9:00, unlike the 7:30 that the default layout gives, so the text on
        // screen tells which source was used. The other slots are left out.
        ValueMap times;
        times.insert("1", Value("9:00 AM - 9:20 AM"));
        ValueMap doc;
        doc.insert("times", times);
        runTask(db().collection(paths::timetableTimes(uid)).doc(id).set(doc));
    }

    QList<cloud::DocumentSnapshot> all(const QString &path) { return runTask(db().collection(path).get()).docs; }

    // The dialog's task is not awaited, since the test has to work with the dialog while it is
    // open. The result is null if the top modal is of another type, so callers assert it before
    // use.
    CalculateTimesDialog *openTimesDialog(const Timetable &t)
    {
        auto *host = open(new toolkit::Screen);
        auto task = showCalculateTimesDialog(host, t);
        Q_UNUSED(task);
        EXPECT_TRUE(waitFor([] { return toolkit::testing::topModal() != nullptr; }));
        return qobject_cast<CalculateTimesDialog *>(toolkit::testing::topModal());
    }
};

TEST_F(TimetableScreens, NewTimetableSavedUnchangedStoresExactlyTheTwelveKeysOnce)
{
    auto *page = open(new TimetableSettingsPage());
    page->nameField()->setText("A");
    // Queued first, so that pickStartTime finds an answer instead of waiting for a person.
    toolkit::testing::answerNext(QTime(7, 30));
    runTask(page->pickStartTime());
    EXPECT_EQ(findNamed<QLabel>(page, "startTimeValue")->text().isEmpty(), false);
    // Two taps while the write is pending add one timetable.
    page->saveButton()->click();
    page->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return toolkit::testing::currentMessage() == "කාලසටහන සාර්ථකව සාදන ලදි!"; }));
    // Leaves time for a second write to arrive; counting at once could miss a duplicate.
    spin(100);
    const auto docs = all(timetables());
    ASSERT_EQ(docs.size(), 1);
    // Compared as a whole, so a missing or an extra key fails as well as a wrong value.
    EXPECT_EQ(Value(docs[0].data), Value(defaultDocument()));
    // The page has closed itself, which leaves the empty first screen that open() puts under it.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(TimetableScreens, SaveAsksForStartTimeAndNameFirst)
{
    auto *page = open(new TimetableSettingsPage());
    // The start time is missing in all three saves, but its message is expected only once the name
    // and the default duration are valid.
    runTask(page->save());
    EXPECT_EQ(page->nameField()->errorText(), "කරුණාකර නමක් ඇතුළත් කරන්න");
    page->nameField()->setText("A");
    page->defaultDurationField()->setText("0");
    runTask(page->save());
    EXPECT_EQ(page->defaultDurationField()->errorText(), "වලංගු අංකයක් ඇතුළත් කරන්න");
    // The field in error is brought into view with the focus, so that the tap is seen to do something.
    EXPECT_TRUE(page->defaultDurationField()->editor()->hasFocus());
    // Slot 3 has no length of its own and follows the default field, even while that field holds
    // the refused 0.
    EXPECT_EQ(findNamed<QLabel>(page->slotCard(3), "slotLength")->text(), "0 මි.");
    page->defaultDurationField()->setText("40");
    runTask(page->save());
    // A missing start time is reported as a message, not as a field error. The empty collection
    // below shows that none of the three saves wrote anything.
    EXPECT_EQ(toolkit::testing::currentMessage(), "කරුණාකර ආරම්භක වේලාව තෝරන්න.");
    EXPECT_TRUE(all(timetables()).isEmpty());
}

TEST_F(TimetableScreens, FailedUpdateOfTheEditPageIsShownAndTheScreenStays)
{
    const Timetable t = storeTimetable("T1");
    auto *page = open(new EditTimetableSettingsPage(t));
    page->nameField()->setText("B");
    // Reads are not affected, so the stored name can still be checked after the failed save.
    documents->failCommitsUnder(timetables());
    runTask(page->save());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("දෝෂයක් ඇති විය: "));
    EXPECT_TRUE(page->isOpen());
    // The button has to come back after a failure, or the user could not try again from the same
    // page, as the second save does.
    EXPECT_TRUE(page->saveButton()->isEnabled());
    EXPECT_EQ(read(timetables() + "/T1").data.value("name"), Value("A"));

    documents->failCommitsUnder({});
    toolkit::testing::clearMessages();
    runTask(page->save());
    EXPECT_EQ(toolkit::testing::currentMessage(), "කාලසටහන සැකසුම් යාවත්කාලීන කරන ලදි!");
    // Only the name differs: an update must leave the other eleven keys as they were.
    ValueMap expected = defaultDocument();
    expected["name"] = "B";
    EXPECT_EQ(Value(read(timetables() + "/T1").data), Value(expected));
}

TEST_F(TimetableScreens, SlotTimesAreStoredInTheDocumentAndThePreferenceByteForByte)
{
    const Timetable t = storeTimetable("T1");
    auto *dialog = openTimesDialog(t);
    ASSERT_TRUE(dialog);
    runTask(dialog->calculateAndSaveTimes());
    EXPECT_EQ(toolkit::testing::currentMessage(), "කාලසටහනේ වේලා ගණනය කර සුරක්ෂිත කරන ලදි!");

    // Slots 1, 2 and 7 take 20, 10 and 15 minutes and the other eight take 40, which makes 365
    // minutes from 7:30 to 1:35 PM. An underscore stands for the narrow space.
    const char *expected[][2] = {
        {"1", "7:30_AM - 7:50_AM"},    {"2", "7:50_AM - 8:00_AM"},   {"3", "8:00_AM - 8:40_AM"},
        {"4", "8:40_AM - 9:20_AM"},    {"5", "9:20_AM - 10:00_AM"},  {"6", "10:00_AM - 10:40_AM"},
        {"7", "10:40_AM - 10:55_AM"},  {"8", "10:55_AM - 11:35_AM"}, {"9", "11:35_AM - 12:15_PM"},
        {"10", "12:15_PM - 12:55_PM"}, {"11", "12:55_PM - 1:35_PM"},
    };
    const auto doc = read(paths::timetableTimes(uid) + "/T1");
    ASSERT_TRUE(doc.exists);
    EXPECT_EQ(doc.data.keys(), (QStringList{"times", "updatedAt"}));
    // The time of saving differs from run to run, so only its kind is checked.
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(doc.data.value("updatedAt")));
    const ValueMap times = doc.data.value("times").map();
    EXPECT_EQ(times.size(), 11);
    QString json = "{";
    for (const auto &[slot, text] : expected) {
        const QString t = QString::fromUtf8(text).replace('_', NB);
        EXPECT_EQ(times.value(slot).toString().toUtf8(), t.toUtf8()) << slot;
        // The JSON is built in slot order, so the stored preference must have 10 and 11 after 9,
        // where a text sort would put them after 1.
        json += QString("\"%1\":\"%2\",").arg(slot, t);
    }
    // Drops the comma left behind by the last slot.
    json.chop(1);
    json += "}";
    EXPECT_EQ(Preferences::instance().getString("timetable_times_T1")->toUtf8(), json.toUtf8());
}

TEST_F(TimetableScreens, FailedCloudWriteOfSlotTimesIsShownAndKeepsThePreference)
{
    const Timetable t = storeTimetable("T1");
    documents->failCommitsUnder(paths::timetableTimes(uid));
    auto *dialog = openTimesDialog(t);
    ASSERT_TRUE(dialog);
    runTask(dialog->calculateAndSaveTimes());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("දෝෂයක්: "));
    EXPECT_NE(toolkit::testing::currentMessage(), "කාලසටහනේ වේලා ගණනය කර සුරක්ෂිත කරන ලදි!");
    EXPECT_TRUE(dialog->isOpen());
    EXPECT_FALSE(dialog->busy());
    // The local copy outlives the failed cloud write: the preference holds the times of the
    // preview, while no times document exists.
    EXPECT_EQ(SlotTimes::fromJson(*Preferences::instance().getString("timetable_times_T1")), dialog->preview());
    EXPECT_FALSE(read(paths::timetableTimes(uid) + "/T1").exists);
}

TEST_F(TimetableScreens, UnreadableStartTimeShowsTheErrorWithAnEmptyPreview)
{
    ValueMap doc = defaultDocument();
    // Can be stored like any text but has no hour and minute to read, so the failure first shows
    // when the dialog computes its preview.
    doc["startTime"] = "soon";
    auto *dialog = openTimesDialog(storeTimetable("T1", doc));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->preview().isEmpty());
    EXPECT_EQ(dialog->previewError(), "දෝෂයක්: Failed to parse timetable.startTime: \"soon\"");
    runTask(dialog->calculateAndSaveTimes());
    EXPECT_EQ(toolkit::testing::currentMessage(), "දෝෂයක්: Failed to parse timetable.startTime: \"soon\"");
    // Unlike a failed cloud write, an unreadable start time stops the save before the preference
    // is written.
    EXPECT_FALSE(Preferences::instance().containsKey("timetable_times_T1"));
}

TEST_F(TimetableScreens, DeletingATimetableRemovesItsCellsTimesAndPreferenceOnly)
{
    storeTimetable("T1");
    storeTimetable("T2");
    for (int n = 3; n <= 6; ++n)
        storeCell("T1", "Monday", QString::number(n), "Art");
    // Same day and slot as one of T1's cells, so a deletion that matched on those alone would take
    // it too.
    storeCell("T2", "Monday", "3", "Music");
    runTask(saveSlotTimesDocument(uid, "T1", liveSlotTimes(Timetable::fromFirestore(read(timetables() + "/T1")))));
    // The content does not matter here; the test asks only whether the key is still there.
    runTask(Preferences::instance().setString("timetable_times_T1", "{}"));

    auto *page = open(new ManageTimetablesPage);
    ASSERT_TRUE(waitFor([&] { return page->timetables().size() == 2; }));

    // A failure on the way leaves the timetable for another try.
    documents->failCommitsUnder(paths::timetableTimes(uid));
    toolkit::testing::answerNext(true);
    // Both timetables are named "A"; the test counts on T1 being the first in the list.
    runTask(page->deleteTimetable(page->timetables()[0]));
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith("කාලසටහන මකන විට දෝෂයක් සිදු විය: "));
    EXPECT_TRUE(read(timetables() + "/T1").exists);
    EXPECT_EQ(page->timetables().size(), 2);

    documents->failCommitsUnder({});
    // The confirmation is declined. Failures are off by now, so the document survives because of
    // the answer and nothing else.
    toolkit::testing::answerNext(false);
    runTask(page->deleteTimetable(page->timetables()[0]));
    EXPECT_TRUE(read(timetables() + "/T1").exists);

    toolkit::testing::answerNext(true);
    toolkit::testing::clearMessages();
    runTask(page->deleteTimetable(page->timetables()[0]));
    EXPECT_EQ(toolkit::testing::currentMessage(), "\"A\" මකා දමන ලදි");
    EXPECT_FALSE(read(timetables() + "/T1").exists);
    EXPECT_FALSE(read(paths::timetableTimes(uid) + "/T1").exists);
    EXPECT_FALSE(Preferences::instance().containsKey("timetable_times_T1"));
    const auto cells = all(paths::timetableEntries(uid));
    // Five cells were stored; the four of T1 are gone and the one of T2 is left.
    ASSERT_EQ(cells.size(), 1);
    EXPECT_EQ(cells[0].id, "T2-Monday-3");
    // The page's list follows the live query, so it may shrink a little after the deletion has
    // finished.
    ASSERT_TRUE(waitFor([&] { return page->timetables().size() == 1; }));
}

TEST_F(TimetableScreens, TimetableListShowsEmptyAndFailedQueriesApart)
{
    auto *page = open(new ManageTimetablesPage);
    // The label is missing until the query has answered, so the lambda checks the pointer before
    // reading the text.
    ASSERT_TRUE(waitFor([&] {
        auto *l = findNamed<QLabel>(page, "centredText");
        return l && l->text() == "කාලසටහන් නොමැත. එකක් සාදන්න + බොත්තම ඔබන්න.";
    }));
    navigator->pop();
    spin(20);
    // The switch affects new live queries only, which is why a second page is opened to see the
    // refusal.
    documents->failListens(true);
    auto *failed = open(new ManageTimetablesPage);
    ASSERT_TRUE(waitFor([&] {
        auto *l = findNamed<QLabel>(failed, "centredText");
        return l && l->text().startsWith("Error: ");
    }));
}

TEST_F(TimetableScreens, TimetablePickerReturnsTheTappedRow)
{
    Timetable a, b;
    a.id = "a";
    a.name = "First";
    b.id = "b";
    b.name = "Second";
    auto *host = open(new toolkit::Screen);
    std::optional<Timetable> chosen;
    bool done = false;
    const QList<Timetable> list{a, b};
    // The coroutine uses these locals through the lambda's captures after its first suspension, so
    // both the lambda and the locals have to live until done is set.
    auto pick = [&]() -> QCoro::Task<> {
        chosen = co_await selectTimetable(host, list);
        done = true;
    };
    auto task = pick();
    ASSERT_TRUE(waitFor([] { return toolkit::testing::topModal() != nullptr; }));
    // Rows come in the order of the list, so the second one belongs to b.
    const auto rows = toolkit::testing::topModal()->findChildren<QPushButton *>("timetableChoice");
    ASSERT_EQ(rows.size(), 2);
    rows[1]->click();
    ASSERT_TRUE(waitFor([&] { return done; }));
    EXPECT_EQ(chosen, b);
}

TEST_F(TimetableScreens, GridStatusCardAndTimes)
{
    const Timetable t = storeTimetable("T1");
    storeCell("T1", "Monday", "3", "English");
    storeCell("T1", "Friday", "11", "Art");
    storeCell("T1", "Monday", "7", "Art");  // a break: shown as the break, not counted
    storeCell("T1", "Sunday", "3", "Art");  // not a school day
    storeCell("T2", "Monday", "4", "Art");  // another timetable
    // A stored times document that differs: the usable start time wins.
    storeOtherTimes("T1");

    auto *page = open(new FullTimetableViewPage(t, {t}));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    // Five days of eleven slots are 55; assembly, attendance and break take one slot a day each,
    // 15 in all, which leaves 40 to fill. Only Monday 3 and Friday 11 count as filled, which is 2
    // / 40 = 5.0%.
    EXPECT_EQ(page->stats(), (TimetableStats{40, 2, 38}));
    EXPECT_EQ(findNamed<QLabel>(page, "completionLine")->text(), "5.0% ක් සම්පූර්ණයි (40න් 2 ක් පිරී ඇත)");
    EXPECT_EQ(page->slotTimes().value("1"), "7:30" + NB + "AM - 7:50" + NB + "AM");
    EXPECT_EQ(findNamed<QLabel>(page->cell("Monday", 3), "cellSubject")->text(), "English");
    EXPECT_EQ(page->cell("Monday", 7)->property("cellKind").toInt(), int(CellKind::Break));

    page->setDetailsShown(true);
    QStringList values;
    for (auto *v : page->findChildren<QLabel *>("statValue"))
        values.append(v->text());
    // The labels follow the sum step by step: days, slots per day, their product, the three
    // deductions of 5, then the slots to fill, the filled and the empty ones.
    EXPECT_EQ(values,
              (QStringList{"5", "11", "5 × 11 = 55", "1 × 5 දින = 5", "1 × 5 දින = 5", "1 × 5 දින = 5", "40", "2", "38"}));

    // Confirms the deletion that the next call asks about.
    toolkit::testing::answerNext(true);
    runTask(page->deleteTimetableEntry("T1-Monday-3"));
    EXPECT_EQ(toolkit::testing::currentMessage(), "කාලච්ඡේදය මකන ලදි.");
    // The open page counts again without being reopened: one cell fewer is filled and one more is
    // empty.
    EXPECT_EQ(page->stats(), (TimetableStats{40, 1, 39}));
    EXPECT_FALSE(read(paths::timetableEntries(uid) + "/T1-Monday-3").exists);
}

TEST_F(TimetableScreens, GridWithoutSchoolDaysOrStartTime)
{
    ValueMap doc = defaultDocument();
    // With no school days there is nothing to fill, and the share must read 0.0% instead of being
    // divided by zero.
    doc["schoolDays"] = Value(QStringList{});
    doc["startTime"] = "";
    const Timetable t = storeTimetable("T1", doc);
    storeOtherTimes("T1");
    auto *page = open(new FullTimetableViewPage(t, {t}));
    ASSERT_TRUE(waitFor([&] { return !page->loading(); }));
    EXPECT_EQ(page->stats(), (TimetableStats{0, 0, 0}));
    EXPECT_EQ(findNamed<QLabel>(page, "completionLine")->text(), "0.0% ක් සම්පූර්ණයි (0න් 0 ක් පිරී ඇත)");
    // An empty start time gives no computed times, so the stored document is used after all, plain
    // spaces included.
    EXPECT_EQ(page->slotTimes().value("1"), "9:00 AM - 9:20 AM");
    const auto times = page->findChildren<QLabel *>("slotTime");
    // The time labels do not depend on the school days. Index 1 is slot 2, which the stored
    // document leaves out.
    ASSERT_EQ(times.size(), 11);
    EXPECT_EQ(times[1]->text(), "N/A");

    // Opened without a timetable, the page shows a placeholder until one is chosen; the drop-down
    // must then agree with the choice.
    auto *empty = open(new FullTimetableViewPage(std::nullopt, {t}));
    ASSERT_TRUE(waitFor([&] { return findNamed<QLabel>(empty, "noTimetable") != nullptr; }));
    empty->chooseTimetable("T1");
    ASSERT_TRUE(waitFor([&] { return empty->shownTimetable() && !empty->loading(); }));
    EXPECT_EQ(empty->timetableDropDown()->value(), Value("T1"));
}

TEST_F(TimetableScreens, PeriodEditorStoresSixKeysUnderTheCellIdAndMovesCells)
{
    const Timetable t = storeTimetable("T1");
    auto *page = open(new AddEditPeriodPage({t}, t, QString("Monday"), QString("3")));
    ASSERT_TRUE(waitFor([&] { return page->subjectsLoaded(); }));
    EXPECT_EQ(page->subjects().size(), 26);  // empty catalogue: the fixed names

    // Each case has one bad field and expects the other to stay without an error: a subject in
    // lower case, a near miss of a known subject, which earns a suggestion, and a grade with a
    // dot.
    const struct {
        const char *subject;
        const char *grade;
        const char *subjectError;
        const char *gradeError;
    } cases[] = {
        {"english", "10-A", "විෂයය ඉංග්රීසියෙන් පමණක් ඇතුළත් කළ යුතු අතර කැපිටල් අකුරින් ආරම්භ විය යුතුය.", ""},
        {"Mathematic", "10-A", "ඔබ යොදන්නට උත්සහ කරන්නේ මේ විෂය : Mathematics?", ""},
        {"English", "12.A", "",
         "ශ්රේණිය සහ පන්තිය ඇතුළත් කළ ආකාරය වැරදී. උදා: 1, 02, G3, Grade 04, Prarmba, Prarmba -A, 5 -A, 6 -B, 13-A, "
         "Pracheena 01, Pracheena 02, Pracheena 03, Privert **. Not allowed: A1, 12.A, 1_c, 1.1."},
    };
    for (const auto &c : cases) {
        page->subjectField()->setText(c.subject);
        page->gradeField()->setText(c.grade);
        runTask(page->savePeriod());
        EXPECT_EQ(page->subjectField()->errorText(), QString::fromUtf8(c.subjectError)) << c.subject;
        EXPECT_EQ(page->gradeField()->errorText(), QString::fromUtf8(c.gradeError)) << c.grade;
        EXPECT_EQ(toolkit::testing::currentMessage(), "කරුණාකර සියලු අවශ්ය ක්ෂේත්ර පුරවන්න.");
        // The message is the same in every case, so it is cleared to make sure that the next one
        // is new.
        toolkit::testing::clearMessages();
    }
    // None of the refused saves left a cell behind.
    EXPECT_TRUE(all(paths::timetableEntries(uid)).isEmpty());

    // Outer blanks are trimmed from both fields, and the blank inside the grade becomes a hyphen:
    // " 10 A " is stored as "10-A".
    page->subjectField()->setText(" English ");
    page->gradeField()->setText(" 10 A ");
    runTask(page->savePeriod());
    EXPECT_EQ(toolkit::testing::currentMessage(), "කාලච්ඡේදය සාර්ථකව සුරකිණි!");
    const auto cell = read(paths::timetableEntries(uid) + "/T1-Monday-3");
    ASSERT_TRUE(cell.exists);
    EXPECT_EQ(Value(cell.data), Value(ValueMap{{"day", "Monday"},
                                               {"periodNumber", "3"},
                                               {"subject", "English"},
                                               {"grade", "10-A"},
                                               {"timetableId", "T1"},
                                               {"timetableName", "A"}}));

    // Edited onto another slot: the old cell goes in the same write.
    auto *edit = open(new AddEditPeriodPage({t}, t, std::nullopt, std::nullopt, TimetableEntry::fromFirestore(cell)));
    ASSERT_TRUE(waitFor([&] { return edit->subjectsLoaded(); }));
    // Day and slot are part of the cell's id, so changing them means a new document,
    // "T1-Tuesday-4", and not an update of the old one.
    edit->chooseDay("Tuesday");
    edit->chooseSlot("4");
    runTask(edit->savePeriod());
    EXPECT_FALSE(read(paths::timetableEntries(uid) + "/T1-Monday-3").exists);
    EXPECT_TRUE(read(paths::timetableEntries(uid) + "/T1-Tuesday-4").exists);
}

TEST_F(TimetableScreens, PeriodEditorShowsNoSelectionForValuesItDoesNotOffer)
{
    const Timetable t = storeTimetable("T1");
    TimetableEntry stray;
    stray.id = "gone-Monday-3";
    stray.timetableId = "gone";
    stray.day = "Monday";
    stray.periodNumber = "3";
    stray.subject = "English";
    stray.grade = "10-A";
    auto *page = open(new AddEditPeriodPage({t}, std::nullopt, std::nullopt, std::nullopt, stray));
    // The entry's timetable is not among those offered. The page must show no choice instead of
    // falling back to T1, and without a timetable there are no days to pick from.
    EXPECT_FALSE(page->chosenTimetable());
    EXPECT_EQ(page->timetableDropDown()->currentIndex(), -1);
    EXPECT_FALSE(page->dayDropDown()->isEnabled());

    // Sunday is not a school day and slot 7 is the break, so both opening values are dropped.
    auto *breakSlot = open(new AddEditPeriodPage({t}, t, QString("Sunday"), QString("7")));
    EXPECT_FALSE(breakSlot->chosenDay());
    EXPECT_FALSE(breakSlot->chosenSlot());
    EXPECT_EQ(breakSlot->slotDropDown()->currentIndex(), -1);
    // The break is refused when chosen later, too, not just as an opening value.
    breakSlot->chooseSlot("7");
    EXPECT_FALSE(breakSlot->chosenSlot());
    breakSlot->chooseDay("Friday");
    breakSlot->chooseSlot("8");
    EXPECT_EQ(breakSlot->slotDropDown()->value(), Value("8"));
    // Choosing a timetable clears the day, even when it is the one already shown.
    breakSlot->chooseTimetable("T1");
    EXPECT_FALSE(breakSlot->chosenDay());
}

TEST_F(TimetableScreens, SubjectsComeFromTheSyllabusesAndTheSharedList)
{
    // "Zoology" stands in a syllabus and in the shared list and must come out once. The empty name
    // is dropped, and "Local" is the name of a syllabus, not of a subject.
    const std::pair<const char *, const char *> catalogue[] = {{"syllabuses/s1", "Local"},
                                                               {"syllabuses/s1/subjects/a", "Zoology"},
                                                               {"syllabuses/s1/subjects/b", ""},
                                                               {"subjects/c", "Art"},
                                                               {"subjects/d", "Zoology"}};
    for (const auto &[path, name] : catalogue) {
        ValueMap doc;
        doc.insert("name", Value(name));
        // Seeded without the access policy, as these documents are shared and not the teacher's
        // own.
        documents->seed(path, doc);
    }
    const QStringList names = runTask(loadSubjectNames());
    EXPECT_EQ(names, (QStringList{"Art", "Zoology"}));
}

TEST_F(TimetableScreens, SlotPickerTicksSharedSlotsTogether)
{
    auto cell = [](const char *t, const char *day, const char *slot) {
        TimetableEntry e;
        e.id = QString("%1-%2-%3").arg(t, day, slot);
        e.timetableId = t;
        e.day = day;
        e.periodNumber = slot;
        e.subject = "Art";
        e.grade = "10-A";
        return e;
    };
    const QList<TimetableEntry> all = {cell("A", "Monday", "3"), cell("B", "Monday", "3"), cell("A", "Friday", "1")};
    // Opens with A's Friday slot already ticked. The dialog is used directly, without a navigator.
    SelectSlotsDialog dialog(all, {cell("A", "Friday", "1")});
    const auto rows = dialog.rows("Monday-3");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->text(), "Period 3: Art\nGrade: 10-A");
    // Both rows have the key "Monday-3", so ticking A's row ticks B's as well. The result is then
    // all three entries in the order of the list, with the Friday one still included.
    rows[0]->click();
    EXPECT_TRUE(rows[1]->isChecked());
    EXPECT_EQ(dialog.result(), all);
    // Unticking works from either row and clears both; the slot ticked at the start stays.
    rows[1]->click();
    EXPECT_FALSE(rows[0]->isChecked());
    EXPECT_EQ(dialog.result(), (QList<TimetableEntry>{all[2]}));
}

// Pictures of the screens for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(TimetableScreens, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    // Applied after the skip, so that an ordinary run keeps its usual look.
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto shot = [&](const char *name) {
        // Gives pending layout and painting time to finish before the window is grabbed.
        spin(150);
        navigator->window()->grab().save(folder + "/" + name + ".png");
    };
    const Timetable t = storeTimetable("T1");
    storeCell("T1", "Monday", "3", "Mathematics");
    storeCell("T1", "Tuesday", "4", "Business Studies");
    storeCell("T1", "Friday", "11", "English");

    auto *editor = open(new TimetableSettingsPage(t));
    shot("layout_editor");
    // An empty name makes the save fail, so that the next picture shows the field's error.
    editor->nameField()->setText("");
    runTask(editor->save());
    shot("layout_editor_errors");
    navigator->pop();

    auto *dialog = openTimesDialog(t);
    shot("slot_time_dialog");
    // The dialog is closed before the screen that hosts it is popped.
    dialog->dismiss();
    navigator->pop();

    auto *grid = open(new FullTimetableViewPage(t, {t}));
    ASSERT_TRUE(waitFor([&] { return !grid->loading(); }));
    shot("grid");
    grid->setDetailsShown(true);
    shot("grid_details");
    navigator->pop();

    auto *period = open(new AddEditPeriodPage({t}, t, QString("Monday"), QString("3")));
    // Both values are refused, so one picture shows the suggestion and the grade error together.
    period->subjectField()->setText("Mathematic");
    period->gradeField()->setText("12.A");
    runTask(period->savePeriod());
    shot("period_editor");

    auto *list = open(new ManageTimetablesPage);
    // Without this wait the picture could show the list before its query has answered.
    ASSERT_TRUE(waitFor([&] { return list->timetables().size() == 1; }));
    shot("timetable_list");
}

TEST_F(TimetableScreens, StoredNamesShowAsTheyAreAndTheGridSharesTheWidth)
{
    // The run of 2000 letters has no place to break, so a label that took its full width would
    // push the layout past the window.
    const QString longText = QStringLiteral("ගණිතය ") + QString(2000, QLatin1Char('w'));
    for (const QString &text : {kMarkup, longText}) {
        // Names the text in a failure message, cut to 20 characters because of the long one.
        SCOPED_TRACE(text.left(20).toStdString());
        ValueMap doc = defaultDocument();
        doc.insert("name", text);
        // Both rounds store under T1 and the same cell id, so the second replaces the first and
        // the list still holds one timetable.
        const Timetable t = storeTimetable("T1", doc);
        storeCell("T1", "Monday", "3", text);
        auto *list = open(new ManageTimetablesPage);
        ASSERT_TRUE(waitFor([&] { return list->timetables().size() == 1; }));
        spin(50);
        if (text == kMarkup)
            expectMarkupShownAsText(navigator->window());
        else
            expectFitsWindow(navigator->window());
        navigator->pop();

        auto *grid = open(new FullTimetableViewPage(t, {t}));
        ASSERT_TRUE(waitFor([&] { return !grid->loading(); }));
        spin(50);
        if (text == kMarkup) {
            expectMarkupShownAsText(grid->cell("Monday", 3));
        } else {
            expectFitsWindow(navigator->window(), {"gridScroll"});
            // The five day columns fill the window's width instead of half of it.
            auto *scroll = findNamed<QScrollArea>(grid, "gridScroll");
            ASSERT_TRUE(scroll);
            // A maximum of 0 means that there is nothing to scroll sideways, so the columns are no
            // wider than the viewport.
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            // Friday is the last school day. Its right edge, mapped into the viewport, may fall at
            // most two pixels short of the viewport's width.
            EXPECT_GE(grid->cell("Friday", 3)->mapTo(scroll->viewport(), QPoint(grid->cell("Friday", 3)->width(), 0)).x(),
                      scroll->viewport()->width() - 2);
        }
        navigator->pop();
        spin(20);
    }
}
