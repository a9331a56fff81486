// The access policy: what a signed-in teacher may and may not reach.
#include "cloud_bridge/local/access_policy.h"
#include "documents_fixture.h"

using namespace korvane::test;
using cloud::Firestore;
using cloud::SetOptions;
using cloud::Value;
using cloud::ValueMap;

namespace {

using Op = std::function<QCoro::Task<>(Firestore &)>;

// One row of a policy table. The operation is stored as a function and not as a running task, so
// that run() can switch to the row's uid before the call is made. The name serves as the message
// when the row fails.
struct Attempt {
    const char *name;
    // An empty string means that nobody is signed in. "u3" has no seeded user document, which lets
    // its rows create one.
    const char *uid;
    Op op;
};

// Runs tables of attempts against one seeded database. run() signs in as the row's teacher, makes
// the call through the app-side client h.db and returns the error code; fieldOf() then looks at
// what is stored through h.admin. The harness is a member, so each test starts from fresh seeds,
// but the rows within one table share the database and see what earlier rows wrote. Keep that in
// mind when reordering or adding rows.
class DocumentsPolicy : public ::testing::Test {
protected:
    // The seeds give each refusal something real to hit: u2 owns documents that u1 must not reach,
    // c12 includes u1 while c23 does not, and m1 belongs to u2. A "permission-denied" is therefore
    // not just the result of an empty database.
    void SetUp() override
    {
        h.seed("users/u1", {{"fullName", "One"}});
        h.seed("users/u2", {{"fullName", "Two"}});
        // Among the seeded users, the isAdmin flag is what sets boss apart from u1 and u2. The
        // tables rely on it for the catalogue and holiday writes.
        h.seed("users/boss", {{"fullName", "Admin"}, {"isAdmin", true}});
        h.seed("users/u1/timetables/t1", {{"name", "mine"}});
        h.seed("users/u2/timetables/t1", {{"name", "theirs"}});
        h.seed("users/u2/notifications/n1", {{"title", "x"}, {"read", false}});
        h.seed("syllabuses/s1", {{"name", "Local"}, {"order", 1}});
        h.seed("syllabuses/s1/subjects/m", {{"name", "Maths"}});
        h.seed("public_holidays/LK/years/2025/holidays/h1", {{"name", "Poya"}});
        h.seed("public_user_profiles/u2", {{"userName", "two"}});
        // The count of 2 matters: a later query filters on exactly this value, so it would match a
        // conversation that u1 may read and still has to be refused.
        h.seed("conversations/c12", {{"participants", cloud::ValueList{"u1", "u2"}}, {"unreadCount_u1", 2}});
        h.seed("conversations/c23", {{"participants", cloud::ValueList{"u2", "u3"}}});
        h.seed("marketplace_items/m1", {{"uploaderId", "u2"}, {"title", "Notes"}});
    }

    // Gives the error code of the attempt, or an empty string when it succeeds. The uid stays set
    // afterwards, so the next row has to go through here as well and not rely on the identity left
    // behind.
    QString run(const Attempt &a)
    {
        h.identity->setUid(QString::fromLatin1(a.uid));
        return errorOf(a.op(*h.db));
    }

    // Reads through h.admin because the identity left by the last row may have no access: after
    // the refused table nobody is signed in, yet users/u2 must still be readable here. The result
    // is the debug text, so a string comes back with its quotes, and an absent field or document
    // gives "null".
    QString fieldOf(const QString &path, const QString &field)
    {
        const auto o = awaitService<cloud::DocumentSnapshot>([&](auto done) { h.admin->get(path, done); });
        return o.value.get(field).debugString();
    }

    DocumentsHarness h;
};

// The path is taken by value on purpose. Callers pass a temporary made from a literal, and the
// coroutine's frame must own a copy, since a reference would dangle once the task is suspended and
// the caller's expression has ended.
QCoro::Task<> get(Firestore &db, QString path) { co_await db.doc(path).get(); }
QCoro::Task<> list(Firestore &db, QString path) { co_await db.collection(path).get(); }

}  // namespace

