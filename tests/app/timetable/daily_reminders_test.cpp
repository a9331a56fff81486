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
    documents->seed(QStringLiteral("marketplace_items/m1"), {{QStringLiteral("uploaderId"), uid}});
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

TEST_F(DailyReminders, AFailingCheckLeavesTheOthersAndTheTip)
{
    // Each check on its own: the sheet keeps every other reminder and the tip.
    const struct {
        QString refused;
        QString missing;
    } cases[] = {
        {userPath() + QStringLiteral("/academic_calendars"), QStringLiteral("අධ්යයන වර්ෂය සකසා නැත")},
        {userPath() + QStringLiteral("/user_term_plans"), QStringLiteral("කාර්ය සැලසුම් සාදා නැත")},
        {QStringLiteral("marketplace_items"), QStringLiteral("ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න")},
    };
    auto *home = openHome();
    for (const auto &c : cases) {
        intercepted->refuse(c.refused);
        runTask(Preferences::instance().remove(reminderDateKey(uid)));
        const auto titles = check(home);
        ASSERT_TRUE(titles) << c.refused.toStdString();
        QStringList expected{"කාල සටහන සකසා නැත", "අධ්යයන වර්ෂය සකසා නැත", "කාර්ය සැලසුම් සාදා නැත",
                             "ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න", "දිනේ ආශ්රාව"};
        expected.removeOne(c.missing);
        EXPECT_EQ(*titles, expected) << c.refused.toStdString();
        intercepted->refuse({});
    }
}

TEST_F(DailyReminders, TheLocalProjectAnswersTheMarketplaceCheck)
{
    // No query of the sheet is refused on a local project: a teacher's own
    // material in the marketplace leaves its reminder out.
    documents->seed(QStringLiteral("marketplace_items/m1"), {{QStringLiteral("uploaderId"), QStringLiteral("other")}});
    auto *home = openHome();
    auto titles = check(home);
    ASSERT_TRUE(titles);
    EXPECT_TRUE(titles->contains(QStringLiteral("ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න")));
    documents->seed(QStringLiteral("marketplace_items/m2"), {{QStringLiteral("uploaderId"), uid}});
    runTask(Preferences::instance().remove(reminderDateKey(uid)));
    titles = check(home);
    ASSERT_TRUE(titles);
    EXPECT_FALSE(titles->contains(QStringLiteral("ඉගෙනුම් ද්රව්ය සාදා ආදායම් ලබා ගන්න")));
    EXPECT_TRUE(titles->contains(QStringLiteral("දිනේ ආශ්රාව")));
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
