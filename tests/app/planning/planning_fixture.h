/*
 * Gives the term-plan tests one set of helpers on top of TeacherFixture's local project. The
 * document helpers build paths under the teacher's own user path and run each store task to its
 * end, so a test can open a screen straight after writing. The widget helpers search the tree
 * below a root, and those that poll do so through waitFor, because screens fill in after they are
 * opened. Hidden widgets do not count as shown.
 */
#pragma once
// The signed-in teacher's local project, with helpers for the term-plan
// screens: writing her documents and finding what a screen shows.

#include "main/paths.h"
#include "teacher_fixture.h"

#include <QAbstractButton>
#include <QLabel>

#include <functional>

namespace korvane::test {

class PlanningFixture : public TeacherFixture {
protected:
    QString userPath(const QString &rest) const { return paths::user(uid) + QLatin1Char('/') + rest; }
    void write(const QString &path, const cloud::ValueMap &data) { runTask(db().doc(path).set(data)); }
    QList<cloud::DocumentSnapshot> docsOf(const QString &collection)
    {
        return runTask(db().collection(collection).get()).docs;
    }

    template <typename T>
    static T *find(QWidget *root, const std::function<bool(T *)> &pred)
    {
        // The first match in findChildren order is returned, and null when none matches, so
        // callers have to check the result.
        for (T *w : root->findChildren<T *>())
            if (pred(w))
                return w;
        return nullptr;
    }
    // The visible button with the tooltip, waited for.
    static QAbstractButton *byTooltip(QWidget *root, const QString &tooltip, int nth = 0)
    {
        QAbstractButton *found = nullptr;
        waitFor([&] {
            // Counted afresh on each poll; otherwise matches from an earlier poll would use up
            // `nth`.
            int seen = 0;
            found = find<QAbstractButton>(root, [&](QAbstractButton *b) {
                // `seen++` runs only once tooltip and visibility have matched, so `nth` counts
                // shown buttons from 0: with nth = 1 the first match is passed over and the second
                // returned.
                return b->toolTip() == tooltip && b->isVisible() && seen++ == nth;
            });
            return found != nullptr;
        });
        if (!found)
            ADD_FAILURE() << "no button shown with tooltip " << tooltip.toStdString();
        return found;
    }
    static int countTooltip(QWidget *root, const QString &tooltip)
    {
        int n = 0;
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
            n += b->toolTip() == tooltip && b->isVisible();
        return n;
    }
    // Labels may hold break opportunities (zero-width spaces) inside long words.
    static QString shownText(const QLabel *label) { return QString(label->text()).remove(QChar(0x200B)); }
    static QLabel *shownLabel(QWidget *root, const QString &text)
    {
        return find<QLabel>(root, [&](QLabel *l) { return shownText(l) == text && l->isVisible(); });
    }
    static bool showsText(QWidget *root, const QString &text)
    {
        return waitFor([&] { return shownLabel(root, text) != nullptr; });
    }
    static bool waitMessage(const QString &text)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; });
    }
};

}  // namespace korvane::test