TEST_F(DocumentsPolicy, CrossAccountAttemptsAreRefused)
{
    // Rows cover reads, lists, filters, counts and the different kinds of write separately, since
    // a rule may allow one and refuse another. Documents that do not exist give the same code as
    // foreign ones, so the answer does not tell a teacher whether such a document is there.
    const Attempt denied[] = {
        {"read another teacher's user document", "u1", [](Firestore &db) { return get(db, "users/u2"); }},
        {"read another teacher's timetable", "u1", [](Firestore &db) { return get(db, "users/u2/timetables/t1"); }},
        {"read a document another teacher may have", "u1",
         [](Firestore &db) { return get(db, "users/u2/timetables/none"); }},
        {"list another teacher's collection", "u1", [](Firestore &db) { return list(db, "users/u2/timetables"); }},
        {"filter another teacher's collection", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // The filter would match the seeded document t1. Narrowing a query does not make a
             // foreign collection readable.
             co_await db.collection("users/u2/timetables").where("name", "==", "theirs").get();
         }},
        {"count another teacher's collection", "u1",
         [](Firestore &db) -> QCoro::Task<> { co_await db.collection("users/u2/timetables").count(); }},
        {"list every user", "u1", [](Firestore &db) { return list(db, "users"); }},
        {"write into another teacher's collection", "u1",
         [](Firestore &db) {
             return db.doc("users/u2/timetables/t2").set({{"name", "x"}});
         }},
        {"update another teacher's user document", "u1",
         [](Firestore &db) {
             return db.doc("users/u2").update({{"fullName", "x"}});
         }},
        {"merge into another teacher's user document", "u1",
         [](Firestore &db) {
             return db.doc("users/u2").set({{"x", 1}}, SetOptions::merge());
         }},
        {"delete another teacher's timetable", "u1",
         [](Firestore &db) { return db.doc("users/u2/timetables/t1").remove(); }},
        {"create another teacher's user document", "u1",
         [](Firestore &db) {
             // There is no users/u9, so this is a create and not an update of somebody's existing
             // document.
             return db.doc("users/u9").set({{"a", 1}});
         }},
        {"update one's own isAdmin", "u1",
         [](Firestore &db) {
             // The flag is tried by update, by merge and by full replacement in this and the next
             // two rows, because each takes a different kind of write and a rule that looked at
             // one of them would miss the others.
             return db.doc("users/u1").update({{"isAdmin", true}});
         }},
        {"merge one's own isAdmin", "u1",
         [](Firestore &db) {
             return db.doc("users/u1").set({{"isAdmin", true}}, SetOptions::merge());
         }},
        {"replace one's own document with isAdmin", "u1",
         [](Firestore &db) {
             return db.doc("users/u1").set({{"fullName", "One"}, {"isAdmin", true}});
         }},
        {"create one's own document with isAdmin", "u3",
         [](Firestore &db) {
             // With no document for u3 yet, there is no old flag to compare with: the create
             // itself has to be refused. The allowed table has the same create without isAdmin.
             return db.doc("users/u3").set({{"fullName", "Three"}, {"isAdmin", true}});
         }},
        {"an administrator drops her own flag", "boss",
         [](Firestore &db) {
             // A plain set replaces the document, so leaving isAdmin out removes it. The flag may
             // not change in this direction either, while an update that does not touch it is
             // allowed.
             return db.doc("users/boss").set({{"fullName", "Admin"}});
         }},
        {"write the catalogue", "u1",
         [](Firestore &db) {
             return db.doc("syllabuses/s2").set({{"name", "x"}});
         }},
        {"update the catalogue", "u1",
         [](Firestore &db) {
             return db.doc("syllabuses/s1").update({{"name", "x"}});
         }},
        {"delete from the catalogue", "u1", [](Firestore &db) { return db.doc("syllabuses/s1/subjects/m").remove(); }},
        {"write public holidays", "u1",
         [](Firestore &db) {
             return db.doc("public_holidays/LK/years/2025/holidays/h2").set({{"name", "x"}});
         }},
        {"write another teacher's public profile", "u1",
         [](Firestore &db) {
             return db.doc("public_user_profiles/u2").set({{"userName", "x"}}, SetOptions::merge());
         }},
        {"delete another teacher's public profile", "u1",
         [](Firestore &db) { return db.doc("public_user_profiles/u2").remove(); }},
        {"notify with another sender id", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // The sender id must be the caller's own uid. Here u1 claims to be u2, who is also
             // the receiver, and owning the target collection does not come into it.
             const ValueMap data{{"senderId", "u2"}, {"title", "x"}};
             co_await db.collection("users/u2/notifications").add(data);
         }},
        {"notify without a sender id", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             const ValueMap data{{"title", "x"}};
             co_await db.collection("users/u2/notifications").add(data);
         }},
        {"read another teacher's notifications", "u1",
         [](Firestore &db) { return list(db, "users/u2/notifications"); }},
        {"mark another teacher's notification read", "u1",
         [](Firestore &db) {
             // Carrying the right sender id helps with creating a notification, not with changing
             // one that is already there.
             return db.doc("users/u2/notifications/n1").update({{"read", true}, {"senderId", "u1"}});
         }},
        {"an administrator reads a teacher's documents", "boss",
         [](Firestore &db) { return get(db, "users/u2/timetables/t1"); }},
        {"a batch with one foreign write", "u1",
         [](Firestore &db) {
             // The first write would be allowed on its own. One refused write must sink the whole
             // batch, which the check of t9 after the loop confirms.
             auto b = db.batch();
             b.set(db.doc("users/u1/timetables/t9"), {{"name", "kept?"}});
             b.set(db.doc("users/u2/timetables/t9"), {{"name", "x"}});
             return b.commit();
         }},
        {"read a conversation of others", "u1", [](Firestore &db) { return get(db, "conversations/c23"); }},
        {"read a conversation that does not exist", "u1", [](Firestore &db) { return get(db, "conversations/none"); }},
        {"list every conversation", "u1", [](Firestore &db) { return list(db, "conversations"); }},
        {"ask for another teacher's conversations", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // The matches would be c12, which u1 may read, and c23, which she may not. The query
             // is refused as a whole; it is not cut down to the permitted part.
             co_await db.collection("conversations").where("participants", "array-contains", "u2").get();
         }},
        {"filter conversations by another field", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // Only c12 matches, and u1 takes part in it, but the filter does not say so. A
             // conversation query has to name the caller in its participants filter, whatever the
             // stored data happens to be.
             co_await db.collection("conversations").where("unreadCount_u1", "==", 2).get();
         }},
        {"write into a conversation", "u1",
         [](Firestore &db) {
             // Taking part in c12 gives u1 read access, not write access, even to her own unread
             // counter.
             return db.doc("conversations/c12").update({{"unreadCount_u1", 0}});
         }},
        {"start a conversation", "u1",
         [](Firestore &db) {
             // Listing oneself as a participant is not enough to create a conversation.
             return db.doc("conversations/c13").set({{"participants", cloud::ValueList{"u1", "u3"}}});
         }},
        {"offer an item in the marketplace", "u1",
         [](Firestore &db) {
             return db.doc("marketplace_items/m2").set({{"uploaderId", "u1"}});
         }},
        {"delete a marketplace item", "u2", [](Firestore &db) { return db.doc("marketplace_items/m1").remove(); }},
        {"signed out: read the marketplace", "", [](Firestore &db) { return list(db, "marketplace_items"); }},
        {"signed out: read the catalogue", "", [](Firestore &db) { return get(db, "syllabuses/s1"); }},
        {"signed out: read a user document", "", [](Firestore &db) { return get(db, "users/u1"); }},
        {"signed out: write one's collection", "",
         [](Firestore &db) { return db.doc("users/u1/timetables/x").set({}); }},
    };
    // EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
    for (const Attempt &a : denied) {
        EXPECT_EQ(run(a), "permission-denied") << a.name;
    }
    // An error code alone does not prove that nothing was written. These reads check that the
    // flag, the foreign name, the good half of the batch and the catalogue entry are as they were
    // seeded.
    EXPECT_EQ(fieldOf("users/u1", "isAdmin"), "null");
    EXPECT_EQ(fieldOf("users/u2", "fullName"), "\"Two\"");
    EXPECT_EQ(fieldOf("users/u1/timetables/t9", "name"), "null");
    EXPECT_EQ(fieldOf("syllabuses/s1", "name"), "\"Local\"");
}

