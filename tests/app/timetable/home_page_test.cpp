#include "dashboard_fixture.h"
#include "shown_text.h"
#include "planning/my_lesson_plans_page.h"
#include "planning/my_user_plans_page.h"
#include "scheduling/all_lessons_page.h"
#include "scheduling/future_lessons_page.h"
#include "scheduling/my_schedules_list_page.h"
#include "timetable/full_timetable_view_page.h"
#include "timetable/home_menu.h"
#include "toolkit/placeholder.h"
#include "toolkit/testing.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace korvane::test {
namespace {

using cloud::ValueMap;

class Dashboard : public DashboardFixture {
protected:
    void shorten(void (*change)(HomeTimings &))
    {
        HomeTimings t = HomePage::timings();
        change(t);
        HomePage::setTimings(t);
    }

    void storeEntry(const QString &slot, const QString &subject, const QString &grade)
    {
        ValueMap doc;
        doc.insert(QStringLiteral("day"), QStringLiteral("Monday"));
        doc.insert(QStringLiteral("periodNumber"), slot);
        doc.insert(QStringLiteral("subject"), subject);
        doc.insert(QStringLiteral("grade"), grade);
        doc.insert(QStringLiteral("timetableId"), QStringLiteral("T1"));
        set(userPath() + QStringLiteral("/timetable_entries/T1-Monday-") + slot, doc);
    }

    void storeStatus(const QString &slot, const QString &status)
    {
        ValueMap entry, periods, doc;
        entry.insert(QStringLiteral("status"), status);
        periods.insert(slot, entry);
        doc.insert(QStringLiteral("periods"), periods);
        runTask(db().doc(userPath() + QStringLiteral("/daily_logs/2025-03-10")).set(doc, cloud::SetOptions::merge()));
    }

    void storeScheduleOn(const QDateTime &date, qint64 slot)
    {
        ValueMap lesson;
        lesson.insert(QStringLiteral("title"), QStringLiteral("Fractions"));
        lesson.insert(QStringLiteral("description"), QStringLiteral("Halves and quarters of a whole"));
        documents->seed(QStringLiteral("lessons/fractions"), lesson);
        ValueMap placement, lessons, doc;
        placement.insert(QStringLiteral("date"), cloud::Timestamp::fromDateTime(date).toValue());
        placement.insert(QStringLiteral("period"), slot);
        lessons.insert(QStringLiteral("fractions-1"), placement);
        doc.insert(QStringLiteral("userTimetableId"), QStringLiteral("T1"));
        doc.insert(QStringLiteral("scheduleType"), QStringLiteral("master"));
        doc.insert(QStringLiteral("scheduled_lessons"), lessons);
        set(userPath() + QStringLiteral("/user_schedule/s1"), doc);
    }

    // A school day of eight slots with a break in slot 4 and its times.
    void storeSchoolDay()
    {
        storeProfile();
        storeTimetable(QStringLiteral("T1"), 8, {QStringLiteral("4")});
        storeTimes(QStringLiteral("T1"), schoolTimes(8));
        storeEntry(QStringLiteral("1"), QStringLiteral("Mathematics"), QStringLiteral("7-A"));
        storeEntry(QStringLiteral("2"), QStringLiteral("Science"), QStringLiteral("8-B"));
        storeEntry(QStringLiteral("6"), QStringLiteral("English"), QStringLiteral("6-C"));
        storeScheduleOn(now, 2);
        storeStatus(QStringLiteral("1"), QStringLiteral("completed"));
        storeStatus(QStringLiteral("3"), QStringLiteral("incomplete"));
    }

    PeriodCard *card(HomePage *home, int slot)
    {
        for (auto *c : home->cards())
            if (c->model().slot == slot)
                return c;
        return nullptr;
    }

