#include "reports/report_targets.h"

#include "planning/edit_lesson_plan_page.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "timetable/placeholder_page.h"
#include "toolkit/navigator.h"

namespace korvane::reports {

namespace {

QCoro::Task<std::any> push(QWidget *from, toolkit::Screen *screen)
{
    toolkit::Navigator *nav = toolkit::navigatorOf(from);
    if (!nav) {
        delete screen;
        co_return std::any();
    }
    co_return co_await nav->push(screen);
}

}  // namespace

QCoro::Task<bool> openLessonPlanEditor(QWidget *from, LessonPlanEditorArgs a)
{
    LessonPlanEditorInputs in{a.lesson,       a.subjectName, a.gradeName, a.competencyText, a.competencyLevelText,
                              a.periodDuration, a.dateText,   a.subjectId, a.gradeId,        a.syllabusId};
    auto *screen = new EditLessonPlanPage(std::move(in));
    const std::any result = co_await push(from, screen);
    const bool *saved = std::any_cast<bool>(&result);
    co_return saved && *saved;
}

QCoro::Task<> openLessonActivities(QWidget *from, LessonActivitiesArgs a)
{
    auto *screen = new PlaceholderPage(QStringLiteral("සිසු ක්රියාකාරකම්"));
    screen->setProperty("lessonTitle", a.lessonTitle);
    screen->setProperty("subjectName", a.subjectName);
    screen->setProperty("gradeName", a.gradeName);
    screen->setProperty("periodDuration", a.periodDuration);
    co_await push(from, screen);
}

QCoro::Task<> openOwnLessonPlanEditor(QWidget *from, QMap<QString, QString> initialData)
{
    auto *screen = new EditMyCustomLessonPlanPage(std::nullopt, std::move(initialData));
    co_await push(from, screen);
}

}  // namespace korvane::reports
