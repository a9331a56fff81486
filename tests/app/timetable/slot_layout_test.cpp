#include "timetable/slot_layout.h"
#include "timetable_documents.h"

#include <gtest/gtest.h>

using namespace korvane;
using veyra::Value;
using veyra::ValueMap;

namespace {

ValueMap intMap(std::initializer_list<std::pair<const char *, int>> entries)
{
    ValueMap m;
    for (const auto &[k, v] : entries)
        m.insert(QString::fromUtf8(k), Value(qint64(v)));
    return m;
}

TimetableForm newForm(const QString &name = QStringLiteral("A"))
{
    TimetableForm form = TimetableForm::newTimetable();
    form.name = name;
    form.startTime = QTime(7, 30);
    return form;
}

}  // namespace

TEST(SlotLayout, NewTimetableSavedUnchangedWritesExactlyTheTwelveKeys)
{
    EXPECT_EQ(Value(newForm().toDocument()), Value(test::defaultTimetableDocument()));
}

TEST(SlotLayout, StartTimeIsPaddedAndNameKeptAsTyped)
{
    TimetableForm form = newForm(QStringLiteral("   "));
    form.startTime = QTime(7, 5);
    EXPECT_EQ(form.toDocument()["startTime"], Value("07:05"));
    EXPECT_EQ(form.toDocument()["name"], Value("   "));
    form.startTime = QTime(13, 0);
    EXPECT_EQ(form.toDocument()["startTime"], Value("13:00"));
}

TEST(SlotLayout, LayoutWithoutAttendanceOrAssemblyKeepsTheirDefaults)
{
    TimetableForm form = newForm();
    form.layout = SlotLayout({{SlotKind::Period, std::nullopt}, {SlotKind::Break, 15}});
    const ValueMap doc = form.toDocument();
    EXPECT_EQ(doc["attendancePeriods"], Value(QStringList{}));
    EXPECT_EQ(doc["assemblyPeriods"], Value(QStringList{}));
    EXPECT_EQ(doc["attendanceDuration"], Value(qint64(10)));
    EXPECT_EQ(doc["assemblyDuration"], Value(qint64(20)));
    EXPECT_EQ(doc["periodsPerDay"], Value(qint64(2)));
}

TEST(SlotLayout, RetypingResetsTheLength)
{
    SlotLayout layout({{SlotKind::Break, 25}});
    layout.changeSlotType(0, SlotKind::Period);
    EXPECT_EQ(layout.entries()[0], (SlotEntry{SlotKind::Period, std::nullopt}));
    layout.changeSlotType(0, SlotKind::Break);
    EXPECT_EQ(layout.entries()[0], (SlotEntry{SlotKind::Break, 15}));
    layout.setSlotDuration(0, 30);
    layout.changeSlotType(0, SlotKind::Break);
    EXPECT_EQ(layout.entries()[0].duration, 15);
}

TEST(SlotLayout, OwnLengthEqualToTheDefaultGetsNoSlotDuration)
{
    TimetableForm form = newForm();
    form.defaultDurationText = QStringLiteral("45");
    form.layout = SlotLayout({{SlotKind::Period, std::nullopt}, {SlotKind::Period, std::nullopt}});
    form.layout.setSlotDuration(0, 45);
    form.layout.setSlotDuration(1, 40);
    EXPECT_EQ(form.toDocument()["slotDurations"], Value(intMap({{"2", 40}})));
    EXPECT_EQ(form.toDocument()["periodDuration"], Value(qint64(45)));
}

TEST(SlotLayout, DefaultLengthInputReadsAsWholeNumberOr40)
{
    const std::pair<const char *, int> cases[] = {{"0", 0},   {"abc", 40},  {"", 40},
                                                  {"45", 45}, {" 35 ", 35}, {"4.5", 40}};
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(defaultDurationOf(QString::fromUtf8(text)), expected) << text;
    SlotLayout layout = SlotLayout::newDay();
    EXPECT_EQ(layout.lengthOf(2, defaultDurationOf("0")), 0);
    EXPECT_EQ(layout.lengthOf(0, defaultDurationOf("0")), 20);
}

TEST(SlotLayout, AddRemoveAndTheLastSlotStays)
{
    SlotLayout layout({{SlotKind::Period, std::nullopt}});
    layout.removeSlot(0);
    EXPECT_EQ(layout.size(), 1);
    layout.addSlot(SlotKind::Attendance);
    layout.addSlot(SlotKind::Assembly);
    layout.addSlot(SlotKind::Break);
    layout.addSlot(SlotKind::Period);
    EXPECT_EQ(layout.entries()[1].duration, 10);
    EXPECT_EQ(layout.entries()[2].duration, 20);
    EXPECT_EQ(layout.entries()[3].duration, 15);
    EXPECT_EQ(layout.entries()[4].duration, std::nullopt);
    EXPECT_EQ(layout.teachingPeriodCount(), 2);
    layout.removeSlot(0);
    EXPECT_EQ(layout.size(), 4);
    EXPECT_EQ(layout.entries()[0].type, SlotKind::Attendance);
}