TEST_F(DocumentsPolicy, OwnDocumentsAndSharedReadsAreAllowed)
{
    // These are counterparts to the refused rows. Order counts in two places: t2 is written before
    // it is deleted, and u1's public profile is published before it is removed.
    const Attempt allowed[] = {
        {"read one's own user document", "u1", [](Firestore &db) { return get(db, "users/u1"); }},
        {"merge into one's own user document", "u1",
         [](Firestore &db) {
             // A merge leaves isAdmin alone, so the rule on that flag has nothing to object to.
             return db.doc("users/u1")
                 .set({{"preferences", ValueMap{{"defaultTimetableId", "t1"}}}}, SetOptions::merge());
         }},
        {"an administrator edits her profile", "boss",
         [](Firestore &db) {
             return db.doc("users/boss").update({{"fullName", "Boss"}});
         }},
        {"create one's own user document", "u3",
         [](Firestore &db) {
             return db.doc("users/u3").set({{"fullName", "Three"}});
         }},
        {"list one's own collection", "u1", [](Firestore &db) { return list(db, "users/u1/timetables"); }},
        {"write one's own collection", "u1",
         [](Firestore &db) {
             return db.doc("users/u1/timetables/t2").set({{"name", "new"}});
         }},
        {"delete one's own document", "u1", [](Firestore &db) { return db.doc("users/u1/timetables/t2").remove(); }},
        {"read the catalogue", "u1", [](Firestore &db) { return get(db, "syllabuses/s1"); }},
        {"list the catalogue", "u1",
         [](Firestore &db) -> QCoro::Task<> { co_await db.collection("syllabuses").orderBy("order").get(); }},
        {"list a nested catalogue collection", "u2", [](Firestore &db) { return list(db, "syllabuses/s1/subjects"); }},
        {"read public holidays", "u1",
         [](Firestore &db) { return list(db, "public_holidays/LK/years/2025/holidays"); }},
        {"read another teacher's public profile", "u1",
         [](Firestore &db) { return get(db, "public_user_profiles/u2"); }},
        {"list public profiles", "u1", [](Firestore &db) { return list(db, "public_user_profiles"); }},
        {"publish one's own profile", "u1",
         [](Firestore &db) {
             return db.doc("public_user_profiles/u1").set({{"userName", "one"}}, SetOptions::merge());
         }},
        {"unpublish one's own profile", "u1", [](Firestore &db) { return db.doc("public_user_profiles/u1").remove(); }},
        {"notify another teacher as oneself", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // The sender id equals the signed-in uid, which is what separates this row from the
             // two refused notifications.
             const ValueMap data{{"senderId", "u1"}, {"type", "chat_request"}};
             co_await db.collection("users/u2/notifications").add(data);
         }},
        {"read one's own notifications", "u2", [](Firestore &db) { return list(db, "users/u2/notifications"); }},
        {"read a conversation of hers", "u1", [](Firestore &db) { return get(db, "conversations/c12"); }},
        {"ask for her own conversations", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             // The filter itself guarantees that every match has u1 among its participants, so the
             // query can be allowed without looking at the results.
             co_await db.collection("conversations").where("participants", "array-contains", "u1").get();
         }},
        {"count her own conversations", "u2",
         [](Firestore &db) -> QCoro::Task<> {
             co_await db.collection("conversations").where("participants", "array-contains", "u2").count();
         }},
        {"read a marketplace item", "u1", [](Firestore &db) { return get(db, "marketplace_items/m1"); }},
        {"ask for a teacher's marketplace items", "u1",
         [](Firestore &db) -> QCoro::Task<> {
             co_await db.collection("marketplace_items").where("uploaderId", "==", "u2").limit(1).get();
         }},
        {"list the marketplace", "u3", [](Firestore &db) { return list(db, "marketplace_items"); }},
        {"an administrator writes the catalogue", "boss",
         [](Firestore &db) {
             return db.doc("syllabuses/s2").set({{"name", "New"}});
         }},
        {"an administrator writes public holidays", "boss",
         [](Firestore &db) {
             return db.doc("public_holidays/LK/years/2025/holidays/h2").set({{"name", "Vesak"}});
         }},
    };
    for (const Attempt &a : allowed)
        EXPECT_EQ(run(a), QString()) << a.name;
    // An empty error code could also come from a write that went nowhere, so one of the
    // administrator's writes is read back.
    EXPECT_EQ(fieldOf("syllabuses/s2", "name"), "\"New\"");
}

