// Probes of a local project with two teachers, A and B, from B's or A's
// account and from outside: each probe with the answer it used to get and
// the answer it must get.
#include "cloud_bridge/local/document_store.h"
#include "cloud_bridge/local_auth/local_auth_service.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "project_fixture.h"
#include "veyra/async.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

#include <limits>

using namespace korvane::test;
using cloud::Auth;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;
using cloud::wire::Write;

namespace {

// One question to the project and its answer as text. Only now is compared with what run returns;
// before appears just in the failure message, so changing it cannot alter a result.
struct Probe {
    const char *probe;
    const char *before;
    const char *now;
    std::function<QString()> run;  // the answer it gets
};

// Wraps the number 1 in depth maps, from the inside out: nested(0) is the bare 1 and nested(2) is
// {"n": {"n": 1}}. A caller that takes map() of the result needs a depth of at least 1.
Value nested(int depth)
{
    Value v(1);
    for (int i = 0; i < depth; ++i)
        v = Value(ValueMap{{"n", v}});
    return v;
}

// Joins the segments with dots, so dotted(3) is "a.a.a" and n segments make 2n - 1 characters:
// 1,399 for 700 segments, 199,999 for 100,000.
QString dotted(int segments) { return QStringList(segments, QStringLiteral("a")).join(QLatin1Char('.')); }

// Adds a timetable for each teacher and a notice from A in B's list. The helpers turn each
// outcome, error codes included, into a short string, so that a probe can return it as its answer.
class ProjectFaults : public TwoTeachers {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the accounts that fill a and b, and the admin service that
        // seed writes through.
        TwoTeachers::SetUp();
        seed("users/" + a + "/timetables/t1", {{"name", "A's"}});
        seed("users/" + b + "/timetables/t1", {{"name", "B's"}});
        seed("users/" + b + "/notifications/n1", {{"title", "hello"}, {"senderId", a}});
    }

    // A commit over the documents channel, as the app sends it.
    QString commit(const QList<Write> &writes)
    {
        // The refusal comes back inside the response rather than as an exception, so the code is
        // read from r.error. An empty string means success, as with outcomeOf.
        const auto r = runTask(callOnDocuments("commit", cloud::wire::writesToValue(writes)));
        return r.ok() ? QString() : r.error.code;
    }
    // Takes its arguments by value because a coroutine keeps its own copies of them across a
    // suspension, whereas references to the caller's temporaries could dangle.
    QCoro::Task<veyra::MethodResponse> callOnDocuments(QString method, Value args)
    {
        co_return co_await veyra::callRaw(veyra::MethodChannel(engine->appMessenger(), cloud::wire::kDocumentsChannel),
                                          method, args);
    }

    // Asks twice: the client's get must end without an error for whoever is signed in, and the
    // administrative service must find the document there. The first alone would not tell a
    // present document from one that reads as missing.
    QString readsBack(const QString &path)
    {
        return outcomeOf(db->doc(path).get()).isEmpty() && stored(path).exists ? "reads back" : "does not read back";
    }

    // The first thing a live query of the collection hears: "snapshot", an
    // error code, or "silent".
    QString liveListOf(const QString &collection)
    {
        // Declared before the subscription, so it is destroyed after it and the callbacks never
        // outlive the string they write to. The wait ends at the first word or after 3 seconds,
        // and a string still empty then becomes "silent".
        QString heard;
        auto sub = db->collection(collection)
                       .snapshots([&](const cloud::QuerySnapshot &) { heard = "snapshot"; },
                                  [&](const cloud::FirestoreException &e) { heard = e.code(); });
        waitFor([&] { return !heard.isEmpty(); }, 3000);
        return heard.isEmpty() ? "silent" : heard;
    }

    // A sign-up that succeeds also switches the session to the new account, as the fixture's own
    // set-up relies on. A probe that expects success therefore has to sign A in again.
    QString signUpAnswer(const QString &email)
    {
        try {
            runTask(Auth::instance().createUserWithEmailAndPassword(email, kTeacherPassword));
            return "a new account";
        } catch (const cloud::AuthException &e) {
            return e.code();
        }
    }

    // outcomeOf absorbs the exception of a refused sign-in, so failed attempts are timed to their
    // end just like successful ones.
    qint64 msToSignIn(const QString &email, const QString &password)
    {
        QElapsedTimer t;
        t.start();
        outcomeOf(Auth::instance().signInWithEmailAndPassword(email, password));
        return t.elapsed();
    }