TEST(SlotLayout, DraggingSlotOneBelowSlotThreeRenumbersAndPreviewsFollow)
{
    SlotLayout layout({{SlotKind::Assembly, 20}, {SlotKind::Attendance, 10}, {SlotKind::Period, std::nullopt}});
    layout.moveSlot(0, 3);  // dropped after the third card
    EXPECT_EQ(layout.entries()[0].type, SlotKind::Attendance);
    EXPECT_EQ(layout.entries()[1].type, SlotKind::Period);
    EXPECT_EQ(layout.entries()[2].type, SlotKind::Assembly);
    const QString nb = QString(QChar(0x202F));
    EXPECT_EQ(layout.previewTime(2, QTime(7, 30), 40), "8:20" + nb + "AM - 8:40" + nb + "AM");
    EXPECT_EQ(layout.previewTime(0, std::nullopt, 40), QString());
}

TEST(SlotLayout, StoredStartTimeByEachEditorsRule)
{
    struct Case {
        const char *stored;
        std::optional<QTime> settings;
        std::optional<QTime> edit;
    };
    const Case cases[] = {
        {"07:30", QTime(7, 30), QTime(7, 30)}, {"7:30:00", std::nullopt, QTime(7, 30)},
        {"ab:cd", QTime(7, 30), std::nullopt}, {"", std::nullopt, std::nullopt},
        {"8:xx", QTime(8, 30), std::nullopt},  {"25:00", std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(storedStartTime(c.stored, LayoutRules::Settings), c.settings) << c.stored;
        EXPECT_EQ(storedStartTime(c.stored, LayoutRules::Edit), c.edit) << c.stored;
    }
}

TEST(SlotLayout, LoadingAStoredTimetableByEachEditorsRule)
{
    Timetable t;
    t.name = QStringLiteral("T");
    t.periodDuration = 40;
    t.periodsPerDay = 4;
    t.schoolDays = {"Friday", "Monday", "Funday"};
    t.breakPeriods = {"2", "3"};
    t.attendancePeriods = {"1"};
    t.attendanceDuration = 12;
    t.breakDurations = {{"3", 25}};
    t.slotDurations = {{"2", 5}, {"4", 50}};

    const SlotLayout settings = SlotLayout::fromTimetable(t, LayoutRules::Settings);
    EXPECT_EQ(settings.entries(),
              (QList<SlotEntry>{
                  {SlotKind::Attendance, 12}, {SlotKind::Break, 5}, {SlotKind::Break, 25}, {SlotKind::Period, 50}}));
    const SlotLayout edit = SlotLayout::fromTimetable(t, LayoutRules::Edit);
    EXPECT_EQ(edit.entries(),
              (QList<SlotEntry>{
                  {SlotKind::Attendance, 12}, {SlotKind::Break, 15}, {SlotKind::Break, 25}, {SlotKind::Period, 50}}));
    EXPECT_EQ(TimetableForm::fromTimetable(t, LayoutRules::Edit).schoolDays, (QStringList{"Monday", "Friday"}));

    t.periodsPerDay = 0;
    EXPECT_EQ(SlotLayout::fromTimetable(t, LayoutRules::Settings).size(), 0);
    EXPECT_EQ(SlotLayout::fromTimetable(t, LayoutRules::Edit).entries(),
              QList<SlotEntry>(8, SlotEntry{SlotKind::Period, std::nullopt}));
}

TEST(SlotLayout, SavedThenLoadedGivesTheSameLayout)
{
    TimetableForm form = newForm();
    form.layout.setSlotDuration(3, 35);
    const ValueMap doc = form.toDocument();
    Timetable t;
    t.periodsPerDay = doc["periodsPerDay"].toInt();
    t.periodDuration = doc["periodDuration"].toInt();
    for (const Value &v : doc["breakPeriods"].list())
        t.breakPeriods.append(v.toString());
    for (const Value &v : doc["attendancePeriods"].list())
        t.attendancePeriods.append(v.toString());
    for (const Value &v : doc["assemblyPeriods"].list())
        t.assemblyPeriods.append(v.toString());
    t.attendanceDuration = doc["attendanceDuration"].toInt();
    t.assemblyDuration = doc["assemblyDuration"].toInt();
    for (auto it = doc["slotDurations"].map().begin(); it != doc["slotDurations"].map().end(); ++it)
        t.slotDurations.insert(it.key(), it->toInt());
    for (auto it = doc["breakDurations"].map().begin(); it != doc["breakDurations"].map().end(); ++it)
        t.breakDurations.insert(it.key(), it->toInt());
    EXPECT_EQ(SlotLayout::fromTimetable(t, LayoutRules::Settings).entries(), form.layout.entries());
    EXPECT_EQ(SlotLayout::fromTimetable(t, LayoutRules::Edit).entries(), form.layout.entries());
}
