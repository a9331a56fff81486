// Pictures of the lesson-plan screens for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "lesson_plan_fixture.h"
#include "planning/ai/period_log_ai_plan.h"
#include "planning/edit_lesson_plan_page.h"
#include "planning/edit_my_custom_lesson_plan_page.h"
#include "planning/my_lesson_plans_page.h"
#include "planning/own_plan_ai_dialog.h"
#include "toolkit/text_area.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QPushButton>

namespace korvane::test {
namespace {

class LessonPlanScreenshots : public LessonPlanFixture {};

TEST_F(LessonPlanScreenshots, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    const auto shot = [&](const QString &name) {
        // Lets the event loop run first, so that layout and painting still pending end up in the
        // picture.
        spin(300);
        navigator->window()->grab().save(folder + u"/"_s + name + u".png"_s);
    };
    // The reply stays on its route, so the catalogue editor and the own-plan editor both receive
    // this plan. In the raw string each \n reaches the JSON parser as an escape, and only there
    // becomes a line break.
    answerPlan(R"({"title":"ජල චක්රය","description":"වර්ෂාව සහ වාෂ්පීකරණය","requiredPeriods":2,"unit":"ඒකකය 7.2",
        "learningOutcomesCognitive":"ජල චක්රයේ පියවර නම් කරයි","learningOutcomesAffective":"ජලය අගය කරයි",
        "learningOutcomesPsychomotor":"රූප සටහනක් අඳියි","teachingTechniques":"සාකච්ඡාව, කණ්ඩායම් වැඩ",
        "teachingMaterials":"පොත, චිත්ර","plannedApproach":"ප්රශ්නයක් අසයි",
        "plannedTeacherActivities":"පියවර 1 (විනාඩි 10): හැඳින්වීම\nපියවර 2 (විනාඩි 15): ක්රියාකාරකම\nපියවර 3 (විනාඩි 10): සාරාංශය",
        "plannedStudentActivities":"යුගල වශයෙන් වැඩ","plannedSummary":"සාරාංශය","plannedEvaluation":"ප්රශ්නාවලිය",
        "plannedHomework":"පිටුව 5","plannedAttachments":"වැඩ පත්රිකාව","lessonPlan":"<b>සටහන්</b> {braces}"})");