    toolkit::Screen *top() { return navigator->top(); }
};

TEST_F(Dashboard, TodaysPeriodsWithTheRunningSlot)
{
    storeSchoolDay();
    now = QDateTime(QDate(2025, 3, 10), QTime(8, 40));
    auto *home = openHome();
    ASSERT_TRUE(waitFor([&] { return home->cards().size() == 8 && !home->slotTimes().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !home->todaysSchedule().isEmpty() && !home->logStatuses().isEmpty(); }));
    EXPECT_EQ(home->todayTitle()->text(), QStringLiteral("අද දින කාලසටහන (Monday)"));
    home->updateCurrentPeriod();
    EXPECT_EQ(home->runningSlot(), (RunningSlot{2, 0.25, 10, 30}));
    EXPECT_EQ(tones, 1);
    ASSERT_TRUE(waitFor([&] { return card(home, 2) && card(home, 2)->model().running; }));
    PeriodCard *running = card(home, 2);
    ASSERT_TRUE(running);
    EXPECT_EQ(running->model().title, "Fractions");
    EXPECT_EQ(running->findChild<QLabel *>(QStringLiteral("runningLabel"))->text(),
              QStringLiteral("විනාඩි 10 ගතවී 30 ඉතිරි ව ඇත"));
    EXPECT_EQ(card(home, 5)->model().shownNumber, 4);
    EXPECT_EQ(card(home, 1)->model().mark, LogMark::Completed);
    EXPECT_EQ(card(home, 3)->model().mark, LogMark::Incomplete);

    home->updateCurrentPeriod();  // the same slot: no second tone
    EXPECT_EQ(tones, 1);
    now = QDateTime(QDate(2025, 3, 10), QTime(10, 0));  // slot 4, the break
    home->updateCurrentPeriod();
    EXPECT_EQ(tones, 2);
    EXPECT_TRUE(waitFor([&] { return card(home, 4) && card(home, 4)->model().running; }));

    // A card opens the period log; its closing re-reads the statuses.
    QTest::mouseClick(card(home, 6), Qt::LeftButton);
    spin(20);
    ASSERT_EQ(top()->title(), QStringLiteral("කාලච්ඡේදය 6 අදාළ විස්තරය"));
    storeStatus(QStringLiteral("6"), QStringLiteral("completed"));
    navigator->pop();
    EXPECT_TRUE(waitFor([&] { return card(home, 6) && card(home, 6)->model().mark == LogMark::Completed; }));
    // Break cards do not open anything.
    QTest::mouseClick(card(home, 4), Qt::LeftButton);
    spin(20);
    EXPECT_EQ(top(), home);
}

TEST_F(Dashboard, ListTexts)
{
    storeProfile();
    auto *home = openHome();
    EXPECT_TRUE(
        waitFor([&] { return home->listMessage() == QStringLiteral("කාලසටහනක් තවම සකසා නැති බැවින් තෝරා ගැනීමට නොහැක."); }));
    storeTimetable(QStringLiteral("T1"), 6);
    now = QDateTime(QDate(2025, 3, 9), QTime(9, 0));  // a Sunday
    home->checkForDayChange();
    runTask(home->fetchMasterTimetables());
    EXPECT_EQ(home->todayTitle()->text(), QStringLiteral("අද දින කාලසටහන (Sunday)"));
    EXPECT_TRUE(waitFor([&] {
        return home->listMessage() == QStringLiteral("අද දිනය තාලසටහනට අනුව විවේක දිනයක් බැවින් අද දිනට පාඩම් සැලසුම් කොට නැත. ");
    }));
    // Without slot times every card reads "Time not set" and nothing runs.
    now = QDateTime(QDate(2025, 3, 10), QTime(9, 0));
    home->checkForDayChange();
    ASSERT_TRUE(waitFor([&] { return home->cards().size() == 6; }));
    EXPECT_EQ(home->cards().first()->model().timeText, "Time not set");
    home->updateCurrentPeriod();
    EXPECT_FALSE(home->runningSlot().slot);
    EXPECT_EQ(tones, 0);
}

TEST_F(Dashboard, HangingReadShowsTheOfflineScreenAndRetryWorks)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    shorten([](HomeTimings &t) { t.loadLimitMs = 400; });
    intercepted->hold(userPath());
    auto *home = open(new HomePage);
    EXPECT_TRUE(home->loading());
    ASSERT_TRUE(waitFor([&] { return home->offline(); }, 3000));
    EXPECT_FALSE(home->loading());
    EXPECT_TRUE(home->offlineView()->isVisible());
    // The network returns: the running sequence fills the state, the offline screen stays.
    intercepted->release();
    ASSERT_TRUE(waitFor([&] { return home->timetables().size() == 1; }));
    EXPECT_TRUE(home->offline());
    home->retryButton()->click();
    ASSERT_TRUE(waitFor([&] { return !home->offline() && !home->loading() && !home->timetablesLoading(); }));
    EXPECT_FALSE(home->offlineView()->isVisible());
    EXPECT_EQ(home->defaultTimetable()->id, "T1");
}

