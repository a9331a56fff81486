#include "dashboard_fixture.h"
#include "services/preferences.h"
#include "timetable/daily_reminders_sheet.h"
#include "toolkit/testing.h"
#include "toolkit/icons.h"

#include <QLabel>

namespace korvane::test {
namespace {

class DailyReminders : public DashboardFixture {
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        if (HasFatalFailure())
            return;
        storeProfile();
        intercepted->answer(QStringLiteral("marketplace_items"), {});
    }

    // Runs the check; the titles of the sheet's cards, or none when no sheet opened.
    std::optional<QStringList> check(HomePage *home)
    {
        auto shown = std::make_shared<std::optional<QStringList>>();
        toolkit::testing::handleNext([shown](toolkit::Modal *modal) {
            QStringList titles;
            for (auto *label : modal->findChildren<QLabel *>(QStringLiteral("reminderTitle")))
                titles << label->text();
            *shown = titles;
            modal->dismiss();
        });
        runTask(home->checkAndShowDailyReminders());
        toolkit::testing::clearAnswers();
        return *shown;
    }

    std::optional<QString> storedDate() { return Preferences::instance().getString(reminderDateKey(uid)); }
    void setSwitch(const char *key, bool on) { runTask(Preferences::instance().setBool(QString::fromLatin1(key), on)); }
};

TEST_F(DailyReminders, ShownOnceADayPerTeacher)
{
    auto *home = openHome();
    const auto titles = check(home);
    ASSERT_TRUE(titles);
    EXPECT_EQ(*titles, (QStringList{"කාල සටහන සකසා නැත", "අධ්යයන වර්ෂය සකසා නැත", "කාර්ය සැලසුම් සාදා නැත",
                                    "ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න", "දිනේ ආශ්රාව"}));
    EXPECT_EQ(storedDate(), QStringLiteral("2025-03-10"));
    EXPECT_FALSE(check(home));
    // Another teacher on this device keeps a date of her own.
    EXPECT_FALSE(Preferences::instance().getString(reminderDateKey(QStringLiteral("someone-else"))));
    // The next day it shows again.
    now = now.addDays(1);
    EXPECT_TRUE(check(home));
}

TEST_F(DailyReminders, NothingStoredWhenOffOrEmpty)
{
    setSwitch("reminders_enabled", false);
    auto *home = openHome();
    EXPECT_FALSE(check(home));
    EXPECT_FALSE(storedDate());

    setSwitch("reminders_enabled", true);
    setSwitch("reminder_tip", false);
    storeTimetable(QStringLiteral("T1"), 6);
    set(userPath() + QStringLiteral("/academic_calendars/c1"), {{QStringLiteral("year"), qint64(2025)}});
    set(userPath() + QStringLiteral("/user_term_plans/p1"), {{QStringLiteral("name"), QStringLiteral("Plan")}});
    cloud::DocumentSnapshot material;
    material.id = QStringLiteral("m1");
    material.exists = true;
    intercepted->answer(QStringLiteral("marketplace_items"), {material});
    runTask(home->fetchMasterTimetables());
    EXPECT_FALSE(check(home));
    EXPECT_FALSE(storedDate());
}

TEST_F(DailyReminders, TimetablesStillLoadingAreReadOnce)
{
    storeTimetable(QStringLiteral("T1"), 6);
    intercepted->hold(userPath() + QStringLiteral("/timetables"));
    auto *home = open(new HomePage);
    ASSERT_TRUE(waitFor([&] { return home->timetablesLoading() && home->profile(); }));
    const auto titles = check(home);
    ASSERT_TRUE(titles);
    EXPECT_FALSE(titles->contains(QStringLiteral("කාල සටහන සකසා නැත")));
    EXPECT_TRUE(titles->contains(QStringLiteral("දිනේ ආශ්රාව")));
}

TEST_F(DailyReminders, AFailingQueryKeepsTheItemsBefore)
{
    intercepted->refuse(userPath() + QStringLiteral("/academic_calendars"));
    auto *home = openHome();
    EXPECT_EQ(check(home), (QStringList{"කාල සටහන සකසා නැත"}));
}

TEST(DailyRemindersSheetView, GreetingAndTipAt1659And1700)
{
    UserProfile profile;
    profile.fullName = QStringLiteral("Nimali Perera");
    const QDate day(2025, 3, 10);
    const QList<ReminderItem> items{{toolkit::Icon::LightBulb, Qt::cyan, "t", tipOfDay(day.day()), std::nullopt, {}}};
    DailyRemindersSheet afternoon(items, profile, QDateTime(day, QTime(16, 59)));
    DailyRemindersSheet evening(items, profile, QDateTime(day, QTime(17, 0)));
    EXPECT_EQ(afternoon.greeting(), QStringLiteral("සුභ දහවලක් Nimali!"));
    EXPECT_EQ(evening.greeting(), QStringLiteral("සුභ සන්ධ්යාවක් Nimali!"));
    EXPECT_EQ(afternoon.findChild<QLabel *>(QStringLiteral("greetingDate"))->text(), "Monday, March 10");
    EXPECT_EQ(afternoon.findChild<QLabel *>(QStringLiteral("reminderMessage"))->text(),
              QStringLiteral("හොඳ ගුරුවරයෙකු ශිෂ්යයාගේ ජීවිතය වෙනස් කළ හැකිය. ✨"));
    EXPECT_TRUE(afternoon.actionChips().isEmpty());
}

}  // namespace
}  // namespace korvane::test