TEST_F(DocumentsPolicy, ListenersAreCheckedToo)
{
    // The uid is set before the listener is registered, so that the registration is made as u1.
    h.identity->setUid("u1");
    // Declared before the registration, so it is destroyed after it and the error callback never
    // holds a dangling reference.
    QStringList errors;
    auto sub = h.db->doc("users/u2")
                   .snapshots([](const cloud::DocumentSnapshot &) { ADD_FAILURE() << "snapshot of users/u2"; },
                              [&](const cloud::FirestoreException &e) { errors.append(e.code()); });
    // The refusal arrives through the event loop, not from the call above, hence the wait. The
    // ASSERT ends the test here if nothing comes.
    ASSERT_TRUE(waitFor([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors, QStringList{"permission-denied"});
}

TEST(DocumentsPolicyTable, ARuleMayReadOtherDocuments)
{
    // How a later rule reads like: a purchase must carry the item's price.
    const cloud::local::AccessPolicy policy({
        {"marketplace_transactions/{id}", cloud::local::Create,
         [](const cloud::local::RuleContext &c) {
             // The lookup may find nothing, so the item is tested before its price is read; moving
             // that comparison forward would dereference an empty optional.
             const auto item = c.get("marketplace_items/" + c.request->value("itemId").toString());
             return c.signedIn() && c.request->value("buyerId") == Value(c.uid) && item &&
                    item->value("price") == c.request->value("amount");
         }},
    });
    // Evaluates the rule for one request, with a lookup that knows a single item, i1 at 250. The
    // context keeps a pointer to the request, which is valid here because the caller's map lives
    // until the call has returned.
    const auto ask = [&](const QString &uid, const ValueMap &request) {
        cloud::local::RuleContext c;
        c.uid = uid;
        c.request = &request;
        c.get = [](const QString &path) -> std::optional<ValueMap> {
            if (path == "marketplace_items/i1")
                return ValueMap{{"price", 250}};
            return std::nullopt;
        };
        return policy.allows(cloud::local::Create, "marketplace_transactions/t1", c);
    };
    // Each refused request breaks one condition of this good one: amount 1 against a price of 250,
    // the unknown item i2, and a buyer who is not the caller. In the last, both uid and buyerId
    // are empty and so equal, which leaves signedIn() as the condition that refuses.
    EXPECT_TRUE(ask("u1", {{"itemId", "i1"}, {"buyerId", "u1"}, {"amount", 250}}));
    EXPECT_FALSE(ask("u1", {{"itemId", "i1"}, {"buyerId", "u1"}, {"amount", 1}}));
    EXPECT_FALSE(ask("u1", {{"itemId", "i2"}, {"buyerId", "u1"}, {"amount", 250}}));
    EXPECT_FALSE(ask("u1", {{"itemId", "i1"}, {"buyerId", "u2"}, {"amount", 250}}));
    EXPECT_FALSE(ask("", {{"itemId", "i1"}, {"buyerId", ""}, {"amount", 250}}));
    // No rule for it, no access.
    cloud::local::RuleContext c;
    c.uid = "u1";
    EXPECT_FALSE(policy.allows(cloud::local::Get, "marketplace_transactions/t1", c));
}

TEST(DocumentsPolicyTable, PatternsMatchWholeSegments)
{
    // A Read rule covers both Get and List. {uid} takes one segment, and {rest=**} takes one or
    // more.
    const cloud::local::AccessPolicy policy({
        {"users/{uid}/{rest=**}", cloud::local::Read, [](const cloud::local::RuleContext &c) { return c.isOwner(); }},
        {"config/app", cloud::local::Read, [](const cloud::local::RuleContext &) { return true; }},
    });
    cloud::local::RuleContext c;
    c.uid = "u1";
    EXPECT_TRUE(policy.allows(cloud::local::Get, "users/u1/a/b/c/d", c));
    EXPECT_FALSE(policy.allows(cloud::local::Get, "users/u1", c)) << "** needs at least one segment";
    // u10 begins with u1, so comparing by prefix would let this through. Segments are compared
    // whole.
    EXPECT_FALSE(policy.allows(cloud::local::Get, "users/u10/a/b", c));
    EXPECT_TRUE(policy.allows(cloud::local::Get, "config/app", c));
    // A list could return any id: a rule naming one document does not cover it.
    EXPECT_FALSE(policy.allows(cloud::local::List, "config", c));
    // Whatever id this list returns, its path would be users/u1/a/id, which the pattern covers.
    // Listing "users" would return paths with nothing for ** to match, so it is refused.
    EXPECT_TRUE(policy.allows(cloud::local::List, "users/u1/a", c));
    EXPECT_FALSE(policy.allows(cloud::local::List, "users", c));
}
