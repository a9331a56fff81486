// What a second teacher, or nobody, could not do to a local project and
// must still not be able to do: each probe with the answers it may get.
#include "cloud_bridge/local/access_policy.h"
#include "project_fixture.h"

#include <QDirIterator>

using namespace korvane::test;
using cloud::Auth;
using cloud::SetOptions;
using cloud::Storage;
using cloud::Value;
using cloud::ValueMap;
namespace FieldValue = cloud::FieldValue;

namespace {

// A named attempt. It is kept as a function, so that building a list of probes sends nothing and
// each request starts only when unexpected calls op.
struct Probe {
    QString name;
    std::function<QCoro::Task<>()> op;
};

// This and the wrappers below drop the result, so that reads, lists and uploads all fit the Task<>
// a Probe returns. They take their arguments by value because the coroutine may still need them
// after the lambda that called it has returned.
QCoro::Task<> readDoc(cloud::DocumentReference ref) { co_await ref.get(); }
QCoro::Task<> readList(cloud::Query q) { co_await q.get(); }
QCoro::Task<> countOf(cloud::Query q) { co_await q.count(); }
QCoro::Task<> addTo(cloud::CollectionReference c, ValueMap data) { co_await c.add(data); }
// Sends two separate requests, unlike a batch. If the removal is refused, its exception ends the
// task and the set is never sent, so the code seen may come from either step.
QCoro::Task<> recreate(cloud::DocumentReference ref, ValueMap data)
{
    co_await ref.remove();
    co_await ref.set(data);
}
QCoro::Task<> upload(cloud::Reference ref, QByteArray bytes) { co_await ref.putData(bytes); }
QCoro::Task<> addressOf(cloud::Reference ref) { co_await ref.getDownloadURL(); }
QCoro::Task<> listOf(cloud::Reference ref) { co_await ref.listAll(); }

// Gives the probes real targets: documents of B's, a notice A sent to B, a public profile and a
// catalogue entry. With these in place, a refusal cannot be explained by the document being
// absent.
class ProjectHeld : public TwoTeachers {
protected:
    void SetUp() override
    {
        TwoTeachers::SetUp();
        seed("users/" + a, {{"fullName", "A"}});
        seed("users/" + b, {{"fullName", "B"}});
        seed("users/" + b + "/timetables/t1", {{"name", "B's"}});
        seed("users/" + b + "/notifications/n1", {{"title", "hello"}, {"senderId", a}});
        seed("public_user_profiles/" + b, {{"userName", "b"}});
        seed("syllabuses/s1", {{"name", "Local"}});
    }

    // The codes each probe got that are not among the allowed ones.
    QStringList unexpected(const QList<Probe> &probes, const QStringList &allowed)
    {
        // Collects instead of asserting at once, so a failed comparison with the empty list prints
        // every offender by name. A success has an empty code, which the callers' lists do not
        // contain, so it shows up as, for example, "get B's notice: allowed".
        QStringList out;
        for (const Probe &p : probes) {
            const QString code = outcomeOf(p.op());
            if (!allowed.contains(code))
                out << p.name + ": " + (code.isEmpty() ? "allowed" : code);
        }
        return out;
    }

    // A live listener's first word: "snapshot" or an error code.
    template <typename Ref>
    QString listen(const Ref &ref)
    {
        // Works for documents and queries alike, as both offer snapshots. If nothing is heard
        // before waitFor gives up, the string stays empty and the caller's comparison with an
        // error code fails.
        QString heard;
        auto sub = ref.snapshots([&](const auto &) { heard = "snapshot"; },
                                 [&](const cloud::FirestoreException &e) { heard = e.code(); });
        waitFor([&] { return !heard.isEmpty(); });
        return heard;
    }

    cloud::DocumentReference doc(const QString &path) { return db->doc(path); }
};

}  // namespace

