// The sign-up screen on the local project: validations, the user documents,
// the verification mail and the failures after the account exists.
#include "program_fixture.h"

#include "accounts/login_page.h"
#include "accounts/sign_up_page.h"
#include "cloud/types.h"
#include "timetable/home_page.h"
#include "toolkit/drop_down.h"
#include "toolkit/fields.h"
#include "toolkit/pickers.h"
#include "toolkit/palette.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace korvane;
using namespace korvane::test;
using Field = SignUpPage::Field;
namespace tt = korvane::toolkit::testing;

namespace {

const QString kSignedUp =
    QStringLiteral("ලියාපදිංචිය සාර්ථකයි. තහවුරු කිරීමේ ඊමේල් පණිවිඩයක් යවා ඇත. කරුණාකර ඔබගේ ඊමේල් පණිවිඩ පෙට්ටිය හෝ ස්පෑම් පරීක්ෂා කරන්න.");

// Local accounts whose Google sign-in signs in one prepared e-mail account,
// as a cloud project's Google sign-in would hand back an account.
class GoogleAsAccount : public cloud::backend::AuthService {
    template <typename T>
    using Callback = cloud::backend::Callback<T>;

public:
    // The wrapped service is shared, and the account must already exist in it, because
    // signInWithGoogle signs in with these credentials and creates nothing.
    GoogleAsAccount(std::shared_ptr<cloud::backend::AuthService> inner, QString email, QString password)
        : inner_(std::move(inner)),
          email_(std::move(email)),
          password_(std::move(password))
    {}
    // Forwarded like the other calls, so that the uid, the user and the listeners all come from
    // the one session state of the wrapped service, whichever of the two objects opened the
    // session.
    QString currentUid() const override { return inner_->currentUid(); }
    void signInWithEmailAndPassword(const QString &e, const QString &p,
                                    Callback<cloud::backend::AuthSession> d) override
    {
        inner_->signInWithEmailAndPassword(e, p, std::move(d));
    }
    void createUserWithEmailAndPassword(const QString &e, const QString &p,
                                        Callback<cloud::backend::AuthSession> d) override
    {
        inner_->createUserWithEmailAndPassword(e, p, std::move(d));
    }
    void signInWithGoogle(Callback<cloud::backend::AuthSession> d) override
    {
        // The address and password are passed without being moved out, so the sign-in can be
        // repeated, as the Google test does in its second round. A refusal reaches the caller
        // through the same callback as a success.
        inner_->signInWithEmailAndPassword(email_, password_, std::move(d));
    }
    void sendPasswordResetEmail(const QString &e, Callback<cloud::backend::Done> d) override
    {
        inner_->sendPasswordResetEmail(e, std::move(d));
    }
    void sendEmailVerification(Callback<cloud::backend::Done> d) override
    {
        inner_->sendEmailVerification(std::move(d));
    }
    void reload(Callback<std::optional<cloud::backend::AuthUser>> d) override { inner_->reload(std::move(d)); }
    void getIdToken(bool f, Callback<QString> d) override { inner_->getIdToken(f, std::move(d)); }
    void signOut(Callback<cloud::backend::Done> d) override { inner_->signOut(std::move(d)); }
    std::optional<cloud::backend::AuthUser> currentUser() const override { return inner_->currentUser(); }
    quint64 addStateListener(cloud::backend::AuthStateListener l) override
    {
        // The id is the wrapped service's own, which is why removeStateListener can pass it back
        // unchanged.
        return inner_->addStateListener(std::move(l));
    }
    void removeStateListener(quint64 id) override { inner_->removeStateListener(id); }

private:
    // The same object as the fixture's auth, which stays in use beside this wrapper for the e-mail
    // calls.
    std::shared_ptr<cloud::backend::AuthService> inner_;
    QString email_;
    QString password_;
};

// Helpers for reaching the sign-up page the way a user does, filling it in and telling how it
// ended. They work on the running program, so a test calls start() before open().
class SignUpPageTest : public ProgramFixture {
protected:
    SignUpPage *open()
    {
        // The login page must be showing, since its button is pressed without a null check. The
        // sign-up page then lies on top of the gate, and the cast gives null if some other page is
        // there.
        shown<LoginPage>()->signUpButton()->click();
        return qobject_cast<SignUpPage *>(navigator()->top());
    }
    void fillAccount(SignUpPage *page, const QString &userName, const QString &email, const QString &password,
                     const QString &confirmation)
    {
        // All four fields are overwritten, so one page can serve several rounds with different
        // input.
        page->field(Field::UserName)->setText(userName);
        page->field(Field::Email)->setText(email);
        page->field(Field::Password)->setText(password);
        page->field(Field::Confirmation)->setText(confirmation);
    }
    // The date is not the button's own text but that of a child label named dateValue, which has
    // to exist.
    QString dateText(QPushButton *row) { return row->findChild<QLabel *>(QStringLiteral("dateValue"))->text(); }
    // Waits for the pop back to the gate, which by then shows the dashboard.
    bool closedToTheDashboard()
    {
        // Both halves are needed: a depth of 1 also holds while the gate shows the login page, and
        // the dashboard may be up before the sign-up page above it has been popped.
        return waitFor([&] { return navigator()->depth() == 1 && dashboardShown(); });
    }
    // With nobody signed in, value_or supplies a default User, so the result is an empty uid
    // instead of an exception. The tests read an empty uid as signed out.
    QString signedInUid() { return cloud::Auth::instance().currentUser().value_or(cloud::User{}).uid; }
};

TEST_F(SignUpPageTest, AnEmptyFormShowsAllFourMessagesAtOnceAndSendsNothing)
{
    start();
    SignUpPage *page = open();
    ASSERT_NE(page, nullptr);
    page->createAccountButton()->click();
    EXPECT_EQ(page->field(Field::UserName)->errorText(), QStringLiteral("කරුණාකර පරිශීලක නාමයක් ඇතුළත් කරන්න"));
    EXPECT_EQ(page->field(Field::Email)->errorText(), QStringLiteral("කරුණාකර ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"));
    // An empty password gets the length message and not a request to enter one, because zero
    // characters already miss the minimum of six.
    EXPECT_EQ(page->field(Field::Password)->errorText(), QStringLiteral("මුරපදය අවම වශයෙන් අක්ෂර 6 ක් විය යුතුය"));
    EXPECT_EQ(page->field(Field::Confirmation)->errorText(), QStringLiteral("කරුණාකර ඔබේ මුරපදය තහවුරු කරන්න"));
    EXPECT_FALSE(page->busy());
    // Gives a request that was sent after all time to finish; checked at once, the uid would be
    // empty either way.
    spin(50);
    EXPECT_TRUE(signedInUid().isEmpty());
}

TEST_F(SignUpPageTest, PasswordLengthAndMismatchStopBeforeAnythingIsSent)
{
    start();
    SignUpPage *page = open();
    // Five characters, one short of the minimum, and the same in both fields: the length rule
    // alone stops this round.
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("n@school.lk"), QStringLiteral("12345"),
                QStringLiteral("12345"));
    page->createAccountButton()->click();
    EXPECT_FALSE(page->field(Field::Password)->errorText().isEmpty());
    EXPECT_TRUE(page->field(Field::UserName)->errorText().isEmpty());
    EXPECT_TRUE(page->field(Field::Password)->editor()->hasFocus());  // the field in error, in view

