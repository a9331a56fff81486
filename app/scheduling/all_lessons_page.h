#pragma once
// Every lesson part of the year's schedules with its log status, filtered by
// subject, grade, term and status; a row opens its period log.

#include "scheduling/all_lessons_state.h"
#include "toolkit/navigator.h"

#include <QDate>

class QVBoxLayout;

namespace korvane::scheduling {

class AllLessonsPage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit AllLessonsPage(std::optional<UserProfile> userProfile, int year = QDate::currentDate().year(),
                            QWidget *parent = nullptr);

    AllLessonsState &state() { return state_; }
    bool loading() const { return loading_; }
    const std::optional<UserProfile> &userProfile() const { return userProfile_; }

    void chooseSubject(const QString &value);
    void chooseGrade(const QString &value);
    void chooseTerm(const QString &value);
    void chooseStatus(const QString &value);
    // Opens the period log of the shown row; the list reloads when it closes.
    void openRow(int index);

private:
    QCoro::Task<> loadAllData();
    QCoro::Task<> openPeriodLog(CombinedLessonEntry entry);
    void rebuild();
    void rebuildList();
    void rebuildLater();
    QWidget *buildRow(const CombinedLessonEntry &entry, int index);

    std::optional<UserProfile> userProfile_;
    AllLessonsState state_;
    bool loading_ = true;
    bool rebuildQueued_ = false;
    QWidget *filters_ = nullptr;
    QVBoxLayout *list_ = nullptr;
};

}  // namespace korvane::scheduling
