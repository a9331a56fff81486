#pragma once
// What each of today's period cards shows, worked out from the dashboard's
// state, and the card itself.

#include "timetable/running_slot.h"
#include "timetable/todays_schedule.h"

#include <QColor>
#include <QFrame>
#include <QHash>

#include <functional>
#include <optional>

namespace korvane {

enum class LogMark { Completed, Incomplete, None };

struct PeriodCardModel {
    int slot = 0;
    QString key;  // the slot number as text
    bool isBreak = false;
    int shownNumber = 0;
    QString timeText;
    QString title;
    std::optional<QString> description;
    QColor color;
    std::optional<QString> subjectChip;  // blue; none when empty
    std::optional<QString> gradeChip;    // pink; none when empty
    LogMark mark = LogMark::None;
    bool running = false;
    QString runningLabel;
    double progress = 0;
    std::optional<DisplayLesson> lesson;
    std::optional<TimetableEntry> entry;
    std::optional<QString> termPlanId;
};

struct TodayState {
    const Timetable *timetable = nullptr;
    const TodaysSchedule *schedule = nullptr;
    const TodaysEntries *entries = nullptr;
    const SlotTimeMap *slotTimes = nullptr;
    const LogStatuses *statuses = nullptr;
    const RunningSlot *running = nullptr;
};

// The card of slot n (1-based).
PeriodCardModel periodCardModel(const TodayState &state, int slot);

class PeriodCard : public QFrame {
    Q_OBJECT
public:
    explicit PeriodCard(PeriodCardModel model, QWidget *parent = nullptr);
    const PeriodCardModel &model() const { return model_; }
    std::function<void()> onTap;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PeriodCardModel model_;
};

}  // namespace korvane