    // Six characters satisfy the length rule, so only the differing last digit can stop this
    // round. The mismatch is reported as a passing message and not in a field, so the earlier
    // error under the password has to be gone.
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("n@school.lk"), QStringLiteral("123456"),
                QStringLiteral("123457"));
    page->createAccountButton()->click();
    EXPECT_TRUE(page->field(Field::Password)->errorText().isEmpty());
    EXPECT_EQ(tt::currentMessage(), QStringLiteral("මුරපද නොගැලපේ, නැවත උත්සාහ කරන්න!"));
    EXPECT_FALSE(page->busy());
    spin(50);
    EXPECT_TRUE(signedInUid().isEmpty());

    // Six characters, the last a blank: the validator and the comparison pass,
    // and the service is asked with the five others.
    tt::clearMessages();
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("n@school.lk"), QStringLiteral("abcde "),
                QStringLiteral("abcde "));
    page->createAccountButton()->click();
    EXPECT_TRUE(page->field(Field::Password)->errorText().isEmpty());
    ASSERT_TRUE(waitFor([&] { return tt::currentMessage().startsWith(QStringLiteral("Sign-up failed: ")); }));
    EXPECT_FALSE(page->busy());
}

TEST_F(SignUpPageTest, EmailSignUpWritesTheWholeDocumentThenSendsTheMail)
{
    start();
    SignUpPage *page = open();
    // The password is sent trimmed.
    fillAccount(page, QStringLiteral(" Nimal "), QStringLiteral(" nimal@school.lk "), QStringLiteral("secret1 "),
                QStringLiteral("secret1 "));
    page->extraDetailsButton()->click();
    ASSERT_TRUE(page->extraDetailsShown());
    page->field(Field::FullName)->setText(QStringLiteral("  Nimal Perera "));
    page->field(Field::SchoolName)->setText(QStringLiteral("Royal College"));
    page->genderDropDown()->setCurrentIndex(1);
    // Setting the index in code is not a user's choice, the case in which a Qt combo box emits
    // activated, so the signal is sent by hand. Index 1 ends up as "Female" in the document.
    emit page->genderDropDown()->activated(1);
    // Queued before the click that opens the picker. The date arrives later through the event
    // loop, hence the wait that follows.
    tt::answerNext(QDate(1985, 3, 5));
    page->dateOfBirthRow()->click();
    ASSERT_TRUE(waitFor([&] { return page->dateOfBirth().has_value(); }));
    EXPECT_EQ(dateText(page->dateOfBirthRow()), QStringLiteral("Mar 5, 1985"));
    EXPECT_EQ(dateText(page->firstAppointmentRow()), QStringLiteral("සැකසී නැත"));
    page->extraDetailsButton()->click();  // hidden again: the values are still written
    ASSERT_FALSE(page->extraDetailsShown());

    // Taken before the click and again after the page has closed, these two times enclose the
    // write. The check of createdAt relies on the store's time agreeing with this clock.
    const auto before = cloud::Timestamp::now();
    page->createAccountButton()->click();
    // Checked before the event loop runs again: the page must be busy and its button hidden by the
    // time click() returns, which leaves no gap for a second click.
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(page->createAccountButton()->isVisible());
    ASSERT_TRUE(messageShown(kSignedUp));
    ASSERT_TRUE(closedToTheDashboard());
    const auto after = cloud::Timestamp::now();

    const QString uid = signedInUid();
    ASSERT_FALSE(uid.isEmpty());
    const cloud::DocumentSnapshot doc = stored(QStringLiteral("users/") + uid);
    ASSERT_TRUE(doc.exists);
    const QString e;
    // These 18 entries and createdAt make up the 19 expected below. Fields left blank are stored
    // as empty strings, while the appointment date and the photo are present with an empty Value,
    // so no key is missing. The names and the address have lost the blanks typed around them, and
    // the birth date is midnight in local time.
    const cloud::ValueMap expected{
        {QStringLiteral("fullName"), QStringLiteral("Nimal Perera")},
        {QStringLiteral("userName"), QStringLiteral("Nimal")},
        {QStringLiteral("email"), QStringLiteral("nimal@school.lk")},
        {QStringLiteral("privateAddress"), e},
        {QStringLiteral("contactNumber"), e},
        {QStringLiteral("whatsappNumber"), e},
        {QStringLiteral("gender"), QStringLiteral("Female")},
        {QStringLiteral("dateOfBirth"),
         cloud::Timestamp::fromDateTime(QDateTime(QDate(1985, 3, 5), QTime(0, 0))).toValue()},
        {QStringLiteral("teacherRegisterNumber"), e},
        {QStringLiteral("currentGrade"), e},
        {QStringLiteral("firstAppointmentDate"), veyra::Value()},
        {QStringLiteral("appointedSubject"), e},
        {QStringLiteral("teachingSubjects"), e},
        {QStringLiteral("schoolName"), QStringLiteral("Royal College")},
        {QStringLiteral("schoolAddress"), e},
        {QStringLiteral("schoolRegNo"), e},
        {QStringLiteral("schoolCensusNo"), e},
        {QStringLiteral("photoUrl"), veyra::Value()},
    };
    // A copy, because take() removes createdAt from it. That value cannot be known beforehand, so
    // it is checked against the two times, and the other 18 are compared in one go, which also
    // catches an extra or missing key.
    cloud::ValueMap data = doc.data;
    ASSERT_EQ(data.size(), 19);
    const veyra::Value createdAt = data.take(QStringLiteral("createdAt"));
    EXPECT_EQ(data, expected);
    ASSERT_TRUE(cloud::Timestamp::isTimestamp(createdAt));  // the server's time, resolved at the write
    const cloud::Timestamp serverTime = cloud::Timestamp::fromValue(createdAt);
    // Both checks use only the less-than operator and so allow equality: a write in the same
    // instant as either end still passes.
    EXPECT_FALSE(serverTime < before);
    EXPECT_FALSE(after < serverTime);

    const QStringList mails = outbox(QStringLiteral("verifyEmail"));
    ASSERT_EQ(mails.size(), 1);
    QFile mail(QDir(projectDir).filePath(QStringLiteral("outbox/") + mails.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    // The file is searched as raw bytes, so the match depends on the single blank after the colon.
    // The address must be the trimmed one.
    EXPECT_TRUE(mail.readAll().contains("\"to\": \"nimal@school.lk\""));

    runTask(cloud::Auth::instance().signOut());
    // The blank typed after the password is left out here. The sign-in succeeds only if the
    // account was created with the trimmed password.
    EXPECT_NO_THROW(runTask(cloud::Auth::instance().signInWithEmailAndPassword(QStringLiteral("nimal@school.lk"),
                                                                               QStringLiteral("secret1"))));
}

TEST_F(SignUpPageTest, AFailedMailKeepsTheDocumentAndSaysSo)
{
    // A file where the outbox folder would go: the mail cannot be written.
    QFile blocker(QDir(projectDir).filePath(QStringLiteral("outbox")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    SignUpPage *page = open();
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("nimal@school.lk"), QStringLiteral("secret1"),
                QStringLiteral("secret1"));
    page->createAccountButton()->click();
    ASSERT_TRUE(waitFor(
        [&] { return tt::currentMessage().startsWith(QStringLiteral("ගිණුම සාදන ලදී, නමුත් තහවුරු කිරීමේ ඊමේල් පණිවිඩය")); }));
    // The account and its document exist by the time the mail fails, so the page closes just as
    // after a full success.
    ASSERT_TRUE(closedToTheDashboard());
    const cloud::DocumentSnapshot doc = stored(QStringLiteral("users/") + signedInUid());
    ASSERT_TRUE(doc.exists);
    // The same count as after a successful sign-up, so the failed mail has taken nothing back.
    EXPECT_EQ(doc.data.size(), 19);
    EXPECT_EQ(doc.data.value(QStringLiteral("userName")).toString(), QStringLiteral("Nimal"));
}

TEST_F(SignUpPageTest, AFailedWriteClaimsNoSuccessAndSendsNoMail)
{
    start();
    // The third entry is the documents service. With it null and auth kept, the account can still
    // be created, but writing its document fails.
    cloud::backend::setActiveBackend({auth, auth, nullptr, storage});
    SignUpPage *page = open();
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("nimal@school.lk"), QStringLiteral("secret1"),
                QStringLiteral("secret1"));
    page->createAccountButton()->click();
    ASSERT_TRUE(
        waitFor([&] { return tt::currentMessage().startsWith(QStringLiteral("An unexpected error occurred: ")); }));
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(navigator()->top(), page);
    // An empty outbox shows the order of the steps: the mail goes out only after the document has
    // been written.
    EXPECT_TRUE(outbox(QStringLiteral("verifyEmail")).isEmpty());
    EXPECT_EQ(page->field(Field::UserName)->text(), QStringLiteral("Nimal"));
}

TEST_F(SignUpPageTest, AnExistingAddressReportsTheServiceMessage)
{
    // Created before the page opens, so the sign-up fails at its first step, creating the account,
    // and the page stays on top.
    createAccount(QStringLiteral("nimal@school.lk"), QStringLiteral("secret1"));
    start();
    SignUpPage *page = open();
    fillAccount(page, QStringLiteral("Nimal"), QStringLiteral("nimal@school.lk"), QStringLiteral("secret1"),
                QStringLiteral("secret1"));
    page->createAccountButton()->click();
    ASSERT_TRUE(waitFor([&] { return tt::currentMessage().startsWith(QStringLiteral("Sign-up failed: ")); }));
    EXPECT_FALSE(page->busy());
    EXPECT_EQ(navigator()->top(), page);
}

TEST_F(SignUpPageTest, GoogleOnTheLocalProjectIsRefusedAndTheButtonStays)
{
    start();
    SignUpPage *page = open();
    page->googleButton()->click();
    ASSERT_TRUE(waitFor([&] { return tt::currentMessage().startsWith(QStringLiteral("Google ලියාපදිංචිය අසාර්ථකයි: ")); }));
    // The service's own reason has to come through behind the page's prefix, so that the user
    // learns why Google is refused here.
    EXPECT_TRUE(tt::currentMessage().contains(QStringLiteral("local project")));
    EXPECT_EQ(tt::currentMessageBackground(), toolkit::colors::red);
    EXPECT_FALSE(page->busy());
    EXPECT_FALSE(page->googleButton()->isHidden());
    EXPECT_EQ(navigator()->top(), page);
}

TEST_F(SignUpPageTest, GoogleWritesTheDocumentOnlyWhenItIsMissing)
{
    // The account has no user document yet, which the first round depends on; its uid gives the
    // path to look at later.
    const QString uid = createAccount(QStringLiteral("g@school.lk"), QStringLiteral("secret1"));
    // Google sign-in goes to the wrapper in the second entry, e-mail calls to auth itself. Both
    // work on the same session state, so the gate sees the sign-in whichever route it took.
    cloud::backend::setActiveBackend(
        {auth, std::make_shared<GoogleAsAccount>(auth, QStringLiteral("g@school.lk"), QStringLiteral("secret1")),
         documents, storage});
    start();
    open()->googleButton()->click();
    ASSERT_TRUE(messageShown(QStringLiteral("Google ගිණුමෙන් ලියාපදිංචිය සාර්ථකයි!")));
    EXPECT_EQ(tt::currentMessageBackground(), toolkit::colors::green);
    ASSERT_TRUE(closedToTheDashboard());
    const cloud::DocumentSnapshot first = stored(QStringLiteral("users/") + uid);
    ASSERT_EQ(first.data.size(), 20);
    EXPECT_EQ(first.data.value(QStringLiteral("email")).toString(), QStringLiteral("g@school.lk"));
    EXPECT_EQ(first.data.value(QStringLiteral("fullName")).toString(), QString());  // no display name
    EXPECT_EQ(first.data.value(QStringLiteral("profilePicUrl")).toString(), QString());

    // Again with the document in place: nothing written, no message, closed to the gate.
    runTask(cloud::Auth::instance().signOut());
    // The gate returns to the login page through the event loop, some time after signOut() has
    // ended, and open() needs that page.
    ASSERT_TRUE(waitFor([&] { return shown<LoginPage>() != nullptr; }));
    // The success message of the first round would otherwise spoil the check that the second round
    // shows none.
    tt::clearMessages();
    open()->googleButton()->click();
    ASSERT_TRUE(closedToTheDashboard());
    // Leaves time for a late message to appear; without the pause the check could pass too early.
    spin(50);
    EXPECT_EQ(tt::currentMessage(), QString());
    // The dashboard stamps its last-active time at every start; the rest stays.
    auto withoutStamp = [](cloud::ValueMap data) {
        // Works on a copy and has no effect when the key is absent, so it can be applied to both
        // documents, whether or not the stamp had been written when the first was read.
        data.remove(QStringLiteral("lastActiveAt"));
        return data;
    };
    EXPECT_EQ(withoutStamp(stored(QStringLiteral("users/") + uid).data), withoutStamp(first.data));
}

TEST_F(SignUpPageTest, DatePickersKeepTheirRangesAndOpenOnToday)
{
    start();
    SignUpPage *page = open();
    page->extraDetailsButton()->click();
    const QDate today = QDate::currentDate();
    // Each row pairs a date button with the first day its picker allows. Both ranges end today, so
    // the last day needs no column.
    const struct {
        QPushButton *row;
        QDate first;
    } rows[] = {{page->dateOfBirthRow(), QDate(1950, 1, 1)}, {page->firstAppointmentRow(), QDate(1970, 1, 1)}};
    for (const auto &r : rows) {
        bool checked = false;
        // Registered before the click that opens the picker. A failed ASSERT in here leaves only
        // the lambda, not the test; checked then stays false, and the wait below ends the test
        // instead.
        tt::handleNext([&](toolkit::Modal *modal) {
            auto *picker = qobject_cast<toolkit::DatePicker *>(modal);
            ASSERT_NE(picker, nullptr);
            // Tests the days on both sides of each limit: for the birth date 31 December 1949 is
            // refused and 1 January 1950 accepted, then today is accepted and tomorrow refused.
            EXPECT_FALSE(picker->isSelectable(r.first.addDays(-1)));
            EXPECT_TRUE(picker->isSelectable(r.first));
            EXPECT_TRUE(picker->isSelectable(today));
            EXPECT_FALSE(picker->isSelectable(today.addDays(1)));
            EXPECT_EQ(picker->shownMonth().month(), today.month());
            checked = true;
            modal->dismiss();
        });
        r.row->click();
        // The flag says that the handler ran, the missing modal that the picker has closed. Both
        // are awaited, so the next round starts with no dialog left open.
        ASSERT_TRUE(waitFor([&] { return checked && !tt::topModal(); }));
        EXPECT_EQ(dateText(r.row), QStringLiteral("සැකසී නැත"));  // a cancelled picker changes nothing
    }
    EXPECT_FALSE(page->dateOfBirth().has_value());
    EXPECT_FALSE(page->firstAppointmentDate().has_value());
}

}  // namespace
