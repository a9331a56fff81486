// Pictures for a person to look at: KORVANE_SHOT_DIR=<folder>.

#include "planning/create_edit_user_plan_page.h"
#include "planning/my_user_plans_page.h"
#include "planning/term_plan_filters.h"
#include "planning_fixture.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QDate>
#include <QMouseEvent>
#include <QToolButton>

namespace korvane {
namespace {

using namespace Qt::StringLiterals;
using cloud::ValueList;
using cloud::ValueMap;
using test::runTask;

// An alias of the fixture under its own name, so the pictures form a separate test suite that can
// be picked by filter.
class PlanningShots : public test::PlanningFixture {};

TEST_F(PlanningShots, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SHOT_DIR");
    // Without a folder the test is skipped, not failed, so an ordinary run writes no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "set KORVANE_SHOT_DIR to take pictures";
    toolkit::applyDarkTheme(*qobject_cast<QApplication *>(QCoreApplication::instance()));
    const auto shot = [&](const char *name) {
        // Gives the window time to finish loading and painting before it is grabbed. The whole
        // window is taken, so dialogs shown in it are in the picture too.
        test::spin(400);
        navigator->window()->grab().save(folder + u"/planning_"_s + QString::fromLatin1(name) + u".png"_s);
    };
    const int year = QDate::currentDate().year();
    write(userPath(u"timetables/T1"_s), {{u"name"_s, u"මගේ ප්රධාන කාලසටහන"_s}});
    write(userPath(u"academic_calendars/c"_s), {{u"name"_s, u"%1 පාසල් වර්ෂය"_s.arg(year)}, {u"year"_s, qint64(year)}});
    // Lessons get the ids "0" to n - 1 while their titles count from 1.
    const auto lessons = [](int n) {
        ValueList list;
        for (int i = 0; i < n; ++i)
            list.append(UserLesson{QString::number(i), u"පාඩම %1"_s.arg(i + 1), u"නිපුණතා මට්ටම 1.%1"_s.arg(i + 1), 2}
                            .toMap());
        return list;
    };
    const auto plan = [&](const QString &id, const QString &name, int term, const QString &subject,
                          const QString &grade, int count) {
        write(userPath(u"user_term_plans/"_s + id), {{u"name"_s, name},
                                                      {u"year"_s, qint64(year)},
                                                      {u"term"_s, qint64(term)},
                                                      {u"subjectName"_s, subject},
                                                      {u"gradeName"_s, grade},
                                                      {u"lessons"_s, lessons(count)}});
    };
    // Plans a and b share year, subject and grade and differ in term, so they belong to one group;
    // c makes a second one.
    plan(u"a"_s, u"ගණිතය 10 - පළමු වාරය"_s, 1, u"ගණිතය"_s, u"10"_s, 6);
    plan(u"b"_s, u"ගණිතය 10 - දෙවන වාරය"_s, 2, u"ගණිතය"_s, u"10"_s, 4);
    // The name holds markup and 300 letters without a space, so the picture shows whether tags
    // stay plain text and how the layout copes with an overlong word.
    plan(u"c"_s, u"<b>x</b> "_s + QString(300, u'ව'), 1, u"විද්යාව"_s, u"9"_s, 3);

    auto *page = open(new MyUserPlansPage);
    // Both conditions matter: the filters can be loaded while the groups are still empty, and the
    // loop below would then find no header to tap.
    ASSERT_TRUE(test::waitFor([&] { return page->filters()->loaded() && !page->groups().isEmpty(); }));
    for (QWidget *header : page->findChildren<QWidget *>(u"planGroupHeader"_s)) {
        // A tap is sent as a bare left-button release inside the header. The held-buttons argument
        // is NoButton because the button is already up at a release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), header->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &release);
    }
    shot("plans_tab");
    page->setCurrentTab(1);
    shot("bank_tab");
    page->setCurrentTab(2);
    shot("upload_tab");
    page->setCurrentTab(0);

    // Read back from the store instead of built by hand, so the editor opens on the plan in its
    // stored form.
    UserTermPlan edited = UserTermPlan::fromFirestore(read(userPath(u"user_term_plans/a"_s)));
    auto *editor = open(new CreateEditUserPlanPage(edited));
    shot("editor");
    // Registered before editLesson runs, since the task below ends only after its dialog is
    // closed; the handler takes the picture and then dismisses it.
    toolkit::testing::handleNext([&](toolkit::Modal *dialog) {
        shot("lesson_dialog");
        dialog->dismiss();
    });
    runTask(editor->editLesson(1));
    auto *fresh = open(new CreateEditUserPlanPage);
    // Saving an untouched new plan brings up the messages of the required fields for the last
    // picture.
    fresh->saveButton()->click();
    shot("editor_checks");
}

}  // namespace
}  // namespace korvane
