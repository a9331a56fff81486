// A program whose download server library is missing: storing and reading
// files still works, a download address fails with a plain error, every time.
#include "auth_fixture.h"
#include "cloud/auth.h"
#include "documents_fixture.h"

using namespace korvane::test;

TEST_F(CloudFixture, WithoutTheServerLibraryAddressesFailAndFilesStay)
{
    const QString uid =
        runTask(cloud::Auth::instance().createUserWithEmailAndPassword("a@school.lk", "Kandy-Lake-4821")).user->uid;
    const QString path = "user_photos/" + uid + "/p.jpg";
    const auto stored =
        awaitService<cloud::backend::StoredObject>([&](auto done) { storage->putData(path, "bytes", {}, {}, done); });
    ASSERT_TRUE(stored.ok());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto url = awaitService<QString>([&](auto done) { storage->getDownloadUrl(path, done); });
        ASSERT_FALSE(url.ok());
        EXPECT_EQ(url.error->code, "unknown");
    }
    const auto listed = awaitService<cloud::backend::StorageListing>(
        [&](auto done) { storage->listAll("user_photos/" + uid, done); });
    ASSERT_TRUE(listed.ok());
    EXPECT_EQ(listed.value.items, QStringList{path});
}
