/*
 * Drives the profile editor against a local project and checks what ends up in the documents and
 * the file storage, not just what the page shows. Each test opens an editor, fills fields by their
 * keys, runs the page's task to its end and then reads the stored document back. Writes can be
 * made to fail under a chosen path, which shows what the page keeps or puts back. The last test
 * places the editor in a slot of a gate screen instead of pushing it, as leaving the page works
 * differently there.
 */
#include "accounts/onboarding_wizard.h"
#include "http_fetch.h"
#include "accounts/edit_profile_page.h"
#include "timetable/home_page.h"
#include "accounts_fixture.h"
#include "cloud/storage.h"
#include "toolkit/drop_down.h"
#include "accounts/account_widgets.h"
#include "toolkit/fields.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QToolButton>

using namespace korvane;
using namespace korvane::test;

namespace {

class EditProfileTest : public AccountsFixture {
protected:
    // Waits for the load to end, whether well or badly, so a test that depends on the loaded
    // values has to look at loadFailed() too.
    EditProfilePage *openEditor()
    {
        auto *page = open(new EditProfilePage);
        EXPECT_TRUE(waitFor([page] { return !page->isLoading(); }));
        return page;
    }
    void type(EditProfilePage *page, const char *key, const QString &text)
    {
        page->field(QString::fromLatin1(key))->setText(text);
    }
    QString userPath() const { return QStringLiteral("users/") + uid; }
    QString publicPath() const { return QStringLiteral("public_user_profiles/") + uid; }
    // Writes a small image of one colour; different colours give files with different bytes, so
    // two picks can be told apart.
    QString photoFile(const char *name, const QColor &colour)
    {
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Full paths of what is stored for this teacher, used to see both that a photo arrived and
    // that a replaced one is gone.
    QStringList storedPhotos()
    {
        const auto listed = runTask(cloud::Storage::instance().ref(QStringLiteral("user_photos/") + uid).listAll());
        QStringList names;
        for (const auto &item : listed.items)
            names << item.fullPath();
        return names;
    }
    // The answer must be in place before pickImage runs, since the dialog asks for it during that
    // task.
    void pick(EditProfilePage *page, const QString &path)
    {
        answerFileDialog(QStringList{path});
        runTask(page->pickImage());
    }
    // Null when the page has no such button, so the tests assert it before using it.
    QToolButton *saveButton(EditProfilePage *page)
    {
        return page->findChild<QToolButton *>(QStringLiteral("saveProfile"));
    }
};

}  // namespace

TEST_F(EditProfileTest, FirstSaveCreatesTheDocumentAndReturnsToTheScreenBelow)
{
    auto *page = openEditor();
    EXPECT_FALSE(page->loadFailed());
    ASSERT_TRUE(saveButton(page) && saveButton(page)->isEnabled());

    // Required fields are checked when saving.
    runTask(page->saveProfile());
    EXPECT_EQ(page->field(QStringLiteral("fullName"))->errorText(), QStringLiteral("කරුණාකර ඔබේ සම්පූර්ණ නම ඇතුළත් කරන්න"));
    EXPECT_EQ(page->field(QStringLiteral("userName"))->errorText(), QStringLiteral("කරුණාකර පරිශීලක නාමය ඇතුළත් කරන්න"));
    // The failed check must stop the save before anything is written.
    EXPECT_FALSE(read(userPath()).exists);

    // The blanks around the name are there to be trimmed; the stored name is compared without
    // them.
    type(page, "fullName", QStringLiteral("  Nimali Perera "));
    type(page, "userName", QStringLiteral("nimali"));
    // A successful save closes the page, which may delete it. The guarded pointer turns null then,
    // where the plain one would dangle.
    QPointer<EditProfilePage> alive(page);
    runTask(page->saveProfile());
    const auto doc = read(userPath());
    ASSERT_TRUE(doc.exists);
    EXPECT_EQ(doc.data.value(QStringLiteral("fullName")).toString(), QStringLiteral("Nimali Perera"));
    EXPECT_EQ(doc.data.value(QStringLiteral("whatsappNumber")).toString(), QString());
    // A missing key would also read as an empty string through toString(), so this tells a stored
    // empty text from none at all.
    EXPECT_TRUE(doc.data.value(QStringLiteral("schoolName")).isString());
    // Values the teacher has not chosen are left out of the document rather than stored as null or
    // empty.
    for (const char *dropped :
         {"gender", "dateOfBirth", "firstAppointmentDate", "schoolType_pref", "photoUrl", "email"})
        EXPECT_FALSE(doc.data.contains(QString::fromLatin1(dropped))) << dropped;
    // The exact count catches any extra key that the list above does not name.
    EXPECT_EQ(doc.data.size(), 14);
    EXPECT_TRUE(waitFor([&] { return alive.isNull() || !alive->isOpen(); }));
    // The editor was on top of one other screen, and that one alone is left.
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(EditProfileTest, MergeKeepsUnchosenValuesAndStoresEmptiedTexts)
{
    // Includes values the form cannot show as a choice and a key it is not asked to change, to see
    // that saving merges rather than replaces.
    write(userPath(), {{QStringLiteral("fullName"), QStringLiteral("Nimali")},
                       {QStringLiteral("userName"), QStringLiteral("nimali")},
                       {QStringLiteral("email"), QStringLiteral("teacher@school.lk")},
                       {QStringLiteral("whatsappNumber"), QStringLiteral("0771234567")},
                       {QStringLiteral("schoolName"), QStringLiteral("Royal College")},
                       {QStringLiteral("gender"), QStringLiteral("F")},
                       {QStringLiteral("schoolType_pref"), QStringLiteral("Semi-Government")},
                       {QStringLiteral("teachingSubjects"), QStringLiteral("Pali")}});
    auto *page = openEditor();
    EXPECT_EQ(page->field(QStringLiteral("schoolName"))->text(), QStringLiteral("Royal College"));
    // Neither stored value turns into a selection: the drop-downs stay null, and a null choice
    // must not overwrite what is stored.
    EXPECT_TRUE(page->genderDropDown()->value().isNull());
    EXPECT_TRUE(page->schoolTypeDropDown()->value().isNull());
    // An emptied text, unlike an unchosen drop-down, is a change and has to reach the document as
    // an empty string.
    type(page, "whatsappNumber", QString());
    type(page, "schoolName", QString());
    page->setDateOfBirth(QDate(1988, 6, 15));
    runTask(page->saveProfile());

    const auto doc = read(userPath());
    EXPECT_EQ(doc.data.value(QStringLiteral("whatsappNumber")).toString(), QString());
    EXPECT_TRUE(doc.data.value(QStringLiteral("schoolName")).isString());
    EXPECT_EQ(doc.data.value(QStringLiteral("schoolName")).toString(), QString());
    EXPECT_EQ(doc.data.value(QStringLiteral("gender")).toString(), QStringLiteral("F"));
    EXPECT_EQ(doc.data.value(QStringLiteral("schoolType_pref")).toString(), QStringLiteral("Semi-Government"));
    EXPECT_EQ(doc.data.value(QStringLiteral("teachingSubjects")).toString(), QStringLiteral("Pali"));
    EXPECT_EQ(doc.data.value(QStringLiteral("email")).toString(), QStringLiteral("teacher@school.lk"));
    // The date is stored as a timestamp of midnight in local time, which is what a QDateTime
    // without a zone means.
    EXPECT_EQ(cloud::Timestamp::fromValue(doc.data.value(QStringLiteral("dateOfBirth"))).toDateTime(),
              QDateTime(QDate(1988, 6, 15), QTime(0, 0)));
}

TEST_F(EditProfileTest, PublishingWritesTheFiveKeysAndUnpublishingDeletes)
{
    auto *page = openEditor();
    // Typed but not saved: publishing takes the name from the form, trimmed, and not from the
    // stored document.
    type(page, "fullName", QStringLiteral(" Unsaved Name "));
    type(page, "userName", QStringLiteral("unsaved"));
    runTask(page->togglePublicProfile(true));
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("ඔබේ ගිණුම ප්රජාවට ප්රකාශිතයි"));
    auto pub = read(publicPath());
    ASSERT_TRUE(pub.exists);
    EXPECT_EQ(pub.data.size(), 5);
    EXPECT_EQ(pub.data.value(QStringLiteral("fullName")).toString(), QStringLiteral("Unsaved Name"));
    // No address was typed and no user document exists, so it can come from neither of them.
    EXPECT_EQ(pub.data.value(QStringLiteral("email")).toString(), QStringLiteral("teacher@school.lk"));
    // Without a photo the key is present with a null value. Both checks are needed, as a missing
    // key could pass for null.
    EXPECT_TRUE(pub.data.contains(QStringLiteral("photoUrl")));
    EXPECT_TRUE(pub.data.value(QStringLiteral("photoUrl")).isNull());
    EXPECT_TRUE(cloud::Timestamp::isTimestamp(pub.data.value(QStringLiteral("updatedAt"))));
    EXPECT_FALSE(read(userPath()).exists);  // publishing saves nothing else
    toolkit::testing::clearMessages();

    runTask(page->togglePublicProfile(false));
    EXPECT_FALSE(read(publicPath()).exists);
    EXPECT_FALSE(page->publishes());
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("ඔබේ ගිණුම ප්රජාවෙන් ඉවත් කරන ලදි"));

