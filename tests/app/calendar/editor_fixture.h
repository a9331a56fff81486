#pragma once
// A signed-in teacher on a local project in a temporary folder, reached by the
// app's own cloud clients through a test engine, and a navigator to show the
// screens in.

#include "cloud/auth.h"
#include "cloud/firestore.h"
#include "screen_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/testing.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {

inline cloud::Value ts(const QDateTime &dt) { return cloud::Timestamp::fromDateTime(dt).toValue(); }
inline cloud::Value utcDay(int y, int m, int d) { return ts(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }

class EditorFixture : public ::testing::Test {
protected:
    EditorFixture() : harness(options()) {}

    static ProjectOptions options()
    {
        ProjectOptions o;
        o.appBridge = true;
        return o;
    }

    void SetUp() override
    {
        uid = harness.project.signUp(QStringLiteral("nimali@school.lk"), QStringLiteral("Correct-Horse-7"));
        ASSERT_FALSE(uid.isEmpty());
        navigator = harness.navigator();
    }

    void TearDown() override
    {
        harness.closeNavigator();
        navigator = nullptr;
    }

    cloud::Firestore &db() { return cloud::Firestore::instance(); }
    QString userPath(const QString &rest) const { return QStringLiteral("users/") + uid + QLatin1Char('/') + rest; }

    // Writes without the access policy (public collections, seeding).
    void seed(const QList<cloud::wire::Write> &writes) { harness.project.seed(writes); }
    void seed(const QString &path, const cloud::ValueMap &data) { harness.project.seed(path, data); }

    QList<cloud::DocumentSnapshot> docsOf(const QString &collection)
    {
        return runTask(db().collection(collection).get()).docs;
    }

    template <typename S>
    S *open(S *screen)
    {
        return harness.open(screen, 1);
    }

    // The first widget of type T under root for which pred holds.
    template <typename T>
    static T *find(QWidget *root, const std::function<bool(T *)> &pred)
    {
        for (T *w : root->findChildren<T *>()) {
            if (pred(w))
                return w;
        }
        return nullptr;
    }
    // The visible button with the tooltip or text, waited for (a new one shows a moment later).
    static QAbstractButton *byTooltip(QWidget *root, const QString &tooltip)
    {
        return shownButton(root, [&](QAbstractButton *b) { return b->toolTip() == tooltip; });
    }
    static QAbstractButton *byText(QWidget *root, const QString &text)
    {
        return shownButton(root, [&](QAbstractButton *b) { return b->text() == text; });
    }
    static QAbstractButton *shownButton(QWidget *root, const std::function<bool(QAbstractButton *)> &pred)
    {
        QAbstractButton *found = nullptr;
        waitFor([&] {
            found = find<QAbstractButton>(root, [&](QAbstractButton *b) { return pred(b) && b->isVisible(); });
            return found != nullptr;
        });
        if (!found)
            ADD_FAILURE() << "no such button is shown";
        return found;
    }
    // Whether a visible label shows the text, waited for like the buttons.
    static bool showsText(QWidget *root, const QString &text)
    {
        return waitFor(
            [&] { return find<QLabel>(root, [&](QLabel *l) { return l->text() == text && l->isVisible(); }); });
    }
    static bool waitMessage(const QString &text, int timeoutMs = 5000)
    {
        return waitFor([&] { return toolkit::testing::currentMessage() == text; }, timeoutMs);
    }

    ScreenHarness harness;
    QTemporaryDir &dir = harness.project.temporaryDir();
    toolkit::Navigator *navigator = nullptr;
    QString uid;
};

}  // namespace korvane::test
