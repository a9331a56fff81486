// Live snapshots of queries and documents through the client and the bridge.
#include "documents_fixture.h"

using namespace korvane::test;
using cloud::Value;
using cloud::ValueMap;

namespace {

// Keeps the snapshot's order, so comparing the ids also checks the sorting.
QStringList idsOf(const cloud::QuerySnapshot &s)
{
    QStringList ids;
    for (const auto &d : s.docs)
        ids.append(d.id);
    return ids;
}

}  // namespace

TEST(DocumentsLive, AQueryListenerGetsOneSnapshotPerChangeOfItsResult)
{
    DocumentsHarness h;
    auto holidays = h.db->collection("users/u1/holidays");
    runTask(holidays.doc("h1").set({{"year", 2025}, {"name", "a"}}));

    // One entry per snapshot, so its size tells how many have come and each entry what it held.
    QList<QStringList> seen;
    QStringList errors;
    // The subscription has to be kept in a variable: destroying it cancels the listener.
    auto sub = holidays.where("year", "==", 2025)
                   .orderBy("name")
                   .snapshots([&](const cloud::QuerySnapshot &s) { seen.append(idsOf(s)); },
                              [&](const cloud::FirestoreException &e) { errors.append(e.code()); });
    EXPECT_TRUE(seen.isEmpty()) << "the first snapshot must come asynchronously";
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen[0], QStringList{"h1"});

    runTask(holidays.doc("h2").set({{"year", 2025}, {"name", "b"}}));  // joins the result
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], (QStringList{"h1", "h2"}));

    // The name goes from a to c and passes h2's b. The same two ids remain, yet the new order
    // counts as a change of the result.
    runTask(holidays.doc("h1").set({{"year", 2025}, {"name", "c"}}, cloud::SetOptions::merge()));  // reorders it
    ASSERT_TRUE(waitFor([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[2], (QStringList{"h2", "h1"}));

    // Writes that leave the result as it was: another year, another collection,
    // a write that changes nothing.
    runTask(holidays.doc("h3").set({{"year", 2024}, {"name", "x"}}));
    runTask(h.db->collection("users/u1/vacations").doc("v").set({{"year", 2025}}));
    runTask(holidays.doc("h2").set({{"name", "b"}}, cloud::SetOptions::merge()));
    // A snapshot that should not come cannot be waited for, so the loop runs for a while to let a
    // stray one arrive before the count is checked.
    spin(150);
    EXPECT_EQ(seen.size(), 3);

    runTask(holidays.doc("h2").remove());
    ASSERT_TRUE(waitFor([&] { return seen.size() == 4; }));
    EXPECT_EQ(seen[3], QStringList{"h1"});

    sub.cancel();
    EXPECT_FALSE(sub.active());
    // h4 matches the query and would have caused a fifth snapshot, so the silence is due to the
    // cancelling.
    runTask(holidays.doc("h4").set({{"year", 2025}, {"name", "d"}}));
    spin(150);
    EXPECT_EQ(seen.size(), 4);
    EXPECT_TRUE(errors.isEmpty());
}

TEST(DocumentsLive, ADocumentListenerSeesCreationChangeAndDeletion)
{
    DocumentsHarness h;
    auto doc = h.db->doc("users/u1/daily_logs/2025-01-02");
    // Declared outside the inner block because the callback refers to it and it is checked after
    // the subscription is gone.
    QList<cloud::DocumentSnapshot> seen;
    {
        auto sub = doc.snapshots([&](const cloud::DocumentSnapshot &s) { seen.append(s); });
        ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
        // A missing document still gives a first snapshot, with its id and exists false.
        EXPECT_FALSE(seen[0].exists);
        EXPECT_EQ(seen[0].id, "2025-01-02");

        // Merging into a missing document creates it. The dotted path read below walks through the
        // nested maps.
        runTask(doc.set({{"periods", ValueMap{{"1", ValueMap{{"status", "completed"}}}}}}, cloud::SetOptions::merge()));
        ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
        EXPECT_EQ(seen[1].get("periods.1.status"), Value("completed"));

        // Not followed by a wait: if the neighbour caused a snapshot, it would come as the third
        // one, still showing an existing document, and fail the check after the removal.
        runTask(h.db->doc("users/u1/daily_logs/2025-01-03").set({{"x", 1}}));  // a neighbour
        runTask(doc.remove());
        ASSERT_TRUE(waitFor([&] { return seen.size() == 3; }));
        EXPECT_FALSE(seen[2].exists);
    }  // destroyed: cancelled
    runTask(doc.set({{"x", 1}}));
    spin(150);
    EXPECT_EQ(seen.size(), 3);
}

TEST(DocumentsLive, ErrorsGoToTheListener)
{
    DocumentsHarness h;
    QStringList errors;
    int snapshots = 0;
    // The harness is signed in as u1, so another user's collection is refused by the policy.
    auto denied = h.db->collection("users/u2/timetables")
                      .snapshots([&](const cloud::QuerySnapshot &) { ++snapshots; },
                                 [&](const cloud::FirestoreException &e) { errors.append(e.code()); });
    // This path is permitted; the empty list for "in" is what makes the query invalid.
    auto invalid = h.db->collection("users/u1/timetables")
                       .where("x", "in", cloud::ValueList{})
                       .snapshots([&](const cloud::QuerySnapshot &) { ++snapshots; },
                                  [&](const cloud::FirestoreException &e) { errors.append(e.code()); });
    ASSERT_TRUE(waitFor([&] { return errors.size() == 2; }));
    // The two listeners are independent and may fail in either order, so the codes are sorted
    // before comparing.
    errors.sort();
    EXPECT_EQ(errors, (QStringList{"invalid-argument", "permission-denied"}));
    EXPECT_EQ(snapshots, 0);
}

TEST(DocumentsLive, CancelledBeforeTheChannelIsReadyStaysSilent)
{
    DocumentsHarness h;
    int calls = 0;
    {
        // The subscription is destroyed as soon as it is made, with no turn of the loop in
        // between.
        auto sub = h.db->collection("users/u1/t").snapshots([&](const cloud::QuerySnapshot &) { ++calls; });
    }
    // A matching write, which also runs the loop and so gives a late start of the listener its
    // chance to show.
    runTask(h.db->doc("users/u1/t/a").set({{"v", 1}}));
    spin(150);
    EXPECT_EQ(calls, 0);
    // The bridge took the listener's channel down again.
    EXPECT_FALSE(h.engine.platformMessenger()->hasHandler(cloud::wire::kListenChannelPrefix + "1"));
}

TEST(DocumentsLive, ChangesFromAnotherConnectionAreSeenAtTheNextRequest)
{
    DocumentsHarness h;
    auto items = h.db->collection("users/u1/items");
    runTask(items.doc("a").set({{"v", 1}}));
    EXPECT_EQ(runTask(items.get()).size(), 1);  // the collection is now held in memory
    int snapshots = 0;
    auto sub = items.snapshots([&](const cloud::QuerySnapshot &) { ++snapshots; });
    ASSERT_TRUE(waitFor([&] { return snapshots == 1; }));

    // This write bypasses the service that holds the collection in memory, so that copy is out of
    // date until the service looks at the database again.
    h.seed("users/u1/items/b", {{"v", 2}});  // through a connection of its own
    // The request must find both documents and not answer from the old copy. Noticing the change
    // also has to bring the listener its second snapshot.
    EXPECT_EQ(runTask(items.get()).size(), 2);
    ASSERT_TRUE(waitFor([&] { return snapshots == 2; }));
}