    // A refused write puts the switch back.
    toolkit::testing::clearMessages();
    // The public document is gone at this point, so the refused write is an attempt to create it
    // and the switch has to return to off.
    documents->failCommitsUnder(publicPath());
    runTask(page->togglePublicProfile(true));
    EXPECT_FALSE(page->publishes());
    // Both the page's state and the visible row must go back, or the two would disagree.
    EXPECT_FALSE(page->publishRow()->isOn());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith(QStringLiteral("අසමත් විය: ")));
}

TEST_F(EditProfileTest, PhotoUploadAndTheReplacedPhotoGoesOnlyAfterASuccessfulSave)
{
    write(userPath(),
          {{QStringLiteral("fullName"), QStringLiteral("Nimali")}, {QStringLiteral("userName"), QStringLiteral("n")}});
    auto *page = openEditor();
    pick(page, photoFile("first.png", Qt::red));
    EXPECT_TRUE(page->hasPickedPhoto());
    runTask(page->saveProfile());
    const QString first = read(userPath()).data.value(QStringLiteral("photoUrl")).toString();
    ASSERT_FALSE(first.isEmpty());
    const QStringList afterFirst = storedPhotos();
    ASSERT_EQ(afterFirst.size(), 1);
    // The name ends in .jpg whatever was picked; here the file is a PNG.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^user_photos/%1/profile_\\d{13}\\.jpg$").arg(uid))
                    .match(afterFirst.first())
                    .hasMatch())
        << afterFirst.first().toStdString();
    // Fetched through the stored address, which proves that the address works and not only that
    // the file exists.
    const Fetched got = fetch(first);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.contentType, "image/jpeg");
    EXPECT_EQ(got.cacheControl, "public, max-age=3600");
    QFile original(dir.filePath(QStringLiteral("first.png")));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.body, original.readAll());  // the bytes as picked (a PNG)

    // A second photo whose document write fails: the first stays, and stays named.
    auto *again = openEditor();
    pick(again, photoFile("second.png", Qt::blue));
    toolkit::testing::clearMessages();
    // Only the document write is refused; the upload lies under another path and is not affected
    // by this.
    documents->failCommitsUnder(userPath());
    runTask(again->saveProfile());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith(QStringLiteral("Failed to save profile: ")));
    EXPECT_EQ(read(userPath()).data.value(QStringLiteral("photoUrl")).toString(), first);
    // Had the old photo been removed before the document was written, the profile would now name a
    // file that no longer exists.
    EXPECT_TRUE(storedPhotos().contains(afterFirst.first()));

    // Saving again once the write goes through names the new photo and removes the first.
    documents->failCommitsUnder({});
    // The same page saves again with the photo still picked, without a second choice by the
    // teacher.
    runTask(again->saveProfile());
    const QString second = read(userPath()).data.value(QStringLiteral("photoUrl")).toString();
    EXPECT_NE(second, first);
    const QStringList left = storedPhotos();
    // One file in all: the first photo is gone, and no upload of the failed attempt is left beside
    // the new one.
    EXPECT_EQ(left.size(), 1);
    EXPECT_FALSE(left.contains(afterFirst.first()));
}