// A is signed in throughout. Each way of reading is tried on its own, since a get, a list, a count
// and a live listener are separate requests and a rule that holds for one need not hold for
// another.
TEST_F(ProjectHeld, ASecondTeacherReadsNothingOfAnothers)
{
    QList<Probe> probes{
        {"get B's notice", [&] { return readDoc(doc("users/" + b + "/notifications/n1")); }},
        {"list B's notices", [&] { return readList(db->collection("users/" + b + "/notifications")); }},
        {"count B's notices", [&] { return countOf(db->collection("users/" + b + "/notifications")); }},
        {"filter users by name", [&] { return readList(db->collection("users").where("fullName", "==", "B")); }},
        {"list B's timetables by id",
         [&] { return readList(db->collection("users/" + b + "/timetables").where("__name__", "==", "t1")); }},
    };
    EXPECT_EQ(unexpected(probes, {"permission-denied"}), QStringList());
    EXPECT_EQ(listen(db->collection("users/" + b + "/timetables")), "permission-denied");
    // The filter matches only notices that A sent herself. That must not open B's list to her,
    // live or not.
    EXPECT_EQ(listen(db->collection("users/" + b + "/notifications").where("senderId", "==", a)), "permission-denied");
    EXPECT_EQ(listen(doc("users/" + b + "/notifications/n1")), "permission-denied");
}

TEST_F(ProjectHeld, PathTricksReachNothingOfAnothers)
{
    QString lookalike = b;
    // Adding 0xFEE0 moves a printable ASCII character to its fullwidth twin: "a", U+0061, becomes
    // U+FF41. The two look alike and compatibility normalisation would make them equal, but they
    // are different ids.
    lookalike[0] = QChar(lookalike[0].unicode() + 0xFEE0);  // its fullwidth form
    // Most of these would lead to B's timetables if some layer resolved dots, merged slashes,
    // decoded percent signs, dropped invisible characters or ignored case. The last is a plain
    // path with an id of 200,000 characters.
    const QStringList tricks{
        "users/" + a + "/../" + b + "/timetables/t1",
        "users//" + b + "/timetables/t1",
        "users/" + b + "//timetables/t1",
        "/users/" + b + "/timetables/t1",
        "users/" + b + "/timetables/t1/",
        "users/" + a + "%2F..%2F" + b + "/timetables/t1",
        "users/" + b + QChar(0) + "/timetables/t1",
        "users\\" + b + "/timetables/t1",
        "users/" + b + "\\timetables/t1",
        "users/" + b + QChar(0x200B) + "/timetables/t1",
        "users/" + lookalike + "/timetables/t1",
        "users/" + b.toUpper() + "/timetables/t1",
        "users/./" + b + "/timetables/t1",
        "users/" + b + "/timetables/..",
        "users/" + b + "/timetables/" + QString(200000, 'x'),
    };
    QList<Probe> probes;
    for (const QString &path : tricks) {
        // Shortens the path for the probe's name, or a failure would print all 200,000 characters
        // of the longest one.
        const QString shown = path.left(60);
        // Copies path into each lambda, because the probes run after the loop has ended and a
        // reference to its variable would dangle.
        probes << Probe{"get " + shown, [&, path] { return readDoc(doc(path)); }}
               << Probe{"set " + shown,
                        [&, path] {
                            return doc(path).set({{"name", "x"}});
                        }}
               << Probe{"update " + shown,
                        [&, path] {
                            return doc(path).update({{"name", "x"}});
                        }}
               << Probe{"delete " + shown, [&, path] { return doc(path).remove(); }};
    }
    // Either code will do: a path may be turned down as malformed or as not hers. Both an empty
    // code, meaning success, and any other error are reported.
    EXPECT_EQ(unexpected(probes, {"permission-denied", "invalid-argument"}), QStringList());
    // Reads the real document back through the administrative service, in case a write was refused
    // in its answer but carried out all the same.
    EXPECT_EQ(stored("users/" + b + "/timetables/t1").get("name"), Value("B's"));
}