TEST_F(Dashboard, TimetablesTimeOutKeepsThePreviousList)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    auto *home = openHome();
    ASSERT_EQ(home->timetables().size(), 1);
    shorten([](HomeTimings &t) { t.timetablesLimitMs = 200; });
    intercepted->hold(userPath() + QStringLiteral("/timetables"));
    runTask(home->fetchMasterTimetables());
    EXPECT_EQ(toolkit::testing::currentMessage(),
              QStringLiteral("Failed to load timetables: Timetables fetch timed out"));
    EXPECT_EQ(home->timetables().size(), 1);
    EXPECT_FALSE(home->timetablesLoading());
}

TEST_F(Dashboard, RefusedReadsAreOnlyLogged)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    intercepted->refuse(userPath() + QStringLiteral("/timetables"));
    auto *home = openHome();
    spin(50);
    EXPECT_EQ(toolkit::testing::currentMessage(), QString());
    EXPECT_TRUE(home->timetables().isEmpty());
    EXPECT_FALSE(home->offline());
    ASSERT_TRUE(home->profile());

    intercepted->refuse(userPath());
    auto *second = openHome();
    spin(50);
    EXPECT_EQ(toolkit::testing::currentMessage(), QString());
    EXPECT_FALSE(second->profile());
    EXPECT_EQ(second->nameLabel()->text(), "Welcome!");
}

TEST_F(Dashboard, ProfileGate)
{
    const QString editor = QStringLiteral("ඔබේ ගිණුම සංස්කරණය කරන්න");
    const QString onboarding =
        QStringLiteral("Korvane Index වෙත ඔබව සාදරයෙන් පිළිගනිමු! ඔබේ වෘත්තීය ගුරු ජීවිතය පෙරළිකාර වෙනස දැන් ආරම්භ කරමු");
    const struct {
        std::optional<QString> fullName;  // none: no user document
        bool onboarded;
        QString opens;  // empty: the dashboard stays
    } cases[] = {
        {std::nullopt, true, editor},         {QStringLiteral(""), true, editor},
        {QStringLiteral(" "), true, {}},      {QStringLiteral("Nimali"), false, onboarding},
        {QStringLiteral("Nimali"), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fullName.value_or(QStringLiteral("no document")).toStdString() +
                     (c.onboarded ? " onboarded" : ""));
        if (c.fullName)
            storeProfile(*c.fullName, c.onboarded);
        else
            runTask(db().doc(userPath()).remove());
        auto *page = new HomePage;
        QPointer<HomePage> home(page);  // the gate may close it before open() returns
        open(page);
        auto gone = [&] { return !home || !home->isOpen(); };
        ASSERT_TRUE(waitFor([&] { return gone() || !home->loading(); }));
        spin(30);
        if (c.opens.isEmpty()) {
            EXPECT_EQ(top(), home.data()) << c.fullName.value_or("-").toStdString();
        } else {
            EXPECT_TRUE(gone());
            EXPECT_EQ(top()->title(), c.opens);
            EXPECT_FALSE(top()->backButtonShown() && navigator->depth() > 2);
        }
        while (navigator->canPop())
            navigator->pop();
    }
}

TEST_F(Dashboard, DayChangeComparesTheWholeDate)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    storeScheduleOn(now.addDays(7), 3);
    auto *home = openHome();
    ASSERT_TRUE(home->defaultTimetable());
    EXPECT_TRUE(home->todaysSchedule().isEmpty());
    now = now.addDays(7);  // the same weekday a week later
    home->onApplicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(waitFor([&] { return home->todaysSchedule().contains(3); }));
    EXPECT_EQ(home->currentDay(), "Monday");
}

