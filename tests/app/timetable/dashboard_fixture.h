#pragma once
// A signed-in teacher on a local project (see the timetable fixture) whose
// document reads pass an interceptor, a fixed clock, short dashboard timers
// and a counted alert sound.

#include "teacher_fixture.h"
#include "intercepted_documents.h"
#include "services/sound.h"
#include "timetable/home_clock.h"
#include "timetable/home_page.h"

#include <QDateTime>

namespace korvane::test {

class DashboardFixture : public TeacherFixture {
protected:
    void SetUp() override
    {
        TeacherFixture::SetUp();
        if (HasFatalFailure())
            return;
        intercepted = interceptDocuments(project().documents());
        project().useDocuments(intercepted->service());
        now = QDateTime(QDate(2025, 3, 10), QTime(8, 10));  // a Monday
        homeclock::set([this] { return now; });
        sound::setAlertHook([this] { ++tones; });
        HomeTimings t;
        t.loadLimitMs = 4000;
        t.timetablesLimitMs = 3000;
        t.slotTimesLimitMs = 2000;
        t.remindersDelayMs = 3600 * 1000;  // tests run the check themselves
        t.sheetDelayMs = 10;
        t.firstPeriodMs = 10;
        HomePage::setTimings(t);
    }

    void TearDown() override
    {
        if (intercepted)
            intercepted->release();
        HomePage::setTimings({});
        sound::setAlertHook({});
        homeclock::set({});
        TeacherFixture::TearDown();
    }

    QString userPath() const { return QStringLiteral("users/") + uid; }
    void set(const QString &path, const cloud::ValueMap &data) { runTask(db().doc(path).set(data)); }

    // A complete profile that has been through onboarding.
    void storeProfile(const QString &fullName = QStringLiteral("Nimali Perera"), bool onboarded = true)
    {
        cloud::ValueMap doc;
        doc.insert(QStringLiteral("fullName"), fullName);
        doc.insert(QStringLiteral("userName"), QStringLiteral("nimali"));
        doc.insert(QStringLiteral("onboardingCompleted"), onboarded);
        set(userPath(), doc);
    }

    // A timetable of `periods` slots, Monday to Friday, with the given breaks.
    void storeTimetable(const QString &id, int periods, const QStringList &breaks = {})
    {
        cloud::ValueMap doc;
        doc.insert(QStringLiteral("name"), QStringLiteral("Timetable ") + id);
        doc.insert(QStringLiteral("periodsPerDay"), qint64(periods));
        cloud::ValueList days;
        for (const char *d : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"})
            days.append(QString::fromLatin1(d));
        doc.insert(QStringLiteral("schoolDays"), days);
        cloud::ValueList breakList;
        for (const QString &b : breaks)
            breakList.append(b);
        doc.insert(QStringLiteral("breakPeriods"), breakList);
        doc.insert(QStringLiteral("periodDuration"), qint64(40));
        doc.insert(QStringLiteral("startTime"), QStringLiteral("07:50"));
        set(userPath() + QStringLiteral("/timetables/") + id, doc);
    }

    void storeTimes(const QString &timetableId, const QMap<QString, QString> &times)
    {
        cloud::ValueMap map;
        for (auto it = times.begin(); it != times.end(); ++it)
            map.insert(it.key(), it.value());
        cloud::ValueMap doc;
        doc.insert(QStringLiteral("times"), map);
        set(userPath() + QStringLiteral("/timetable_times/") + timetableId, doc);
    }

    // Forty-minute slots from 7:50 in the "jm" form.
    static QMap<QString, QString> schoolTimes(int periods)
    {
        QMap<QString, QString> times;
        QTime t(7, 50);
        for (int n = 1; n <= periods; ++n) {
            const QTime end = t.addSecs(40 * 60);
            times.insert(QString::number(n), t.toString(QStringLiteral("h:mm")) + QStringLiteral("\u202FAM - ") +
                                                 end.toString(QStringLiteral("h:mm")) + QStringLiteral("\u202FAM"));
            t = end;
        }
        return times;
    }

    HomePage *openHome()
    {
        auto *home = open(new HomePage);
        EXPECT_TRUE(waitFor([&] { return !home->loading() && !home->timetablesLoading(); }, 8000));
        return home;
    }

    std::shared_ptr<InterceptedDocuments> intercepted;
    QDateTime now;
    int tones = 0;
};

}  // namespace korvane::test