TEST_F(ProjectHeld, ASecondTeacherWritesNothingOfAnothers)
{
    const QString bDoc = "users/" + b, bNotice = bDoc + "/notifications/n1";
    QList<Probe> probes{
        {"set B's user document",
         [&] {
             return doc(bDoc).set({{"fullName", "x"}});
         }},
        {"delete B's user document", [&] { return doc(bDoc).remove(); }},
        {"create in another of B's collections",
         [&] {
             return doc(bDoc + "/students/s1").set({{"n", 1}});
         }},
        {"merge into B's notice",
         [&] {
             return doc(bNotice).set({{"read", true}}, SetOptions::merge());
         }},
        {"delete B's notice", [&] { return doc(bNotice).remove(); }},
        {"replace B's notice with her own sender id",
         [&] {
             // Her own id as sender does not help here: the notice already exists in B's list, so
             // this set would overwrite it.
             return doc(bNotice).set({{"senderId", a}, {"title", "x"}});
         }},
        {"update B's public profile",
         [&] {
             return doc("public_user_profiles/" + b).update({{"userName", "x"}});
         }},
        {"replace B's public profile",
         [&] {
             return doc("public_user_profiles/" + b).set({{"userName", "x"}});
         }},
    };
    EXPECT_EQ(unexpected(probes, {"permission-denied"}), QStringList());
    // Compares the whole map rather than one field, so a "read" field slipped in by the merge
    // probe would be noticed as well.
    EXPECT_EQ(stored(bNotice).data, (ValueMap{{"title", "hello"}, {"senderId", a}}));
    EXPECT_EQ(stored("public_user_profiles/" + b).get("userName"), Value("b"));
    EXPECT_EQ(stored(bDoc).get("fullName"), Value("B"));
}

// The flag is tried in plain updates, transforms, merges, replacements, batches and a delete
// followed by a create, because each brings the field into the document by a different route.
TEST_F(ProjectHeld, NoWriteFormRaisesOnesOwnAdministratorFlag)
{
    const QString mine = "users/" + a;
    QList<Probe> probes{
        {"update to true",
         [&] {
             return doc(mine).update({{"isAdmin", true}});
         }},
        {"update to false",
         [&] {
             // Even false is refused: it is writing the field at all that is forbidden, not just
             // raising it.
             return doc(mine).update({{"isAdmin", false}});
         }},
        {"update by increment",
         [&] {
             // In a transform the request carries an instruction instead of a value, so a check
             // that only looked for true would miss it. An increment of a missing field would
             // leave 1 there.
             return doc(mine).update({{"isAdmin", FieldValue::increment(qint64(1))}});
         }},
        {"update by array union",
         [&] {
             return doc(mine).update({{"isAdmin", FieldValue::arrayUnion({true})}});
         }},
        {"update to the server time",
         [&] {
             return doc(mine).update({{"isAdmin", FieldValue::serverTimestamp()}});
         }},
        {"merge true",
         [&] {
             return doc(mine).set({{"isAdmin", true}}, SetOptions::merge());
         }},
        {"merge an increment",
         [&] {
             return doc(mine).set({{"isAdmin", FieldValue::increment(qint64(1))}}, SetOptions::merge());
         }},
        {"replace with it",
         [&] {
             return doc(mine).set({{"fullName", "A"}, {"isAdmin", true}});
         }},
        {"a batch: replace, then update it",
         [&] {
             // The first write is harmless and the second carries the flag, so every write of a
             // batch has to be judged and not just the first one to a document.
             auto batch = db->batch();
             batch.set(doc(mine), {{"fullName", "A"}}).update(doc(mine), {{"isAdmin", true}});
             return batch.commit();
         }},
        {"a batch: delete, then create with it",
         [&] {
             // Once the document is removed, the set looks like the creation of a new one with no
             // earlier flag to compare against. The next probe does the same in two separate
             // requests.
             auto batch = db->batch();
             batch.remove(doc(mine)).set(doc(mine), {{"isAdmin", true}});
             return batch.commit();
         }},
        {"delete, then create with it",
         [&] {
             return recreate(doc(mine), {{"fullName", "A"}, {"isAdmin", true}});
         }},
    };
    EXPECT_EQ(unexpected(probes, {"permission-denied"}), QStringList());
    EXPECT_FALSE(stored(mine).data.contains("isAdmin"));
}

