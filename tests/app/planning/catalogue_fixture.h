/*
 * Puts an interceptor between the project and its document store, so that a test can count
 * queries, hold or refuse reads and look at commits. Seeding helpers fill the catalogue, and
 * widget helpers read back what a screen shows or tap through it. The interceptor is installed in
 * SetUp after the base fixture has made the project, and released in TearDown before the base
 * takes it down.
 */
#pragma once
// A signed-in teacher on a local project whose document reads pass an
// interceptor, with a small catalogue to browse and helpers to find what the
// catalogue screens show.

#include "../timetable/intercepted_documents.h"
#include "main/records/plan_records.h"
#include "planning/catalogue_pages.h"
#include "teacher_fixture.h"
#include "toolkit/modal.h"

#include <QLabel>

#include <functional>

namespace korvane::test {

class CatalogueFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the project is used.
        if (HasFatalFailure())
            return;
        intercepted = interceptDocuments(project().documents());
        project().useDocuments(intercepted->service());
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, when there is no interceptor yet.
        // The release lets go of reads a test still holds before the project closes.
        if (intercepted)
            intercepted->release();
        TeacherFixture::TearDown();
    }

    // Gives a path below the signed-in teacher's own document; rest starts without a slash.
    QString userPath(const QString &rest) const { return QStringLiteral("users/") + uid + QLatin1Char('/') + rest; }
    void seed(const QString &path, const cloud::ValueMap &data) { documents->seed(path, data); }
    QList<cloud::DocumentSnapshot> docsOf(const QString &collection)
    {
        return runTask(db().collection(collection).get()).docs;
    }

    static cloud::Value ids(const QStringList &list)
    {
        cloud::ValueList values;
        for (const QString &id : list)
            values.append(id);
        return values;
    }
    void seedLesson(const QString &id, const QString &title, const cloud::ValueMap &more = {})
    {
        cloud::ValueMap lesson{{QStringLiteral("title"), title},
                               {QStringLiteral("description"), QStringLiteral("About ") + title},
                               {QStringLiteral("requiredPeriods"), qint64(2)}};
        // Entries in more replace the defaults of the same name, so a test can change
        // requiredPeriods from 2 to 1 or add a unit.
        for (auto it = more.begin(); it != more.end(); ++it)
            lesson.insert(it.key(), it.value());
        seed(QStringLiteral("lessons/") + id, lesson);
    }
    // The default subject and grade are the ids that the page tests use for maths and grade 6.
    // Lesson ids are stored as given and need not name a lesson that exists.
    void seedPlan(const QString &id, const QString &name, qint64 term, const QStringList &lessonIds,
                  const QString &subjectId = QStringLiteral("maths"), const QString &gradeId = QStringLiteral("g6"))
    {
        seed(QStringLiteral("term_plans/") + id, {{QStringLiteral("name"), name},
                                                  {QStringLiteral("year"), qint64(2026)},
                                                  {QStringLiteral("term"), term},
                                                  {QStringLiteral("subjectId"), subjectId},
                                                  {QStringLiteral("gradeId"), gradeId},
                                                  {QStringLiteral("lessonIds"), ids(lessonIds)}});
    }
    void seedTimetable(const QString &id, const QString &name)
    {
        // Unlike the catalogue seeds, this goes through db() and waits for the write to finish.
        runTask(db().doc(userPath(QStringLiteral("timetables/")) + id).set({{QStringLiteral("name"), name}}));
    }

    // The queries of a collection seen since the last clear.
    QList<cloud::wire::QuerySpec> queriesOf(const QString &collection) const
    {
        QList<cloud::wire::QuerySpec> seen;
        // The match is on the whole collection path, so a teacher's own collection has to be asked
        // for through userPath.
        for (const auto &q : intercepted->queries())
            if (q.collection == collection)
                seen.append(q);
        return seen;
    }

    // Visibility is judged relative to root, so the result does not depend on root's own window
    // being on screen, while anything hidden below root is left out.
    template <typename T>
    static QList<T *> shown(QWidget *root)
    {
        QList<T *> found;
        for (T *w : root->findChildren<T *>())
            if (w->isVisibleTo(root))
                found.append(w);
        return found;
    }
    static QStringList rowTitles(QWidget *root)
    {
        QStringList titles;
        for (CatalogueRow *row : shown<CatalogueRow>(root))
            titles << row->titleText();
        return titles;
    }
    // Finds the first visible row with this title. A missing row is recorded as a failure that
    // does not stop the test, and null comes back.
    static CatalogueRow *row(QWidget *root, const QString &title)
    {
        for (CatalogueRow *r : shown<CatalogueRow>(root))
            if (r->titleText() == title)
                return r;
        ADD_FAILURE() << "no row " << title.toStdString();
        return nullptr;
    }
    // The centred message of a level ("" while none shows).
    static QString message(QWidget *root)
    {
        for (QLabel *l : shown<QLabel>(root))
            if (l->objectName() == QLatin1String("catalogueMessage"))
                return l->text();
        return {};
    }
    // Waits for the level's read to end and its content to show.
    template <typename Page>
    static bool loaded(Page *page)
    {
        // Empty and Failed count as ended too; a caller that cares which one it is checks the
        // state or the message.
        const bool ended = waitFor([&] { return page->state() != LoadState::Loading; });
        // Gives the event loop a few more turns for work that the state change has queued.
        spin(20);
        return ended;
    }
    // Taps the row and answers the screen it pushed.
    template <typename Page>
    Page *tap(QWidget *root, const QString &title)
    {
        // Read before the click, since the screen may be pushed at once. Null is returned when the
        // row is missing, when nothing is pushed in time, or when the pushed screen is of another
        // type than Page.
        const int depth = navigator->depth();
        CatalogueRow *r = row(root, title);
        if (!r)
            return nullptr;
        r->click();
        if (!waitFor([&] { return navigator->depth() == depth + 1; }))
            return nullptr;
        auto *page = qobject_cast<Page *>(navigator->top());
        if (page)
            loaded(page);
        return page;
    }
    static bool waitMessage(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }

    // Stays null until SetUp has got past the base fixture.
    std::shared_ptr<InterceptedDocuments> intercepted;
};

}  // namespace korvane::test
