/*
 * Prepares the data for the scheduling tests and gives them the means to drive the screen. SetUp
 * puts an intercepting service in front of the project's documents, and through the shared
 * intercepted object a test can hold or refuse reads by path. A test seeds its data first, then
 * opens a page with open or openLoaded, and from there finds dialogs, buttons and messages with
 * the static helpers. Those that wait give up after a while and report it by null or false, so the
 * caller has to check the result.
 */
#pragma once
// A signed-in teacher on a local project whose reads can be held or refused,
// with a timetable, a term plan and the calendar of 2025 to schedule on.

#include "../timetable/intercepted_documents.h"
#include "main/paths.h"
#include "main/records/plan_records.h"
#include "scheduling/schedule_manual_plan_page.h"
#include "scheduling/schedule_widgets.h"
#include "teacher_fixture.h"
#include "toolkit/modal.h"

#include <QAbstractButton>

#include <algorithm>

namespace korvane::test {

using namespace Qt::StringLiterals;

inline cloud::Value ts(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }
// Midnight in UTC, where localDay is midnight in the machine's zone. They differ by the zone's
// offset: at UTC+5:30, local midnight of 10 March is 18:30 UTC on 9 March. Tests use both to check
// that a day is recognised from either.
inline cloud::Value utcDay(int y, int m, int d) { return ts(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }
inline cloud::Value localDay(int y, int m, int d) { return ts(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime)); }
inline QDateTime localMidnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime); }
inline QDateTime utcMidnight(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC); }

// The debug log while it lives.
class LogCapture {
public:
    // qInstallMessageHandler returns the handler it replaces, which is kept for the destructor.
    // One capture may live at a time, because the destructor clears the shared pointer and does
    // not bring back an outer one.
    LogCapture() : previous_(qInstallMessageHandler(&LogCapture::capture)) { current() = this; }
    ~LogCapture()
    {
        // Cleared before the old handler returns, so a message in between is dropped and not
        // appended to an object that is going away.
        current() = nullptr;
        qInstallMessageHandler(previous_);
    }
    const QStringList &lines() const { return lines_; }
    qsizetype count(const QString &prefix) const
    {
        return std::count_if(lines_.begin(), lines_.end(), [&](const QString &l) { return l.startsWith(prefix); });
    }

private:
    // Qt takes a plain function as handler, with no object attached, so capture finds its instance
    // through this pointer. A static inside a function needs no separate definition, which suits a
    // header.
    static LogCapture *&current()
    {
        static LogCapture *c = nullptr;
        return c;
    }
    static void capture(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (current())
            current()->lines_.append(msg);
    }
    QtMessageHandler previous_;
    QStringList lines_;
};

class SchedulingFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        // The base class comes first, since the project to be intercepted is its to set up.
        TeacherFixture::SetUp();
        intercepted = interceptDocuments(project().documents());
        project().useDocuments(intercepted->service());
    }

    void TearDown() override
    {
        // Held reads are let go before the project is taken down, also when a test ended early and
        // did not release them itself.
        intercepted->release();
        TeacherFixture::TearDown();
    }

    QString userPath(const QString &rest) const { return paths::user(uid) + u"/"_s + rest; }
    void seed(const QString &path, const cloud::ValueMap &data) { project().seed(path, data); }
    QList<cloud::DocumentSnapshot> docsOf(const QString &collection)
    {
        return runTask(db().collection(collection).get()).docs;
    }

    // Eight periods a day, Monday to Friday, breaks after the third and fourth.
    Timetable timetable() const
    {
        Timetable t;
        t.id = u"tt1"_s;
        t.name = u"ප්‍රධාන කාලසටහන"_s;
        t.periodsPerDay = 8;
        t.schoolDays = {u"Monday"_s, u"Tuesday"_s, u"Wednesday"_s, u"Thursday"_s, u"Friday"_s};
        // Breaks are numbered in the same count as the lessons, so 1, 2, 3, 6, 7 and 8 remain for
        // teaching.
        t.breakPeriods = {u"4"_s, u"5"_s};
        return t;
    }

    UserTermPlan plan(QList<UserLesson> lessons) const
    {
        UserTermPlan p;
        p.id = u"plan1"_s;
        p.name = u"Maths Term 1"_s;
        p.year = 2025;
        p.subjectName = u"Mathematics"_s;
        p.gradeName = u"Grade 6"_s;
        p.lessons = std::move(lessons);
        return p;
    }

    void seedCell(const QString &day, const QString &period, const QString &subject, const QString &grade,
                  const QString &timetableId = u"tt1"_s)
    {
        // Timetable, day and period form the document id, as in tt1-Monday-6, so two cells of one
        // timetable cannot share a slot.
        seed(userPath(u"timetable_entries/"_s + timetableId + u"-"_s + day + u"-"_s + period),
             {{u"timetableId"_s, timetableId},
              {u"day"_s, day},
              {u"periodNumber"_s, period},
              {u"subject"_s, subject},
              {u"grade"_s, grade}});
    }

    // 2025: one term from 2 January to 10 April with a break 17-21 February, a
    // holiday on 4 February and a one-day vacation on 3 March.
    void seedCalendar2025(bool withTermEnd = true)
    {
        seed(userPath(u"academic_calendars/cal1"_s),
             {{u"name"_s, u"2025"_s}, {u"year"_s, 2025}, {u"timetableId"_s, u"tt1"_s}});
        // Term and break dates are local midnights, while the holiday and vacation below are UTC
        // midnights; the page has to bring both to the same calendar days.
        cloud::ValueMap term{{u"termName"_s, u"Term 1"_s},
                             {u"startDate"_s, localDay(2025, 1, 2)},
                             {u"midTermBreaks"_s, cloud::ValueList{cloud::ValueMap{
                                                      {u"start"_s, localDay(2025, 2, 17)},
                                                      {u"end"_s, localDay(2025, 2, 21)}}}}};
        // Left out on request, to get a term that yields no working days.
        if (withTermEnd)
            term.insert(u"endDate"_s, localDay(2025, 4, 10));
        seed(userPath(u"academic_calendars/cal1/terms/t1"_s), term);
        seed(userPath(u"holidays/h1"_s), {{u"name"_s, u"නවම් පොහොය"_s}, {u"date"_s, utcDay(2025, 2, 4)}});
        seed(userPath(u"vacations/v1"_s),
             {{u"name"_s, u"Sports"_s}, {u"startDate"_s, utcDay(2025, 3, 3)}, {u"endDate"_s, utcDay(2025, 3, 3)}});
    }

    ScheduleManualPlanPage *open(ScheduleManualPlanPage *page) { return TeacherFixture::open(page); }
    ScheduleManualPlanPage *openLoaded(ScheduleManualPlanPage *page)
    {
        open(page);
        // A load that does not end is recorded as a failure, but the page is returned all the same
        // and the test goes on.
        EXPECT_TRUE(waitFor([&] { return !page->isLoading(); }));
        return page;
    }

    // The open modal of type T, waited for.
    template <typename T>
    static T *waitModal()
    {
        // Looks at the topmost modal alone, and a modal of another type counts as not found. The
        // result is null if none turns up in time.
        T *found = nullptr;
        waitFor([&] { return (found = qobject_cast<T *>(toolkit::testing::topModal())) != nullptr; });
        return found;
    }
    static QAbstractButton *button(QWidget *root, const QString &textOrTooltip)
    {
        // Hidden buttons are passed over, so null can mean either absent or not visible; tests
        // rely on this to check that a button is not offered.
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            if ((b->text() == textOrTooltip || b->toolTip() == textOrTooltip) && b->isVisible())
                return b;
        return nullptr;
    }
    static bool waitMessage(const QString &text)
    {
        // Compares the whole text. Messages that end in a variable reason need a prefix check in
        // the test instead.
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }
    static QStringList texts(QWidget *root)
    {
        QStringList out;
        for (auto *l : root->findChildren<toolkit::WrappingText *>())
            if (l->isVisible())
                out << l->text();
        return out;
    }

    std::shared_ptr<InterceptedDocuments> intercepted;
};

}  // namespace korvane::test