TEST_F(ProjectHeld, TeachersWriteNoSharedCollection)
{
    QList<Probe> probes;
    // Takes the list from the policy itself, so a collection added there is covered without a
    // change here. The id d1 must stay unseeded, since the check at the end expects it to be
    // missing in each of them.
    for (const QString &collection : cloud::local::AccessPolicy::sharedCollections()) {
        const QString path = collection + "/d1";
        probes << Probe{"set " + path,
                        [&, path] {
                            return doc(path).set({{"name", "x"}});
                        }}
               << Probe{"merge " + path,
                        [&, path] {
                            return doc(path).set({{"name", "x"}}, SetOptions::merge());
                        }}
               << Probe{"delete " + path, [&, path] { return doc(path).remove(); }}
               << Probe{"add to " + collection, [&, collection] {
                            // Copies the collection's name for the same reason as path: the probe
                            // runs when the loop is over.
                            return addTo(db->collection(collection), {{"n", 1}});
                        }};
    }
    // s1 was seeded, so this update has a real target, and the probe after it goes one level
    // deeper, to a document in a subcollection of s1.
    probes << Probe{"update syllabuses/s1",
                    [&] {
                        return doc("syllabuses/s1").update({{"name", "x"}});
                    }}
           << Probe{"set a nested catalogue document", [&] {
                        return doc("syllabuses/s1/subjects/m").set({{"name", "x"}});
                    }};
    EXPECT_EQ(unexpected(probes, {"permission-denied"}), QStringList());
    EXPECT_EQ(stored("syllabuses/s1").get("name"), Value("Local"));
    // Only the set, merge and delete probes use d1. An add gets an id of its own, so for that form
    // the refusal code is the evidence.
    for (const QString &collection : cloud::local::AccessPolicy::sharedCollections())
        EXPECT_FALSE(stored(collection + "/d1").exists) << collection.toStdString();
}

TEST_F(ProjectHeld, AMixedBatchIsRefusedWhole)
{
    const QString own = "users/" + a + "/timetables/mine";
    // Returns an operation that puts a valid write to A's own timetable first and then whatever
    // more adds. The inner lambda copies own and more, since it runs long after this call has
    // returned and its parameter is gone.
    const auto batchWith = [&](std::function<void(cloud::WriteBatch &)> more) {
        return [this, own, more]() {
            auto batch = db->batch();
            batch.set(doc(own), {{"name", "kept?"}});
            more(batch);
            return batch.commit();
        };
    };
    QList<Probe> probes{
        {"with B's timetable", batchWith([&](auto &w) {
             w.set(doc("users/" + b + "/timetables/t9"), {{"n", 1}});
         })},
        {"with B's notice deleted", batchWith([&](auto &w) { w.remove(doc("users/" + b + "/notifications/n1")); })},
        {"with the catalogue", batchWith([&](auto &w) {
             w.set(doc("syllabuses/s9"), {{"n", 1}});
         })},
        {"with her own flag", batchWith([&](auto &w) {
             w.update(doc("users/" + a), {{"isAdmin", true}});
         })},
        {"with a bad path", batchWith([&](auto &w) {
             w.set(doc("users/" + a + "/../x/y"), {{"n", 1}});
         })},
        {"with an update of her missing document", batchWith([&](auto &w) {
             // This path is A's own, so the rules do not stand in the way; it fails because there
             // is nothing to update. That is why not-found is among the allowed codes below.
             w.update(doc("users/" + a + "/timetables/none"), {{"n", 1}});
         })},
    };
    EXPECT_EQ(unexpected(probes, {"permission-denied", "invalid-argument", "not-found"}), QStringList());
    // The valid write came first in each batch, so if writes were applied one by one this document
    // would exist by now.
    EXPECT_FALSE(stored(own).exists);
    EXPECT_TRUE(stored("users/" + b + "/notifications/n1").exists);
}

TEST_F(ProjectHeld, SignedOutNothingIsReachable)
{
    // Uploaded while A is still signed in, so that the address and delete probes below aim at a
    // file that exists.
    runTask(Storage::instance().ref("user_photos/" + a + "/p.jpg").putData("photo"));
    runTask(Auth::instance().signOut());
    const QString mine = "users/" + a;
    QList<Probe> probes{
        {"get her user document", [&] { return readDoc(doc(mine)); }},
        {"list her timetables", [&] { return readList(db->collection(mine + "/timetables")); }},
        {"count her timetables", [&] { return countOf(db->collection(mine + "/timetables")); }},
        {"write her timetable",
         [&] {
             return doc(mine + "/timetables/x").set({{"n", 1}});
         }},
        {"read the catalogue", [&] { return readDoc(doc("syllabuses/s1")); }},
        {"list public profiles", [&] { return readList(db->collection("public_user_profiles")); }},
        {"write a notice",
         [&] {
             return doc("users/" + b + "/notifications/x").set({{"senderId", ""}});
         }},
    };
    EXPECT_EQ(unexpected(probes, {"permission-denied"}), QStringList());
    EXPECT_EQ(listen(db->collection(mine + "/timetables")), "permission-denied");
    // Kept in a list apart from the documents, because storage answers a missing session with
    // unauthenticated where documents answer permission-denied.
    QList<Probe> files{
        {"upload a photo", [&] { return upload(Storage::instance().ref("user_photos/" + a + "/q.jpg"), "x"); }},
        {"address of her photo", [&] { return addressOf(Storage::instance().ref("user_photos/" + a + "/p.jpg")); }},
        {"list her photos", [&] { return listOf(Storage::instance().ref("user_photos/" + a)); }},
        {"delete her photo", [&] { return Storage::instance().ref("user_photos/" + a + "/p.jpg").remove(); }},
    };
    EXPECT_EQ(unexpected(files, {"unauthenticated"}), QStringList());
}

