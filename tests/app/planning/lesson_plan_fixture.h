#pragma once
// A signed-in teacher on a local project with a small catalogue, the lesson-
// plan function's stand-in on the deployment's functions address, and the
// debug log caught line by line.

#include "debug_log.h"
#include "teacher_fixture.h"
#include "cloud/json.h"
#include "cloud_bridge/backend/cloud_backend.h"
#include "deployment/deployment_settings.h"
#include "forwarding_documents.h"
#include "http_stand_in.h"
#include "toolkit/elided_label.h"
#include "toolkit/modal.h"
#include "toolkit/testing.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMutex>

#include <any>

namespace korvane::test {

using namespace Qt::StringLiterals;

// The documents of the local project with queries held back on request, and
// every query recorded.
class HoldingDocuments : public ForwardingDocuments {
public:
    using Spec = cloud::wire::QuerySpec;
    using ForwardingDocuments::ForwardingDocuments;

    // Queries (and counts) for which `hold` answers true wait for release().
    void holdWhen(std::function<bool(const Spec &)> hold)
    {
        QMutexLocker lock(&mutex_);
        hold_ = std::move(hold);
    }
    // Queries for which `fail` answers true fail "unavailable".
    void failWhen(std::function<bool(const Spec &)> fail)
    {
        QMutexLocker lock(&mutex_);
        fail_ = std::move(fail);
    }
    void release()
    {
        QList<std::function<void()>> held;
        {
            QMutexLocker lock(&mutex_);
            held.swap(held_);
            hold_ = {};
        }
        for (auto &run : held)
            run();
    }
    int heldCount()
    {
        QMutexLocker lock(&mutex_);
        return int(held_.size());
    }
    QStringList queriedCollections()
    {
        QMutexLocker lock(&mutex_);
        return queried_;
    }

    void query(const Spec &q, cloud::backend::Callback<QList<cloud::DocumentSnapshot>> done) override
    {
        if (failing(q))
            return done(cloud::backend::Outcome<QList<cloud::DocumentSnapshot>>::failure(
                u"unavailable"_s, u"the service is unavailable"_s));
        if (holding(q, [this, q, done] { inner_->query(q, done); }))
            return;
        inner_->query(q, std::move(done));
    }
    void count(const Spec &q, cloud::backend::Callback<qint64> done) override
    {
        if (holding(q, [this, q, done] { inner_->count(q, done); }))
            return;
        inner_->count(q, std::move(done));
    }

private:
    bool failing(const Spec &q)
    {
        QMutexLocker lock(&mutex_);
        return fail_ && fail_(q);
    }
    bool holding(const Spec &q, std::function<void()> run)
    {
        QMutexLocker lock(&mutex_);
        queried_.append(q.collection);
        if (!hold_ || !hold_(q))
            return false;
        held_.append(std::move(run));
        return true;
    }
    QMutex mutex_;
    std::function<bool(const Spec &)> hold_;
    std::function<bool(const Spec &)> fail_;
    QList<std::function<void()>> held_;
    QStringList queried_;
};

// True when the query filters the field with == on the value.
inline bool filtersOn(const cloud::wire::QuerySpec &q, const QString &field, const QString &value)
{
    for (const auto &f : q.filters)
        if (f.field == field && f.op == u"=="_s && f.value == cloud::Value(value))
            return true;
    return false;
}

class LessonPlanFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        if (HasFatalFailure())
            return;
        saved = deploymentSettings();
        useAddress(http.baseUrl());
        documents->seed(u"subjects/s9"_s, {{u"name"_s, u"Maths"_s}, {u"syllabusId"_s, u"y1"_s}});
        for (const char *id : {"r1", "r2", "r3"})
            documents->seed(u"resources/"_s + QLatin1String(id), {{u"subjectId"_s, u"s9"_s}, {u"gradeId"_s, u"g10"_s}});
    }
    void TearDown() override
    {
        toolkit::testing::clearAnswers();
        setDeploymentSettings(saved);
        TeacherFixture::TearDown();
    }
    void useAddress(const QString &address)
    {
        DeploymentSettings s = saved;
        s.functionsBaseUrl = address;
        setDeploymentSettings(s);
    }
    QString userPath(const QString &rest) const { return u"users/"_s + uid + u"/"_s + rest; }

    // The function answers with this plan object as its plan text.
    void answerPlan(const QByteArray &planJson, int delayMs = 0)
    {
        StandInReply reply{
            200,
            cloud::OrderedJsonObject()
                .add(u"result"_s, cloud::OrderedJsonObject().add(u"lessonPlan"_s, QString::fromUtf8(planJson)))
                .toJson(),
            "Content-Type: application/json; charset=utf-8\r\n"};
        reply.delayMs = delayMs;
        http.routes[path] = reply;
    }
    // The request's data object as sent.
    QByteArray sentBody(int i = 0) const { return http.received.value(i).body; }

    QString barText() const { return toolkit::testing::currentMessage(); }
    QColor barColour() const { return toolkit::testing::currentMessageBackground(); }
    // Waits for a bar with exactly this text.
    bool waitForBar(const QString &text, int ms = 5000)
    {
        return waitFor([&] { return barText() == text; }, ms);
    }

    template <typename T = QWidget>
    static T *child(QObject *root, const QString &name)
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }
    // Every label text under the widget, markers of line breaks removed.
    static QStringList labelTexts(QWidget *root)
    {
        QStringList out;
        for (QLabel *l : root->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                out.append(l->text().remove(QChar(0x200B)));
        return out;
    }

    // Puts the holding service between the bridges and the local documents.
    HoldingDocuments &holdQueries()
    {
        if (!holding_) {
            holding_ = std::make_shared<HoldingDocuments>(project().documents());
            project().useDocuments(holding_);
        }
        return *holding_;
    }

    // Pushes the screen and keeps its result once it closes.
    template <typename S>
    S *openForResult(S *screen, std::optional<std::any> &result)
    {
        open(new toolkit::Screen);  // makes the navigator
        auto run = [](toolkit::Navigator *nav, S *s, std::optional<std::any> *out) -> QCoro::Task<> {
            *out = co_await nav->push(s);
        };
        auto task = run(navigator, screen, &result);
        Q_UNUSED(task);
        spin(20);
        return screen;
    }

    // The label and the whole value of each detail row of a dialog.
    static QStringList detailLines(QWidget *root)
    {
        QStringList out;
        for (QWidget *row : root->findChildren<QWidget *>(u"detailRow"_s)) {
            QString line;
            for (QLabel *l : row->findChildren<QLabel *>())
                if (auto *value = qobject_cast<toolkit::ElidedLabel *>(l))
                    line += value->fullText();
                else
                    line += l->text();
            out.append(line);
        }
        return out;
    }

    HttpStandIn http;
    DeploymentSettings saved;
    std::shared_ptr<HoldingDocuments> holding_;
    const QString path = u"/generateLessonPlanAI"_s;
};

}  // namespace korvane::test
