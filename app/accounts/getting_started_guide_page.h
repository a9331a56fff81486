#pragma once
// The getting-started guide: nine checks of the teacher's set-up, one card per
// step with what to do and a button to the screen that does it, and cards to
// further areas.

#include "toolkit/navigator.h"

#include <QCoroTask>
#include <QMap>

#include <functional>
#include <optional>

class QToolButton;
class QVBoxLayout;

namespace korvane {

struct GuideProgress {
    bool name = false;
    bool photo = false;
    bool contact = false;
    bool publicProfile = false;
    bool timetable = false;
    bool calendar = false;
    bool holidaysOrVacations = false;
    bool termPlan = false;
    bool schedule = false;
    int count() const;
};

class GettingStartedGuidePage : public toolkit::Screen {
    Q_OBJECT
public:
    explicit GettingStartedGuidePage(QWidget *parent = nullptr);

    bool isLoading() const { return loading_; }
    const GuideProgress &progress() const { return progress_; }
    bool isExpanded(int step) const { return expanded_.value(step, false); }
    void toggle(int step);

    QCoro::Task<> checkAllProgress();
    QCoro::Task<> refresh();
    // A step's button (1 to 8).
    QCoro::Task<> runStep(int step);

private:
    struct Step;
    void rebuild();
    QWidget *buildGuideStep(const Step &step);
    QWidget *buildFeatureCard(const QString &title, const QString &description, const QString &glyph,
                              std::function<toolkit::Screen *()> open);
    QWidget *buildContent(int step);

    std::optional<QString> uid_;
    QToolButton *refresh_ = nullptr;
    bool loading_ = true;
    GuideProgress progress_;
    QMap<int, bool> expanded_;
};

}  // namespace korvane