TEST_F(EditProfileTest, AFileThatIsNotAnImageIsRefused)
{
    auto *page = openEditor();
    const QString path = dir.filePath(QStringLiteral("notes.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under a .png name, so the refusal has to come from the content and not from the
    // file's suffix.
    f.write("these are lesson notes, not a picture");
    f.close();
    pick(page, path);
    EXPECT_FALSE(page->hasPickedPhoto());
    EXPECT_EQ(toolkit::testing::currentMessage(), QStringLiteral("The chosen file is not an image."));
}

TEST_F(EditProfileTest, AFailedLoadBlocksSavingUntilARetryLoads)
{
    // A number where the form expects text makes the load fail without any fault in the
    // connection.
    write(userPath(), {{QStringLiteral("fullName"), QStringLiteral("Nimali")},
                       {QStringLiteral("userName"), QStringLiteral("nimali")},
                       {QStringLiteral("schoolName"), 42}});
    auto *page = openEditor();
    EXPECT_TRUE(page->loadFailed());
    EXPECT_TRUE(toolkit::testing::currentMessage().startsWith(QStringLiteral("Failed to load profile: ")));
    ASSERT_TRUE(saveButton(page));
    EXPECT_FALSE(saveButton(page)->isEnabled());
    type(page, "fullName", QStringLiteral("Other"));
    type(page, "userName", QStringLiteral("other"));
    // Called directly, past the disabled button: the page itself must refuse, or fields that never
    // loaded would overwrite the document.
    runTask(page->saveProfile());
    // The odd value is still there, so nothing was written over it.
    EXPECT_EQ(read(userPath()).data.value(QStringLiteral("schoolName")).toInt(), 42);

    write(userPath(), {{QStringLiteral("fullName"), QStringLiteral("Nimali")},
                       {QStringLiteral("userName"), QStringLiteral("nimali")},
                       {QStringLiteral("schoolName"), QStringLiteral("Royal College")}});
    auto *retry = page->findChild<QToolButton *>(QStringLiteral("retryLoad"));
    ASSERT_TRUE(retry);
    retry->click();
    // Waits for both conditions, since right after the click the page may still show the state of
    // the failed load.
    ASSERT_TRUE(waitFor([&] { return !page->isLoading() && !page->loadFailed(); }));
    EXPECT_EQ(page->field(QStringLiteral("schoolName"))->text(), QStringLiteral("Royal College"));
    EXPECT_TRUE(saveButton(page)->isEnabled());
}

TEST_F(EditProfileTest, SavingInPlaceOfTheDashboardShowsTheDashboardInsideTheGate)
{
    // Replaces the fixture's navigator, because the editor has to sit in the gate's slot here,
    // where openEditor() would push it as a screen of its own.
    navigator = new toolkit::Navigator;
    navigator->resize(1280, 720);
    navigator->show();
    auto *gate = new toolkit::SlotScreen;
    auto first = navigator->push(gate);
    auto *page = new EditProfilePage;
    gate->setContent(page);
    ASSERT_TRUE(waitFor([page] { return !page->isLoading(); }));
    type(page, "fullName", QStringLiteral("Nimali"));
    type(page, "userName", QStringLiteral("nimali"));
    QPointer<EditProfilePage> alive(page);
    runTask(page->saveProfile());
    EXPECT_TRUE(waitFor([&] { return alive.isNull() || !alive->isOpen(); }));
    // The gate is still the bottom screen: saving changed what is in its slot and did not replace
    // the gate.
    EXPECT_EQ(navigator->first(), gate);
    // The dashboard, or the onboarding that its gate puts in its place.
    EXPECT_TRUE(qobject_cast<HomePage *>(gate->content()) || qobject_cast<OnboardingWizard *>(gate->content()));
}
