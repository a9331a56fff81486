// The dashboard's state on its own: no widget, its own clock and time limits.
#include "dashboard_fixture.h"
#include "timetable/dashboard_state.h"

#include <QSignalSpy>

namespace korvane::test {
namespace {

class DashboardStateTest : public DashboardFixture {
protected:
    // A state whose clock reads `clock` and whose limits are `limits`.
    std::unique_ptr<DashboardState> makeState()
    {
        return std::make_unique<DashboardState>([this] { return clock; }, [this] { return limits; });
    }

    // A Tuesday, one day after the fixture's own clock (which the state must not read).
    QDateTime clock = QDateTime(QDate(2025, 3, 11), QTime(8, 20));
    HomeTimings limits = HomePage::timings();
};

TEST_F(DashboardStateTest, LoadSequenceWithItsOwnClock)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 8, {QStringLiteral("4")});
    storeTimes(QStringLiteral("T1"), schoolTimes(8));
    auto state = makeState();
    QSignalSpy changed(state.get(), &DashboardState::changed);
    EXPECT_EQ(state->currentDay(), "Tuesday");
    EXPECT_TRUE(state->loading());

    runTask(state->initializePage());
    EXPECT_FALSE(state->loading());
    EXPECT_FALSE(state->offline());
    EXPECT_FALSE(state->timetablesLoading());
    ASSERT_TRUE(state->profile());
    EXPECT_EQ(state->profile()->userName, "nimali");
    ASSERT_TRUE(state->defaultTimetable());
    EXPECT_EQ(state->defaultTimetable()->id, "T1");
    EXPECT_GT(changed.count(), 0);
    // The slot times follow the timetables without being awaited.
    ASSERT_TRUE(waitFor([&] { return state->slotTimes().size() == 8; }));

    // 8:20 falls in the first 40-minute slot from 7:50.
    state->updateCurrentPeriod();
    EXPECT_EQ(state->runningSlot(), (RunningSlot{1, 0.75, 30, 10}));
    EXPECT_EQ(tones, 1);

    // The day changes when the injected clock says so.
    clock = clock.addDays(1);
    state->checkForDayChange();
    EXPECT_EQ(state->currentDay(), "Wednesday");
}

TEST_F(DashboardStateTest, TheLoadLimitIsReadAtEachLoad)
{
    storeProfile();
    auto state = makeState();
    intercepted->hold(userPath());
    limits.loadLimitMs = 150;
    runTask(state->initializePage());
    EXPECT_TRUE(state->offline());
    EXPECT_FALSE(state->loading());
    intercepted->release();
    limits.loadLimitMs = 4000;
    runTask(state->initializePage());
    EXPECT_FALSE(state->offline());
    EXPECT_TRUE(state->profile());
}

TEST_F(DashboardStateTest, TheProfileGateAsksTheView)
{
    auto state = makeState();
    QSignalSpy incomplete(state.get(), &DashboardState::profileIncomplete);
    QSignalSpy onboarding(state.get(), &DashboardState::onboardingIncomplete);
    runTask(state->checkUserProfile());
    EXPECT_EQ(incomplete.count(), 1);
    storeProfile(QStringLiteral("Nimali"), false);
    runTask(state->checkUserProfile());
    EXPECT_EQ(onboarding.count(), 1);
    EXPECT_FALSE(state->profile());
}

TEST_F(DashboardStateTest, NothingAfterClose)
{
    storeProfile();
    storeTimetable(QStringLiteral("T1"), 6);
    auto state = makeState();
    intercepted->hold(userPath() + QStringLiteral("/timetables"));
    bool done = false;
    auto load = [&]() -> QCoro::Task<> {
        co_await state->fetchMasterTimetables();
        done = true;
    };
    auto task = load();
    spin(30);
    state->close();
    intercepted->release();
    ASSERT_TRUE(waitFor([&] { return done; }));
    // The answer came after the close: it is dropped.
    EXPECT_TRUE(state->timetables().isEmpty());
    EXPECT_TRUE(state->timetablesLoading());
}

}  // namespace
}  // namespace korvane::test
