// The planning area's screens in the route registry.
#include "main/routes.h"
#include "planning/bulk_lesson_upload_page.h"
#include "planning/catalogue_pages.h"
#include "planning/edit_lesson_plan_page.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "planning/my_lesson_plans_page.h"
#include "planning/my_user_plans_page.h"

namespace korvane::planning {

using namespace Qt::StringLiterals;

// Each lambda is a factory that builds its page when it is called, so registering creates no
// pages. The page is made with new and no parent, which leaves its ownership to whoever runs the
// factory. Argument keys are plain strings, so a renamed key compiles here and has to be changed
// in the navigating code as well.
void registerRoutes()
{
    routes::registerScreen(routes::kMyLessonPlans, [](const routes::Args &) { return new MyLessonPlansPage; });
    routes::registerScreen(routes::kMyUserPlans, [](const routes::Args &) { return new MyUserPlansPage; });
    routes::registerScreen(routes::kBulkLessonUpload, [](const routes::Args &) { return new BulkLessonUploadPage; });
    routes::registerScreen(routes::kEditLessonPlan, [](const routes::Args &args) {
        // Captures args by reference, which holds because text is used only within this one
        // factory call.
        const auto text = [&args](const char *key) { return args.value<QString>(QString::fromLatin1(key)); };
        // The initialisers are matched by position. Eight of them are QString, so swapping two,
        // such as subjectName and gradeName, still compiles and puts the text in the wrong field.
        LessonPlanEditorInputs in{args.value<Lesson>(QStringLiteral("lesson")),
                                  text("subjectName"),
                                  text("gradeName"),
                                  text("competencyText"),
                                  text("competencyLevelText"),
                                  args.value<qint64>(QStringLiteral("periodDuration")),
                                  text("dateText"),
                                  text("subjectId"),
                                  text("gradeId"),
                                  text("syllabusId")};
        return new EditLessonPlanPage(std::move(in));
    });
    // Both arguments are read with get, unlike the value used by the other factories, and reach
    // the constructor exactly as get returns them.
    routes::registerScreen(routes::kEditMyCustomLessonPlan, [](const routes::Args &args) {
        return new EditMyCustomLessonPlanPage(args.get<Lesson>(QStringLiteral("existingPlan")),
                                              args.get<QMap<QString, QString>>(QStringLiteral("initialData")));
    });

    routes::registerWidget(routes::kBrowseSyllabuses, [](const routes::Args &) { return new BrowseSyllabusesPage; });
    // From here the catalogue narrows step by step: syllabus, subject, grade, term plan, lessons.
    // The syllabus is passed as far as the grades page; the two later pages take subject and grade
    // instead.
    routes::registerScreen(routes::kBrowseSubjects, [](const routes::Args &args) {
        return new BrowseSubjectsPage(args.value<Syllabus>(u"syllabus"_s));
    });
    routes::registerScreen(routes::kBrowseGrades, [](const routes::Args &args) {
        return new BrowseGradesPage(args.value<ZideveviSubject>(u"subject"_s), args.value<Syllabus>(u"syllabus"_s));
    });
    routes::registerScreen(routes::kBrowseTermPlans, [](const routes::Args &args) {
        return new BrowseTermPlansPage(args.value<ZideveviSubject>(u"subject"_s),
                                       args.value<ZideveviGrade>(u"grade"_s));
    });
    routes::registerScreen(routes::kLessonsList, [](const routes::Args &args) {
        return new LessonsListPage(args.value<ZideveviTermPlan>(u"termPlan"_s),
                                   args.value<ZideveviSubject>(u"subject"_s), args.value<ZideveviGrade>(u"grade"_s));
    });
}

}  // namespace korvane::planning