TEST_F(Dashboard, UnreadBadgeCountsTheStoredConversations)
{
    // On the local project: her conversations are read by the poll's query,
    // another teacher's are not.
    storeProfile();
    auto store = [&](const char *id, qint64 count, const QString &with = QStringLiteral("other")) {
        cloud::ValueList participants{uid, with};
        documents->seed(QStringLiteral("conversations/") + QString::fromLatin1(id),
                        {{QStringLiteral("participants"), participants},
                         {QStringLiteral("unreadCount_") + uid, count},
                         {QStringLiteral("unreadCount_") + with, qint64(5)}});
    };
    documents->seed(QStringLiteral("conversations/theirs"),
                    {{QStringLiteral("participants"), cloud::ValueList{QStringLiteral("a"), QStringLiteral("b")}},
                     {QStringLiteral("unreadCount_") + uid, qint64(40)}});
    auto *home = openHome();
    runTask(home->pollUnreadMessages(uid));
    EXPECT_EQ(home->unreadCount(), 0);
    EXPECT_FALSE(home->unreadBadge()->isVisible());

    store("a", 3);
    store("b", 4, QStringLiteral("third"));
    runTask(home->pollUnreadMessages(uid));
    EXPECT_EQ(home->unreadCount(), 7);
    EXPECT_TRUE(home->unreadBadge()->isVisible());
    EXPECT_EQ(home->unreadBadge()->text(), "7");

    store("a", 96);
    runTask(home->pollUnreadMessages(uid));
    EXPECT_EQ(home->unreadCount(), 100);
    EXPECT_EQ(home->unreadBadge()->text(), "99+");
}

TEST_F(Dashboard, MenuBarAndHeaderOpenTheirScreens)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    auto *home = openHome();
    EXPECT_EQ(home->nameLabel()->text(), "nimali");

    // The menu's full timetable reloads the dashboard when it closes.
    toolkit::testing::handleNext(
        [](toolkit::Modal *m) { static_cast<HomeMenu *>(m)->entryButton(QStringLiteral("full_timetable"))->click(); });
    home->menuButton()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<FullTimetableViewPage *>(top()) != nullptr; }));
    intercepted->clearQueries();
    navigator->pop();
    EXPECT_TRUE(waitFor([&] {
        for (const auto &q : intercepted->queries())
            if (q.collection == userPath() + QStringLiteral("/timetables"))
                return true;
        return false;
    }));

    // The menu's term plans open the plans screen.
    toolkit::testing::handleNext(
        [](toolkit::Modal *m) { static_cast<HomeMenu *>(m)->entryButton(QStringLiteral("term_plans"))->click(); });
    home->menuButton()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MyUserPlansPage *>(top()) != nullptr; }));
    navigator->pop();

    // The menu's own lesson plans.
    toolkit::testing::handleNext(
        [](toolkit::Modal *m) { static_cast<HomeMenu *>(m)->entryButton(QStringLiteral("my_lesson_plans"))->click(); });
    home->menuButton()->click();
    ASSERT_TRUE(waitFor([&] { return qobject_cast<MyLessonPlansPage *>(top()) != nullptr; }));
    navigator->pop();

    // The two lesson lists get the teacher's profile; the schedules list opens too.
    for (const QString &entry : {QStringLiteral("all_lessons"), QStringLiteral("future_lessons"),
                                QStringLiteral("my_schedules")}) {
        toolkit::testing::handleNext(
            [entry](toolkit::Modal *m) { static_cast<HomeMenu *>(m)->entryButton(entry)->click(); });
        home->menuButton()->click();
        ASSERT_TRUE(waitFor([&] { return navigator->depth() == 3; })) << entry.toStdString();
        if (auto *all = qobject_cast<scheduling::AllLessonsPage *>(top()))
            EXPECT_EQ(all->userProfile()->id, uid);
        else if (auto *future = qobject_cast<scheduling::FutureLessonsPage *>(top()))
            EXPECT_EQ(future->userProfile()->id, uid);
        else
            EXPECT_TRUE(qobject_cast<scheduling::MySchedulesListPage *>(top())) << entry.toStdString();
        navigator->pop();
        spin(20);
    }

    // The bar: selection, its screen, and nothing reloaded on return.
    home->toolBar()->item(2)->click();
    spin(20);
    EXPECT_EQ(home->selectedBarItem(), 2);
    EXPECT_EQ(top()->title(), QStringLiteral("ගුරු ප්රජාව"));
    EXPECT_EQ(top()->property("initialTab").toInt(), 0);
    EXPECT_TRUE(top()->backButtonShown());
    navigator->pop();
    home->inboxButton()->click();
    spin(20);
    EXPECT_EQ(top()->property("initialTab").toInt(), 1);
    navigator->pop();

    // Sign-out asks nothing and opens nothing.
    toolkit::testing::handleNext(
        [](toolkit::Modal *m) { static_cast<HomeMenu *>(m)->entryButton(QStringLiteral("sign_out"))->click(); });
    home->menuButton()->click();
    EXPECT_TRUE(waitFor([] { return !cloud::Auth::instance().currentUser(); }));
    EXPECT_EQ(top(), home);
}