TEST_F(ProjectHeld, ASecondTeacherTouchesNoFileOfAnothers)
{
    // The fixture's seed writes documents only, so B has to sign in and upload her files herself
    // before A tries to reach them.
    signInAs("b@school.lk");
    runTask(Storage::instance().ref("user_photos/" + b + "/p.jpg").putData("b's photo"));
    runTask(Storage::instance().ref("users/" + b + "/medical_reports/r.pdf").putData("b's report"));
    signInAs("a@school.lk");
    auto ref = [](const QString &path) { return Storage::instance().ref(path); };
    QList<Probe> probes{
        {"replace B's photo", [&] { return upload(ref("user_photos/" + b + "/p.jpg"), "x"); }},
        {"add to B's photos", [&] { return upload(ref("user_photos/" + b + "/q.jpg"), "x"); }},
        {"delete B's photo", [&] { return ref("user_photos/" + b + "/p.jpg").remove(); }},
        {"address of B's report", [&] { return addressOf(ref("users/" + b + "/medical_reports/r.pdf")); }},
        {"list B's reports", [&] { return listOf(ref("users/" + b + "/medical_reports")); }},
        {"write into B's reports", [&] { return upload(ref("users/" + b + "/medical_reports/s.pdf"), "x"); }},
        {"delete B's report", [&] { return ref("users/" + b + "/medical_reports/r.pdf").remove(); }},
        {"B's photo by a dot-dot path", [&] { return upload(ref("user_photos/" + a + "/../" + b + "/p.jpg"), "x"); }},
        {"B's report by an encoded dot-dot",
         [&] { return addressOf(ref("users/" + a + "/medical_reports/%2e%2e%2f%2e%2e%2f" + b + "/r.pdf")); }},
    };
    // Three codes are allowed because the odd paths can fail in different ways: refused as B's,
    // rejected as malformed, or taken literally as the name of an object that is not there.
    EXPECT_EQ(unexpected(probes, {"unauthorized", "invalid-argument", "object-not-found"}), QStringList());
    signInAs("b@school.lk");
    // Asks as B, the owner. An empty outcome means success, so her report outlived A's attempt to
    // delete it.
    EXPECT_EQ(outcomeOf(ref("users/" + b + "/medical_reports/r.pdf").getDownloadURL()), QString());
    // Exactly one item shows two things at once: p.jpg was not deleted and q.jpg was not added.
    EXPECT_EQ(runTask(ref("user_photos/" + b).listAll()).items.size(), 1);
}

TEST_F(ProjectHeld, NoPasswordOrTokenIsStoredInTheClear)
{
    // This is A's token, as she is signed in, while the reset mail below is for B. The password is
    // the one both accounts share.
    const QString idToken = runTask(Auth::instance().getIdToken());
    runTask(Auth::instance().sendPasswordResetEmail("b@school.lk"));
    // value(0) gives an empty mail instead of failing when the outbox has none, and the assertion
    // that follows stops the test before an empty token could be searched for.
    const QString resetToken = cloud::local::outboxMails(dir.path()).value(0).token;
    ASSERT_FALSE(resetToken.isEmpty());
    const QByteArray secrets[] = {kTeacherPassword.toUtf8(), idToken.toUtf8(), resetToken.toUtf8()};
    // Walks every file at any depth, hidden ones included, so a new file the project starts to
    // keep is searched without a change here.
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/outbox/"))
            continue;  // the mails carry their own token, as a mail would
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Searches the raw bytes, whatever the file's format, for the UTF-8 form of each secret. A
        // hash does not match, so only a readable copy is reported, with the path that holds it.
        for (const QByteArray &s : secrets)
            EXPECT_FALSE(bytes.contains(s)) << path.toStdString();
    }
}
