/*
 * Gives calendar tests a project that passes through two phases, seeding and then use. The typed
 * helpers turn dates and names into documents and pass them through put(), which writes by way of
 * the harness's project. signIn() ends the first phase by opening the documents for the app, and
 * from then on put() refuses to write. The teacher's own documents go below the path built by
 * user(), while public holidays go to shared collections outside it.
 */
#pragma once
// A real local document database in a temporary folder behind the documents
// bridge of an in-process engine, signed in as one teacher, with helpers to
// seed documents as the editors would store them.

#include "cloud/types.h"
#include "screen_harness.h"
#include "services/preferences.h"

#include <gtest/gtest.h>

namespace korvane::test {

// The instant depends on the machine's time zone: ahead of UTC, this midnight still falls on the
// previous UTC day.
inline veyra::Value localMidnight(int y, int m, int d)
{
    return cloud::Timestamp::fromDateTime(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime)).toValue();
}

class CalendarCloud : public ::testing::Test {
protected:
    CalendarCloud() : harness(options()) {}

    // Static because the constructor calls it while the harness is still to be built. Documents
    // stay closed here until signIn() opens them, and the fixed uid must equal the uid member, or
    // the seeded data would belong to another user.
    static ProjectOptions options()
    {
        ProjectOptions o;
        o.authBridge = false;
        o.accounts = false;
        o.fixedUid = QStringLiteral("teacher1");
        o.documents = false;
        return o;
    }

    // Signs the teacher in once the documents are seeded: the seeding service
    // closes first, so the two never share the database file.
    void signIn()
    {
        // A second call does nothing, so a test may call this after its fixture already has.
        if (signedIn_)
            return;
        signedIn_ = true;
        harness.project.openDocuments(true);
    }

    void put(const QString &path, const veyra::ValueMap &data)
    {
        // A failed check returns from put() without writing, but the calling helper carries on
        // with its next document.
        ASSERT_FALSE(signedIn_) << "seed before signing in";
        harness.project.seed(path, data);
    }
    QString user(const QString &rest) const { return QStringLiteral("users/") + uid + QLatin1Char('/') + rest; }

    void putTimetable(const QString &id, const QString &name, const QStringList &days)
    {
        put(user("timetables/" + id), {{"name", name}, {"schoolDays", veyra::Value(days)}, {"periodsPerDay", 8}});
    }
    void putHoliday(const QString &id, QDate date, const QString &name)
    {
        put(user("holidays/" + id), {{"date", localMidnight(date.year(), date.month(), date.day())}, {"name", name}});
    }
    void putVacation(const QString &id, QDate from, QDate to, const QString &name, const QString &timetableId)
    {
        put(user("vacations/" + id), {{"startDate", localMidnight(from.year(), from.month(), from.day())},
                                      {"endDate", localMidnight(to.year(), to.month(), to.day())},
                                      {"name", name},
                                      {"timetableId", timetableId}});
    }
    // Each break is a pair of its first and last day, and the id becomes the id of the term's
    // document.
    struct Term {
        QString id, name;
        QDate from, to;
        QList<std::pair<QDate, QDate>> breaks;
    };
    void putCalendar(const QString &id, int year, const QString &name, const QString &timetableId,
                     const QList<Term> &terms)
    {
        put(user("academic_calendars/" + id), {{"name", name}, {"year", year}, {"timetableId", timetableId}});
        for (const Term &t : terms) {
            veyra::ValueList breaks;
            // Both ends are stored as the midnight that opens their day, so a break to 13 June has
            // its end at 00:00 on the 13th.
            for (const auto &[a, b] : t.breaks)
                breaks.append(veyra::ValueMap{{"start", localMidnight(a.year(), a.month(), a.day())},
                                              {"end", localMidnight(b.year(), b.month(), b.day())}});
            put(user("academic_calendars/" + id + "/terms/" + t.id),
                {{"termName", t.name},
                 {"startDate", localMidnight(t.from.year(), t.from.month(), t.from.day())},
                 {"endDate", localMidnight(t.to.year(), t.to.month(), t.to.day())},
                 {"midTermBreaks", breaks}});
        }
    }
    // The same public holidays in the three outside collections.
    void putPublicHoliday(const QString &id, QDate date, const QString &name)
    {
        // One timestamp serves all three copies. The first collection carries the year in its
        // path, the other two as a field.
        const veyra::Value when = localMidnight(date.year(), date.month(), date.day());
        put(QStringLiteral("public_holidays/LK/years/%1/holidays/").arg(date.year()) + id,
            {{"date", when}, {"name", name}});
        put("public_holidays/" + id, {{"date", when}, {"name", name}, {"year", date.year()}});
        put("public_holidays_lk/" + id, {{"date", when}, {"name", name}, {"year", date.year()}});
    }

    // The prepared year of prepared_year.h, stored as the editors store it.
    void putPreparedYear(const QString &timetableId = QStringLiteral("tt1"))
    {
        // The dates overlap on purpose-built edges: 12 May is both a school and a public holiday,
        // 25 December lies outside the terms, and the Year End vacation covers the first days of
        // Term 1. Tests rely on exact counts from this data, so a changed date changes their
        // numbers.
        putCalendar("cal2025", 2025, "2025 Calendar", timetableId,
                    {{"t1", "Term 1", {2025, 1, 2}, {2025, 4, 11}, {}},
                     {"t2", "Term 2", {2025, 4, 21}, {2025, 8, 1}, {{{2025, 6, 9}, {2025, 6, 13}}}},
                     {"t3", "Term 3", {2025, 8, 18}, {2025, 12, 5}, {}}});
        putHoliday("h1", {2025, 3, 14}, "Sports Meet");
        putHoliday("h2", {2025, 5, 12}, "School Day");
        putPublicHoliday("p1", {2025, 2, 4}, "Independence Day");
        putPublicHoliday("p2", {2025, 5, 12}, "Vesak");
        putPublicHoliday("p3", {2025, 12, 25}, "Christmas");
        putVacation("v1", {2024, 12, 20}, {2025, 1, 5}, "Year End", timetableId);
        putVacation("v2", {2025, 10, 6}, {2025, 10, 10}, "Exams", timetableId);
    }

    const QString uid = QStringLiteral("teacher1");
    ScreenHarness harness;

private:
    // Set once by signIn() and not reset, so seeding cannot resume within a test.
    bool signedIn_ = false;
};

}  // namespace korvane::test
