#pragma once
// The lesson parts placed today or later, earliest first; a row opens its
// period log.

#include "scheduling/future_lessons_state.h"
#include "toolkit/navigator.h"

namespace korvane::scheduling {

class FutureLessonsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit FutureLessonsPage(std::optional<UserProfile> userProfile,
                               FutureLessonsState::Clock now = &QDateTime::currentDateTime, QWidget *parent = nullptr);

    const FutureLessonsState &state() const { return state_; }
    bool loading() const { return loading_; }
    const std::optional<UserProfile> &userProfile() const { return userProfile_; }
    // Opens the period log of the row; the list reloads when it closes.
    void openRow(int index);

private:
    QCoro::Task<> loadFutureLessons();
    QCoro::Task<> openPeriodLog(CombinedLessonEntry entry);
    void rebuild();

    std::optional<UserProfile> userProfile_;
    FutureLessonsState state_;
    bool loading_ = true;
};

}  // namespace korvane::scheduling
