/*
 * Checks the page that shows one teacher's profile to others: what it displays, what an
 * unpublished profile leads to and how a failed materials query is retried. Documents are seeded
 * straight into the store before the page is opened by id. Putting different values under
 * public_user_profiles and users reveals which of the two the page reads. Results are awaited by
 * polling the page and its named widgets.
 */
#include "accounts/user_public_profile_page.h"
#include "accounts_fixture.h"

#include <QPushButton>

using namespace korvane;
using namespace korvane::test;

namespace {

class PublicProfileTest : public AccountsFixture {
protected:
    UserPublicProfilePage *openProfile(const QString &id)
    {
        auto *page = open(new UserPublicProfilePage(id));
        // A short pause, not a wait for the load: an unpublished id ends in an error, so each test
        // waits for the state it expects.
        spin(50);
        return page;
    }
};

}  // namespace

TEST_F(PublicProfileTest, ShowsOnlyWhatTheTeacherPublishedWithHerActiveMaterials)
{
    documents->seed(QStringLiteral("public_user_profiles/other"),
                    {{QStringLiteral("fullName"), QStringLiteral("Kamala Silva")},
                     {QStringLiteral("userName"), QStringLiteral("<b>kamala</b>")},
                     {QStringLiteral("email"), QStringLiteral("kamala@school.lk")},
                     {QStringLiteral("photoUrl"), veyra::Value()}});
    documents->seed(QStringLiteral("users/other"), {{QStringLiteral("userName"), QStringLiteral("private-name")},
                                                    {QStringLiteral("schoolName"), QStringLiteral("Private School")},
                                                    {QStringLiteral("gender"), QStringLiteral("Female")}});
    auto *page = openProfile(QStringLiteral("other"));
    ASSERT_TRUE(waitFor([page] { return page->isLoaded(); }));
    auto *name = page->findChild<QLabel *>(QStringLiteral("userName"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("<b>kamala</b>"));
    // text() returns the markup unchanged for a rich-text label too, so only the format shows that
    // the tags are displayed as typed.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_TRUE(showsText(page, QStringLiteral("kamala@school.lk")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Private School")));
    // The Sinhala word for female, the gender that was seeded only in the private document.
    EXPECT_FALSE(showsText(page, QStringLiteral("ස්ත්රී")));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("noDetails")));
}

TEST_F(PublicProfileTest, AnUnpublishedTeacherShowsTheErrorWithGoBack)
{
    documents->seed(QStringLiteral("users/hidden"), {{QStringLiteral("userName"), QStringLiteral("hidden")}});
    auto *page = openProfile(QStringLiteral("hidden"));
    ASSERT_TRUE(waitFor([page] { return page->findChild<QLabel *>(QStringLiteral("errorText")) != nullptr; }));
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("errorText"))->text(),
              QStringLiteral("Error: Profile not found"));
    // Closing may delete the page, so it is watched through a guarded pointer; gone and no longer
    // open both count as closed.
    QPointer<UserPublicProfilePage> alive(page);
    page->findChild<QPushButton *>(QStringLiteral("goBack"))->click();
    EXPECT_TRUE(waitFor([&] { return !alive || !alive->isOpen(); }));
}

TEST_F(PublicProfileTest, AFailedMaterialsQueryOffersRetry)
{
    documents->seed(QStringLiteral("public_user_profiles/other"),
                    {{QStringLiteral("userName"), QStringLiteral("kamala")}});
    // Set before the page opens, so its first materials subscription already fails while the
    // seeded profile still loads.
    documents->failListens(true);
    auto *page = openProfile(QStringLiteral("other"));
    ASSERT_TRUE(
        waitFor([page] { return page->findChild<QPushButton *>(QStringLiteral("retryMaterials")) != nullptr; }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Error loading materials")));
    EXPECT_TRUE(showsText(page, QStringLiteral("kamala")));
    // Retry subscribes anew: a spinner first, then the answer of the new query.
    QPointer<QPushButton> old = page->findChild<QPushButton *>(QStringLiteral("retryMaterials"));
    old->click();
    // Listens still fail, so the retry ends in another button of the same name. The old one may
    // linger for a while or be deleted already, so the new one counts only if it is a different,
    // visible button and the old one is gone or hidden.
    EXPECT_TRUE(waitFor([&] {
        for (auto *again : page->findChildren<QPushButton *>(QStringLiteral("retryMaterials")))
            if (again != old && again->isVisibleTo(page))
                return !old || !old->isVisibleTo(page);
        return false;
    }));
}
