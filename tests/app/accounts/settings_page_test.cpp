/*
 * Exercises the settings page on the fixture's account: the default timetable, the reminder
 * switches and time, the push token and signing out. A test first stores documents and local
 * preferences, then opens the page, waits for its load to end and acts through its buttons or
 * coroutine methods. The results are compared in the places a setting can reach: the widgets, the
 * local Preferences and the user document. Answers to dialogs are queued before the call that asks
 * for them.
 */
#include "accounts/push_token.h"
#include "accounts/settings_page.h"
#include "accounts/account_widgets.h"
#include "accounts_fixture.h"
#include "services/dates.h"
#include "toolkit/texts.h"

#include <QElapsedTimer>
#include <QRadioButton>

using namespace korvane;
using namespace korvane::test;

namespace {

class SettingsTest : public AccountsFixture {
protected:
    // Stored values must be in place before this call, since it returns only after the load or a
    // timeout. A timeout is recorded as a failure, yet the caller still receives the page.
    SettingsPage *openSettings()
    {
        auto *page = open(new SettingsPage);
        EXPECT_TRUE(waitFor([page] { return !page->isLoading(); }));
        return page;
    }
    QString userPath() const { return QStringLiteral("users/") + uid; }
    void timetable(const QString &id, const QString &name)
    {
        write(QStringLiteral("users/%1/timetables/%2").arg(uid, id),
              {{QStringLiteral("name"), name}, {QStringLiteral("periodsPerDay"), 8}});
    }
};

}  // namespace

TEST_F(SettingsTest, TheDocumentsDefaultTimetableBeatsTheLocalOne)
{
    timetable(QStringLiteral("t1"), QStringLiteral("Main"));
    timetable(QStringLiteral("t2"), QStringLiteral("Second"));
    write(userPath(), {{QStringLiteral("preferences"),
                        veyra::ValueMap{{QStringLiteral("defaultTimetableId"), QStringLiteral("t2")}}}});
    // The document says t2 and the local preference t1; only differing values can show which
    // source wins.
    runTask(Preferences::instance().setString(QStringLiteral("defaultTimetableId"), QStringLiteral("t1")));
    auto *page = openSettings();
    EXPECT_EQ(page->timetables().size(), 2);
    EXPECT_EQ(page->defaultTimetableId(), QStringLiteral("t2"));
    auto *second = page->findChild<QRadioButton *>(QStringLiteral("timetable_t2"));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(page->findChild<QRadioButton *>(QStringLiteral("timetable_t1"))->isChecked());
}

TEST_F(SettingsTest, ChoosingATimetableMergesIntoPreferencesAndConfirmsForOneSecond)
{
    timetable(QStringLiteral("t1"), QStringLiteral("Main"));
    // The default "gone" matches no timetable, so no button starts out checked. The name and the
    // theme are there to show that the later save merges into the document and into its
    // preferences map instead of replacing them.
    write(userPath(), {{QStringLiteral("fullName"), QStringLiteral("Nimali")},
                       {QStringLiteral("preferences"),
                        veyra::ValueMap{{QStringLiteral("defaultTimetableId"), QStringLiteral("gone")},
                                        {QStringLiteral("theme"), QStringLiteral("dark")}}}});
    auto *page = openSettings();
    EXPECT_FALSE(page->findChild<QRadioButton *>(QStringLiteral("timetable_t1"))->isChecked());
    page->findChild<QRadioButton *>(QStringLiteral("timetable_t1"))->click();
    // The click only starts the save. Its message is awaited first, so the document is read after
    // the write it confirms.
    ASSERT_TRUE(
        waitFor([] { return toolkit::testing::currentMessage() == QStringLiteral("සාමාන්ය කාලසටහන ලෙස සුරකිණි!"); }));
    const auto doc = read(userPath());
    const veyra::ValueMap prefs = doc.data.value(QStringLiteral("preferences")).map();
    EXPECT_EQ(prefs.value(QStringLiteral("defaultTimetableId")).toString(), QStringLiteral("t1"));
    EXPECT_EQ(prefs.value(QStringLiteral("theme")).toString(), QStringLiteral("dark"));
    EXPECT_EQ(doc.data.value(QStringLiteral("fullName")).toString(), QStringLiteral("Nimali"));
    EXPECT_EQ(Preferences::instance().getString(QStringLiteral("defaultTimetableId")), QStringLiteral("t1"));
    // Looked up again below body(), so the check does not depend on the clicked button still being
    // the one shown.
    EXPECT_TRUE(page->body()->findChild<QRadioButton *>(QStringLiteral("timetable_t1"))->isChecked());
    // 1600 ms is an upper limit for a message meant to last one second; a message that vanishes
    // sooner passes too.
    EXPECT_TRUE(waitFor([] { return toolkit::testing::currentMessage().isEmpty(); }, 1600));
}