    // The catalogue lesson's editor, both dialogs and the filled form.
    Lesson lesson;
    lesson.id = u"L1"_s;
    // The 200 letters without a blank leave no place to wrap, which shows how the screens treat an
    // overlong title.
    lesson.title = u"ජල චක්රය — "_s + QString(200, u'w');
    lesson.unit = u"ඒකකය 7"_s;
    LessonPlanEditorInputs in{
        lesson,    u"Maths"_s, u"10"_s, u"ස්වභාවික පරිසරය"_s, u"1.2 ජලය හඳුනා ගනී"_s, 40, u"Friday, March 14, 2025"_s,
        QString(), u"g1"_s,    u"y1"_s};
    auto *editor = open(new EditLessonPlanPage(in));
    ASSERT_TRUE(waitFor([editor] { return !editor->isLoading(); }));
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        shot(u"lesson_plan_dialog_resources"_s);
        child<QPushButton>(m, u"generateButton"_s)->click();
    });
    editor->generateWithAi();
    // Both conditions are needed: the editor is also idle before the request goes out, so idleness
    // alone could end the wait too early.
    ASSERT_TRUE(waitFor([&] { return http.requests == 1 && !editor->isBusy(); }));
    shot(u"lesson_plan_editor_filled"_s);
    navigator->pop();
    // The fixture seeds its three resources under Maths, so Art gives the dialog none of them to
    // offer.
    in.subjectName = u"Art"_s;
    in.competencyLevelText.clear();
    editor = open(new EditLessonPlanPage(in));
    ASSERT_TRUE(waitFor([editor] { return !editor->isLoading(); }));
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        shot(u"lesson_plan_dialog_no_resources"_s);
        m->dismiss();
    });
    editor->generateWithAi();
    // An empty modal stack is also what the test sees before the dialog opens; the used-up answer
    // proves that it did open and was dismissed.
    ASSERT_TRUE(waitFor([] { return !toolkit::testing::topModal() && toolkit::testing::pendingAnswers() == 0; }));
    navigator->pop();

    // The own plans: the list, the AI dialog, the editor with a suggestion card.
    const auto plan = [&](const char *id, const QString &title, const QString &unit, int minute) {
        // The minute spaces the update times: 5 gives the base plus 300 seconds, so a, b, c and d
        // run from latest to earliest.
        cloud::ValueMap d{{u"title"_s, title},
                          {u"lastUpdatedAt"_s, cloud::Timestamp(1735689600 + minute * 60, 0).toValue()}};
        if (!unit.isEmpty())
            d.insert(u"unit"_s, unit);
        documents->seed(userPath(u"my_lesson_plans/"_s + QLatin1String(id)), d);
    };
    plan("a", u"සූර්ය පද්ධතිය"_s, u"ඒකකය 5: අපේ විශ්වය"_s, 5);
    plan("b", u"<b>x</b> "_s + QString(300, u'x'), {}, 4);
    plan("c", u"ජල චක්රය"_s, u"ඒකකය 7.2"_s, 3);
    // The title is a number here, to show the list with a field of the wrong type.
    documents->seed(userPath(u"my_lesson_plans/d"_s),
                    {{u"title"_s, 7}, {u"lastUpdatedAt"_s, cloud::Timestamp(1735689600, 0).toValue()}});
    auto *list = open(new MyLessonPlansPage);
    ASSERT_TRUE(waitFor([list] { return !list->waiting(); }));
    shot(u"my_lesson_plans_list"_s);

    documents->seed(u"syllabuses/y1"_s, {{u"name"_s, u"2024 නව විෂය නිර්දේශය"_s}, {u"order"_s, 1}});
    documents->seed(u"grades/g10"_s, {{u"name"_s, u"10 ශ්රේණිය"_s}, {u"syllabusId"_s, u"y1"_s}, {u"order"_s, 10}});
    auto *own = open(new EditMyCustomLessonPlanPage);
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        auto *d = static_cast<OwnPlanAiDialog *>(m);
        d->chooseSyllabus(u"y1"_s);
        ASSERT_TRUE(waitFor([d] { return !d->isLoading(); }));
        d->chooseSubject(u"s9"_s);
        d->chooseGrade(u"g10"_s);
        // The count of 3 is r1, r2 and r3, which all carry subject s9 and grade g10.
        ASSERT_TRUE(waitFor([d] { return d->resourceCount() == 3; }));
        d->titleField()->setText(u"ජල චක්රය"_s);
        shot(u"own_plan_ai_dialog"_s);
        d->confirm();
    });
    own->generateWithAi();
    // The total is 2, since the first editor sent one request and its dismissed dialog none.
    ASSERT_TRUE(waitFor([&] { return http.requests == 2 && !own->isBusy(); }));
    shot(u"own_plan_editor_suggestion"_s);
    // Two pops: the own-plan editor, then the list beneath it.
    navigator->pop();
    navigator->pop();

    // The period log's confirmation.
    auto *host = open(new toolkit::Screen);
    toolkit::testing::handleNext([&](toolkit::Modal *m) {
        shot(u"period_log_ai_dialog"_s);
        m->dismiss();
    });
    bool done = false;
    // The coroutine reaches its captures through this closure, so the closure has a name and
    // outlives the task; the wait below holds the test until the coroutine has finished.
    auto run = [&]() -> QCoro::Task<> {
        co_await planning::generateLessonPlanFromContext(
            host,
            {{}, u"g10"_s, u"y1"_s, u"Maths"_s, u"10"_s, u"භාග"_s, u"ඒකකය 3"_s, u"40"_s, u"1.2 භාග එකතු කරයි"_s, {}}, {});
        done = true;
    };
    auto task = run();
    ASSERT_TRUE(waitFor([&] { return done; }));
}

}  // namespace
}  // namespace korvane::test