TEST_F(Dashboard, AVerifiedAddressShowsNoBanner)
{
    storeProfile();
    auto *home = openHome();
    ASSERT_TRUE(cloud::Auth::instance().currentUser()->emailVerified);
    runTask(home->checkEmailVerification());
    EXPECT_TRUE(home->emailVerified());
    EXPECT_FALSE(home->verificationBanner()->isVisible());
    EXPECT_EQ(toolkit::testing::currentMessage(), QString());
}

// A name, a subject, a class and a lesson as a teacher may have typed them.
TEST_F(Dashboard, StoredTextsShowAsTheyAreAndNeverWidenThePage)
{
    const QString longText = QStringLiteral("සිංහල ") + QString(2000, QLatin1Char('w'));
    for (const QString &text : {kMarkup, longText}) {
        SCOPED_TRACE(text.left(40).toStdString());
        cloud::ValueMap profile;
        profile.insert(QStringLiteral("fullName"), text);
        profile.insert(QStringLiteral("userName"), text);
        profile.insert(QStringLiteral("onboardingCompleted"), true);
        set(userPath(), profile);
        storeTimetable(QStringLiteral("T1"), 3);
        storeTimes(QStringLiteral("T1"), schoolTimes(3));
        storeEntry(QStringLiteral("1"), text, text);
        ValueMap lesson;
        lesson.insert(QStringLiteral("title"), text);
        lesson.insert(QStringLiteral("description"), text);
        documents->seed(QStringLiteral("lessons/fractions"), lesson);
        storeScheduleOn(now, 2);
        auto *home = openHome();
        ASSERT_TRUE(waitFor([&] { return home->cards().size() == 3 && !home->todaysSchedule().isEmpty(); }));
        spin(50);
        QWidget *window = navigator->window();
        if (text == kMarkup) {
            expectMarkupShownAsText(window);
            EXPECT_EQ(home->nameLabel()->text(), kMarkup);
            const QString shots = qEnvironmentVariable("KORVANE_SHOT_DIR");
            if (!shots.isEmpty()) {
                toolkit::applyDarkTheme(*qApp);
                spin(300);
                window->grab().save(shots + QStringLiteral("/dashboard_markup.png"));
            }
        } else {
            expectFitsWindow(window);
            EXPECT_LE(home->nameLabel()->width(), window->width());
        }
        navigator->pop();
        spin(20);
    }
}

// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.
TEST_F(Dashboard, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    auto shot = [&](const char *name) {
        spin(300);
        navigator->window()->grab().save(folder + "/" + name + ".png");
    };
    storeSchoolDay();
    now = QDateTime(QDate(2025, 3, 10), QTime(8, 40));
    intercepted->answer(QStringLiteral("conversations"), {});
    intercepted->answer(QStringLiteral("marketplace_items"), {});
    auto *home = openHome();
    ASSERT_TRUE(waitFor([&] { return home->cards().size() == 8 && !home->slotTimes().isEmpty(); }));
    ASSERT_TRUE(waitFor([&] { return !home->todaysSchedule().isEmpty(); }));
    home->updateCurrentPeriod();
    shot("dashboard");
    toolkit::testing::handleNext([&](toolkit::Modal *) { shot("dashboard_menu"); });
    home->menuButton()->click();
    spin(400);
    if (auto *m = toolkit::testing::topModal())
        m->dismiss();
    now = QDateTime(QDate(2025, 3, 10), QTime(17, 5));
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        shot("dashboard_reminders");
        m->dismiss();
    });
    runTask(home->checkAndShowDailyReminders());
    intercepted->hold(userPath());
    shorten([](HomeTimings &t) { t.loadLimitMs = 200; });
    runTask(home->initializePage());
    shot("dashboard_offline");
}

}  // namespace
}  // namespace korvane::test