    // Runs the admin tool as a separate process on this test's project folder, with the JSON in a
    // temporary file that is deleted on return. Any exit code but 0 counts as "refused".
    QString loadWithTheAdminTool(const QByteArray &json)
    {
        QTemporaryDir tmp;
        QFile f(tmp.filePath("load.json"));
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size())
            return "cannot write the file";
        // Closing flushes the buffered bytes, so the tool sees the whole file when it opens it by
        // name.
        f.close();
        QProcess p;
        p.start(QStringLiteral(KORVANE_ADMIN), {"--project", dir.path(), "load", f.fileName()});
        p.waitForFinished(30000);
        return p.exitCode() == 0 ? "loaded" : "refused";
    }

    // Counts from 0 in the order outboxMails lists the mails, and gives nullopt when there are too
    // few, so a probe can report missing mails instead of reading past the end.
    std::optional<QString> resetToken(int nth)
    {
        const auto mails = cloud::local::outboxMails(dir.path());
        return nth < mails.size() ? std::optional(mails[nth].token) : std::nullopt;
    }
};

}  // namespace

// The probes share one project and run in the order of the table, so each sees what the earlier
// ones left behind. They expect A to be signed in at the start; those that switch accounts on
// purpose end by signing her in again.
TEST_F(ProjectFaults, EveryProbeGetsTheSoundAnswer)
{
    const QString bNotices = "users/" + b + "/notifications";
    const Probe probes[] = {
        {"A updates her timetable at a field path of 100,000 segments", "SIGSEGV", "invalid-argument",
         [&] {
             return outcomeOf(db->doc("users/" + a + "/timetables/t1").update({{dotted(100000), 1}}));
         }},
        {"A updates her timetable at a field path of 700 segments", "acknowledged; the document then reads as missing",
         "invalid-argument; reads back",
         [&] {
             // Uses the timetable seeded in SetUp, so there is an earlier version to lose: the
             // refusal must also leave that document readable.
             const QString path = "users/" + a + "/timetables/t1";
             return outcomeOf(db->doc(path).update({{dotted(700), 1}})) + "; " + readsBack(path);
         }},
        {"A sends B a notice nested 60 deep with her own senderId",
         "accepted; B's list fails \"undecodable reply: nesting too deep\", B's live list stays silent",
         "invalid-argument; B's list reads",
         [&] {
             // Adds the notice as A, then lists as B, because the harm would show on the reader's
             // side. Had the deep notice been stored, B's whole list would fail, not just that one
             // entry.
             const QString answer = outcomeOf(db->collection(bNotices).add({{"senderId", a}, {"x", nested(60)}}));
             signInAs("b@school.lk");
             const QString list = outcomeOf(db->collection(bNotices).get());
             signInAs("a@school.lk");
             return answer + "; " + (list.isEmpty() ? "B's list reads" : "B's list fails " + list);
         }},
        {"B's live list over a notice stored before the limits, too deep to travel", "silent", "bad-event",
         [&] {
             // Opens a store of its own on the project folder and writes to it directly, since the
             // service would refuse such a notice today. The outermost of the 62 maps becomes the
             // document's fields, with the other 61 nested below it.
             cloud::local::DocumentStore store;
             QString error;
             store.open(dir.path(), &error);
             store.write({{bNotices + "/old", nested(62).map()}}, store.nextCommitMicros(), &error);
             signInAs("b@school.lk");
             const QString heard = liveListOf(bNotices);
             // Passes nullopt in place of the data to take the notice away again, so that later
             // probes do not meet it in B's list.
             store.write({{bNotices + "/old", std::nullopt}}, store.nextCommitMicros(), &error);
             signInAs("a@school.lk");
             return heard;
         }},
        {"A updates a document B does not have", "not-found", "permission-denied",
         [&] {
             // Nothing was ever seeded at this path. The answer must be the one A would get for a
             // document B does have, or the code would tell her which of B's documents exist.
             return outcomeOf(db->doc("users/" + b + "/timetables/none").update({{"name", "x"}}));
         }},
        {"A creates a document B has", "already-exists", "permission-denied",
         [&] {
             // The counterpart of the probe above, for a document that does exist. It goes through
             // commit because that lets the probe name the Create kind itself.
             return commit({{Write::Kind::Create, "users/" + b + "/timetables/t1", {{"name", "x"}}}});
         }},
        {"A's live list after A signs out and B signs in, when A gets a new timetable",
         "A's new timetable delivered in B's session", "cancelled; nothing delivered",
         [&] {
             QStringList heard;
             auto sub = db->collection("users/" + a + "/timetables")
                            .snapshots([&](const cloud::QuerySnapshot &s) { heard << QString::number(s.docs.size()); },
                                       [&](const cloud::FirestoreException &e) { heard << e.code(); });
             waitFor([&] { return !heard.isEmpty(); });
             // Drops the first snapshot, which A may rightly see, so that the list holds only what
             // arrives after the change of account.
             heard.clear();
             signInAs("b@school.lk");
             seed("users/" + a + "/timetables/t2", {{"name", "new"}});
             waitFor([&] { return !heard.isEmpty(); }, 3000);
             // Keeps listening after the first word, so a snapshot that follows the cancellation
             // is caught too. One entry gives "cancelled; nothing delivered"; a late snapshot of
             // t1 and t2 would give "cancelled, 2" without the ending.
             spin(200);
             signInAs("a@school.lk");
             return heard.join(", ") + (heard.size() == 1 ? "; nothing delivered" : "");
         }},
        {"A uploads her photo past the upload cap", "stored", "invalid-argument",
         [&] {
             // A second storage service on the same folder, with its own cap of 1,048,576 bytes.
             // The upload is 1,048,577 bytes, one over, so it tests the boundary itself.
             auto capped = cloud::local::makeLocalStorageService(dir.path(), auth, {1024 * 1024, 30'000});
             const auto o = awaitService<cloud::backend::StoredObject>([&](auto done) {
                 capped->putData("user_photos/" + a + "/big.jpg", QByteArray(1024 * 1024 + 1, 'x'), {}, {}, done);
             });
             return o.ok() ? QString("stored") : o.error->code;
         }},
        {"A stores \"\\ufeffhello\" and reads it back", "\"hello\"", "kept",
         [&] {
             // The text begins with U+FEFF, which many decoders take for a byte order mark and
             // drop. It has to survive the way to the store and back.
             const QString text = QStringLiteral("\ufeffhello");
             runTask(db->doc("users/" + a + "/timetables/bom").set({{"name", text}}));
             return runTask(db->doc("users/" + a + "/timetables/bom").get()).get("name") == Value(text) ? "kept"
                                                                                                        : "changed";
         }},
        {"A stores a map with keys \"\\ufeffk\" and \"k\"", "the write fails to decode", "both keys kept",
         [&] {
             // The keys differ only in that leading mark. If it were dropped anywhere, both would
             // become "k" and the map could no longer hold two entries.
             const ValueMap m{{QStringLiteral("\ufeffk"), 1}, {"k", 2}};
             const QString path = "users/" + a + "/timetables/keys";
             const QString answer = outcomeOf(db->doc(path).set({{"m", m}}));
             return answer.isEmpty() && stored(path).get("m") == Value(m) ? "both keys kept" : "refused " + answer;
         }},
        {"sign-up as \"\\ufeffb@school.lk\" beside b@school.lk", "a new account", "invalid-email",
         [&] { return signUpAnswer(QStringLiteral("\ufeffb@school.lk")); }},
        {"sign-up with a zero-width space", "a new account", "invalid-email",
         [&] { return signUpAnswer(QStringLiteral("b\u200b@school.lk")); }},
        {"sign-up with a no-break space", "a new account", "invalid-email",
         [&] { return signUpAnswer(QStringLiteral("b@school\u00a0.lk")); }},
        {"sign-up with NUL", "a new account", "invalid-email",
         [&] { return signUpAnswer(QString::fromUtf8("b\0@school.lk", 12)); }},
        {"sign-up with DEL", "a new account", "invalid-email", [&] { return signUpAnswer("b\x7f@school.lk"); }},
        {"sign-up with a fullwidth \"@\"", "a new account", "invalid-email",
         [&] { return signUpAnswer(QStringLiteral("b\uff20school.lk")); }},
        {"sign-up with a fullwidth full stop as the domain's only dot", "a new account", "invalid-email",
         [&] { return signUpAnswer(QStringLiteral("b@school\uff0elk")); }},
        {"sign-up with a trailing dot", "a new account", "invalid-email", [&] { return signUpAnswer("b@school.lk."); }},
        {"sign-up as a decomposed \"é\" beside the composed one", "a new account", "email-already-in-use",
         [&] {
             // Spells the same letter first as one code point and then as an e with a combining
             // accent. The first sign-up only takes the address, so its answer is ignored; the
             // second must be seen as the same address.
             signUpAnswer(QStringLiteral("ren\u00e9@school.lk"));
             const QString answer = signUpAnswer(QStringLiteral("rene\u0301@school.lk"));
             // The first sign-up left its new account signed in, and the probes that follow need
             // A.
             signInAs("a@school.lk");
             return answer;
         }},
        {"sign-up with a local part of 65 characters", "a new account", "invalid-email",
         [&] { return signUpAnswer(QString(65, 'l') + "@school.lk"); }},
        {"sign-up with 255 characters", "a new account", "invalid-email",
         [&] { return signUpAnswer("l@" + QString(250, 'd') + ".lk"); }},
        {"sign-in to an unknown address against a known one (wrong password)", "0 ms against 95 ms", "as long",
         [&] {
             runTask(Auth::instance().signOut());
             // The fastest of a few interleaved tries, so a busy machine does not decide.
             qint64 known = std::numeric_limits<qint64>::max();
             // Both start at the largest value, so the first measurement always replaces them.
             qint64 unknown = known;
             for (int i = 0; i < 4; ++i) {
                 // Each round uses the same wrong password for both addresses, so only the
                 // existence of the account differs between the two timings.
                 const QString password = QStringLiteral("wrong-%1").arg(i);
                 known = std::min(known, msToSignIn("b@school.lk", password));
                 unknown = std::min(unknown, msToSignIn(QStringLiteral("x%1@school.lk").arg(i), password));
             }
             runTask(Auth::instance().signInWithEmailAndPassword("a@school.lk", kTeacherPassword));
             // Allows the unknown address to be up to twice as fast: against 95 ms, 48 ms passes
             // and 47 ms does not. A slower answer always passes, since only a quick one would
             // give away that no account exists.
             return unknown * 2 >= known ? QString("as long")
                                         : QStringLiteral("%1 ms against %2 ms").arg(unknown).arg(known);
         }},
        {"a newer reset token applied, then the older one", "the older one applies too", "refused",
         [&] {
             runTask(Auth::instance().sendPasswordResetEmail("b@school.lk"));
             now += 1000;  // mails are named by their time
             runTask(Auth::instance().sendPasswordResetEmail("b@school.lk"));
             // Index 0 is the older mail only if the outbox was empty before this probe, so a
             // probe placed earlier must not leave a mail behind.
             const auto older = resetToken(0), newer = resetToken(1);
             if (!older || !newer)
                 return QString("no mails");
             // Changes B's password, so from here on signInAs, which uses kTeacherPassword, no
             // longer works for B. Probes that need B's session belong above this one.
             cloud::local::applyOutboxToken(dir.path(), *newer, "New-Password-1");
             const bool applied = cloud::local::applyOutboxToken(dir.path(), *older, "New-Password-2").ok;
             return QString(applied ? "the older one applies too" : "refused") +
                    (cloud::local::outboxMails(dir.path()).isEmpty() ? "" : "; a spent mail is left");
         }},
        {"the admin tool loads 500 good documents and one 25 deep", "500 written", "refused; nothing written",
         [&] {
             QJsonObject docs;
             for (int i = 0; i < 500; ++i)
                 docs.insert(QStringLiteral("d%1").arg(i), QJsonObject{{"n", i}});
             QJsonObject deep{{"leaf", 1}};
             for (int i = 0; i < 25; ++i)
                 deep = QJsonObject{{"n", deep}};
             // QJsonObject keeps its keys sorted, so "z" comes after d0 to d499. A tool that wrote
             // as it read would have stored all the good documents before it met the bad one.
             docs.insert("z", deep);
             const QString answer = loadWithTheAdminTool(QJsonDocument(QJsonObject{{"lessons", docs}}).toJson());
             // Looks for d0 through the administrative service, so the tool's exit code is not the
             // only evidence that nothing was written.
             return answer + (stored("lessons/d0").exists ? "; written" : "; nothing written");
         }},
        {"the admin tool loads a document 70 deep", "reported as loaded, unreadable", "refused",
         [&] {
             QJsonObject deep{{"leaf", 1}};
             for (int i = 0; i < 70; ++i)
                 deep = QJsonObject{{"n", deep}};
             return loadWithTheAdminTool(QJsonDocument(QJsonObject{{"lessons", QJsonObject{{"deep", deep}}}}).toJson());
         }},
        {"the project's files and folders after use", "0644 and 0755", "owner only",
         [&] {
             // Stores a photo and sends a mail first, so the walk covers uploaded files and the
             // outbox as well as accounts and documents.
             runTask(cloud::Storage::instance().ref("user_photos/" + a + "/p.jpg").putData("photo"));
             runTask(Auth::instance().sendPasswordResetEmail("a@school.lk"));
             QStringList open;
             QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
             // Any group or other bit counts as open: a file at 0644 is reported for its two read
             // bits, while 0600 for files and 0700 for folders pass.
             const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
             // QDirIterator lists what is inside the folder but not the folder itself, so that is
             // put in front by hand.
             for (const QString &path : QStringList{dir.path()} + [&] {
                      QStringList all;
                      while (it.hasNext())
                          all << it.next();
                      return all;
                  }())
                 if (QFileInfo(path).permissions() & others)
                     open << QDir(dir.path()).relativeFilePath(path);
             return open.isEmpty() ? QString("owner only") : "open: " + open.join(", ");
         }},
    };
    // The probes run here, not where the table is built. EXPECT_EQ lets the loop go on after a
    // wrong answer, so one run shows every probe that fails.
    for (const Probe &p : probes)
        EXPECT_EQ(p.run(), QString::fromUtf8(p.now)) << p.probe << " (it used to get: " << p.before << ")";
}