TEST_F(SettingsTest, ReminderTimeStoresHourAndMinuteLocallyAndTheHourInTheDocument)
{
    auto *page = openSettings();
    // The answer has to be queued first, because the picker opens and is answered while runTask
    // runs the coroutine.
    toolkit::testing::answerNext(QTime(7, 5));
    runTask(page->pickReminderTime());
    EXPECT_EQ(Preferences::instance().getInt(QStringLiteral("reminder_time_hour")), 7);
    EXPECT_EQ(Preferences::instance().getInt(QStringLiteral("reminder_time_minute")), 5);
    EXPECT_EQ(read(userPath()).data.value(QStringLiteral("reminderHour")).toInt(), 7);
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("සිහිකැඳවීම් වේලාව ") +
                                                      dates::shortTime(QTime(7, 5), toolkit::interfaceLocale()) +
                                                      QStringLiteral(" ලෙස සකසන ලදී"));
    // Without this, the message of the successful pick would still be current when the refused one
    // is checked.
    toolkit::testing::clearMessages();

    // A refused write of the hour is reported; the local time is kept.
    documents->failCommitsUnder(userPath());
    toolkit::testing::answerNext(QTime(18, 30));
    runTask(page->pickReminderTime());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith(QStringLiteral("අසමත් විය: ")));
    EXPECT_EQ(Preferences::instance().getInt(QStringLiteral("reminder_time_hour")), 18);
    // Still the 7 of the first pick: after the refused write the local hour is 18 while the
    // document keeps the old one.
    EXPECT_EQ(read(userPath()).data.value(QStringLiteral("reminderHour")).toInt(), 7);
}

TEST_F(SettingsTest, TheMasterSwitchHidesTheOtherRemindersAndKeepsTheirValues)
{
    // Stored as off before the page opens, so an off switch at the end can only be the kept value
    // and not a default of on.
    runTask(Preferences::instance().setBool(QStringLiteral("reminder_tip"), false));
    auto *page = openSettings();
    EXPECT_FALSE(page->reminder(QStringLiteral("reminder_tip")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("timeCard")));
    runTask(page->setReminder(QStringLiteral("reminders_enabled"), false));
    EXPECT_FALSE(page->body()->findChild<QWidget *>(QStringLiteral("reminder_timetable")));
    EXPECT_FALSE(page->body()->findChild<QWidget *>(QStringLiteral("timeCard")));
    EXPECT_EQ(Preferences::instance().getBool(QStringLiteral("reminders_enabled")), false);
    runTask(page->setReminder(QStringLiteral("reminders_enabled"), true));
    // The row was gone while the master switch was off, so it is searched for anew once the switch
    // is back on.
    auto *tip = page->body()->findChild<accounts::SwitchRow *>(QStringLiteral("reminder_tip"));
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->isOn());
}

TEST_F(SettingsTest, DesktopTokenRefreshTriesThreeTimesThenReportsInOrange)
{
    auto *page = openSettings();
    QElapsedTimer clock;
    clock.start();
    runTask(page->refreshPushToken());
    // The waits are real here: 400, 800 and 1200 ms add up to 2400. Reaching that total shows that
    // the attempts failed and waited, since empty answers would have been retried at once.
    EXPECT_GE(clock.elapsed(), 400 + 800 + 1200);
    EXPECT_EQ(toolkit::testing::currentMessage(),
              QStringLiteral("නෝටිෆිකේෂන් ටෝකනය ලබා ගැනීමට අසමත් විය. කරුණාකර අවසර පරීක්ෂා කරන්න."));
    EXPECT_FALSE(read(userPath()).data.contains(QStringLiteral("fcmToken")));
    EXPECT_EQ(accounts::PushTokenFollower::instance().followedUid(), std::nullopt);
}

TEST_F(SettingsTest, AFailedTimetableReadStillShowsThePage)
{
    // The text "eight" stands where the other timetables hold the number 8, which makes the read
    // fail. The page then reports it, shows the notice for an empty list and still offers signing
    // out.
    write(QStringLiteral("users/%1/timetables/bad").arg(uid),
          {{QStringLiteral("periodsPerDay"), QStringLiteral("eight")}});
    auto *page = openSettings();
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith(QStringLiteral("Failed to load timetables: ")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("noTimetables")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("signOut")));
}

TEST_F(SettingsTest, SignOutAsksFirstAndEndsTheTokenFollower)
{
    auto *page = openSettings();
    // Followed by hand, so the two rounds can be told apart: a dismissed question leaves both the
    // user and the follower in place, a confirmed one ends both.
    accounts::PushTokenFollower::instance().follow(uid);
    toolkit::testing::dismissNext();
    runTask(page->signOut());
    EXPECT_TRUE(cloud::Auth::instance().currentUser().has_value());
    EXPECT_EQ(accounts::PushTokenFollower::instance().followedUid(), uid);

    toolkit::testing::answerNext(true);
    runTask(page->signOut());
    EXPECT_TRUE(waitFor([] { return !cloud::Auth::instance().currentUser().has_value(); }));
    EXPECT_EQ(accounts::PushTokenFollower::instance().followedUid(), std::nullopt);
}

TEST_F(SettingsTest, TheTokenFollowerEndsWhenTheTeacherSignsOutAnywhere)
{
    accounts::PushTokenFollower::instance().follow(uid);
    ASSERT_TRUE(waitFor([] { return cloud::Auth::instance().currentUser().has_value(); }));
    // Lets notices of the existing sign-in arrive first. Following has to survive them, so that
    // its end below can be put down to the sign-out.
    spin(20);
    EXPECT_EQ(accounts::PushTokenFollower::instance().followedUid(), uid);
    // Goes straight to Auth with no settings page open, so the page's own signOut() cannot be what
    // ends the following.
    runTask(cloud::Auth::instance().signOut());
    EXPECT_TRUE(waitFor([] { return !accounts::PushTokenFollower::instance().followedUid(); }));
}
