// The sign-in screen on the local project, through the program's own gate.
#include "program_fixture.h"

#include "accounts/login_page.h"
#include "accounts/sign_up_page.h"
#include "timetable/home_page.h"
#include "toolkit/fields.h"
#include "toolkit/modal.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace korvane;
using namespace korvane::test;
namespace tt = korvane::toolkit::testing;

namespace {

const QString kWrongCredentials =
    QStringLiteral("ඊමේල් ලිපිනය හෝ මුරපදය වැරදියි.\n\nඔබට ගිණුමක් නොමැතිනම්, කරුණාකර පළමුව ලියාපදිංචි වන්න.");
const QString kConnectionError = QStringLiteral("සම්බන්ධතා දෝෂයක්. කරුණාකර ඔබගේ අන්තර්ජාලය පරීක්ෂා කර නැවත උත්සාහ කරන්න.");

class LoginPageTest : public ProgramFixture {
protected:
    LoginPage *page() const { return shown<LoginPage>(); }
    void type(const QString &email, const QString &password)
    {
        page()->emailField()->setText(email);
        page()->passwordField()->setText(password);
    }
    void signIn() { page()->signInButton()->click(); }
};

TEST_F(LoginPageTest, ValidationsRunInTheirOrderAndSendNothing)
{
    start();
    // The rows show what the address check accepts: "a@b" lacks a dot and "a.b" lacks an @, so
    // both are refused, while ".@" has both and gets as far as the password check. Blanks alone
    // count as empty in either field, and an empty address has its own message, different from the
    // one for a malformed address.
    const struct {
        const char *email;
        const char *password;
        const char *message;
    } cases[] = {
        {"", "secret1", "නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"},
        {"   ", "secret1", "නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"},
        // The address is refused before the password is looked at.
        {"a@b", "", "කරුණාකර නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"},
        {"a.b", "secret1", "කරුණාකර නිවැරදි ඊමේල් ලිපිනයක් ඇතුළත් කරන්න"},
        {"a@b.lk", "", "කරුණාකර ඔබේ මුරපදය ඇතුළත් කරන්න"},
        {".@", "    ", "කරුණාකර ඔබේ මුරපදය ඇතුළත් කරන්න"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.email);
        // Neighbouring rows expect the same text, so a message left from the previous row could
        // otherwise pass for the new one.
        tt::clearMessages();
        type(QString::fromUtf8(c.email), QString::fromUtf8(c.password));
        signIn();
        // Read straight after the click, with no waiting: validation must answer inside the click
        // handler and never enter the busy state.
        EXPECT_EQ(tt::currentMessage(), QString::fromUtf8(c.message));
        EXPECT_FALSE(page()->busy());
    }
    // Gives a sign-in that was started by mistake time to finish before the check that nobody is
    // signed in.
    spin(50);
    EXPECT_FALSE(cloud::Auth::instance().currentUser().has_value());
}

TEST_F(LoginPageTest, WrongPasswordShowsTheRedMessageAndTheButtonAgain)
{
    createAccount(QStringLiteral("t@school.lk"), QStringLiteral("secret1"));
    start();
    type(QStringLiteral("t@school.lk"), QStringLiteral("wrong-one"));
    signIn();
    // The busy state has to be set by the click itself, before the service answers. That is what
    // keeps a second sign-in or a password reset from being started meanwhile.
    EXPECT_TRUE(page()->busy());
    // isHidden() reports the button's own hidden flag, whereas isVisible() would also depend on
    // its parents being on screen.
    EXPECT_TRUE(page()->signInButton()->isHidden());
    EXPECT_FALSE(page()->forgotPasswordButton()->isEnabled());
    ASSERT_TRUE(messageShown(kWrongCredentials));
    EXPECT_EQ(tt::currentMessageBackground(), toolkit::colors::red);
    // No wait separates this from the message, so the page must already be usable again when the
    // message appears.
    EXPECT_FALSE(page()->busy());
    EXPECT_FALSE(page()->signInButton()->isHidden());
    EXPECT_TRUE(page()->signUpButton()->isEnabled());
    EXPECT_EQ(page()->passwordField()->text(), QStringLiteral("wrong-one"));  // the fields keep their text
}

TEST_F(LoginPageTest, AnUnreachableBackendShowsTheOrangeConnectionMessage)
{
    start();
    // Replaced only after start(), so the screen comes up normally and the sign-in request is what
    // meets the failure.
    cloud::backend::setActiveBackend({});
    type(QStringLiteral("t@school.lk"), QStringLiteral("secret1"));
    signIn();
    ASSERT_TRUE(messageShown(kConnectionError));
    EXPECT_EQ(tt::currentMessageBackground(), toolkit::colors::orange);
    EXPECT_FALSE(page()->busy());
}

TEST_F(LoginPageTest, SigningInWithBlanksAroundSwapsTheGateWithoutNavigating)
{
    createAccount(QStringLiteral("t@school.lk"), QStringLiteral("secret1"));
    start();
    // The page may be deleted when the gate changes its content, so it is held by a guarded
    // pointer and either null or closed is accepted below.
    QPointer<LoginPage> login = page();
    int navigations = 0;
    QObject::connect(navigator(), &toolkit::Navigator::changed, [&] { ++navigations; });
    // The account was created without blanks, so this sign-in succeeds only if both the address
    // and the password are trimmed before they are sent.
    type(QStringLiteral("  t@school.lk "), QStringLiteral(" secret1  "));
    // Return in the password field has to submit the form just as the button does.
    QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dashboardShown(); }));
    EXPECT_TRUE(login.isNull() || !login->isOpen());
    // The gate replaces its content in place: the navigator reports no change and its depth stays
    // 1, so there is no sign-in screen to go back to.
    EXPECT_EQ(navigations, 0);
    EXPECT_EQ(navigator()->depth(), 1);
    EXPECT_EQ(cloud::Auth::instance().currentUser()->email, QStringLiteral("t@school.lk"));
    // Success is silent. The short wait would let a late message show up before the check.
    spin(50);
    EXPECT_EQ(tt::currentMessage(), QString());

    runTask(cloud::Auth::instance().signOut());
    ASSERT_TRUE(waitFor([&] { return shown<LoginPage>() != nullptr; }));
    EXPECT_TRUE(page()->emailField()->text().isEmpty());  // a fresh screen
}

TEST_F(LoginPageTest, EyeShowsThePasswordOnlyWhileHeld)
{
    start();
    toolkit::PasswordField *field = page()->passwordField();
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    // Press and release are sent separately, because a full click would end with the text masked
    // again and prove nothing about the time in between.
    QTest::mousePress(field->eyeButton(), Qt::LeftButton);
    EXPECT_TRUE(field->textShown());
    QTest::mouseRelease(field->eyeButton(), Qt::LeftButton);
    EXPECT_FALSE(field->textShown());
}

TEST_F(LoginPageTest, SignUpButtonPushesTheSignUpScreenAboveTheGate)
{
    start();
    page()->signUpButton()->click();
    ASSERT_EQ(navigator()->depth(), 2);
    EXPECT_NE(qobject_cast<SignUpPage *>(navigator()->top()), nullptr);
    EXPECT_NE(page(), nullptr);  // the sign-in screen stays beneath
}

// Adds access to the modal reset dialog, which is reached through the sign-in page and looked up
// as the topmost modal. A test has to call start() before openDialog().
class PasswordResetTest : public LoginPageTest {
protected:
    // Opens the reset dialog and returns it with its e-mail field.
    std::pair<toolkit::Dialog *, toolkit::TextField *> openDialog()
    {
        page()->forgotPasswordButton()->click();
        toolkit::Dialog *dialog = nullptr;
        // The predicate also stores the dialog. The cast gives null while no modal, or one of
        // another type, is on top, so the wait goes on until a Dialog is there.
        EXPECT_TRUE(waitFor([&] { return (dialog = qobject_cast<toolkit::Dialog *>(tt::topModal())) != nullptr; }));
        if (!dialog)
            return {nullptr, nullptr};
        return {dialog, dialog->findChild<toolkit::TextField *>(QStringLiteral("resetEmailField"))};
    }
    QPushButton *button(toolkit::Dialog *dialog, const QString &label)
    {
        // Buttons are matched by their exact visible label, and null is returned when none fits,
        // so the labels used in the tests must follow those in the dialog.
        for (auto *b : dialog->findChildren<QPushButton *>())
            if (b->text() == label)
                return b;
        return nullptr;
    }
};

TEST_F(PasswordResetTest, AnEmptyAddressKeepsTheDialogOpen)
{
    start();
    auto [dialog, field] = openDialog();
    // The field is null whenever the dialog is, so this one check covers both pointers.
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->text().isEmpty());
    field->setText(QStringLiteral("   "));
    button(dialog, QStringLiteral("සබැඳිය යවන්න"))->click();
    EXPECT_EQ(tt::currentMessage(), QStringLiteral("ඊමේල් ලිපිනය හිස්ව තිබේ."));
    EXPECT_TRUE(dialog->isOpen());

    button(dialog, QStringLiteral("අවලංගු කරන්න"))->click();
    // Lets the cancelled reset run to its end, so that the busy flag and the outbox are read in
    // their final state.
    spin(50);
    EXPECT_FALSE(page()->busy());
    EXPECT_TRUE(outbox(QStringLiteral("resetPassword")).isEmpty());
}

TEST_F(PasswordResetTest, SendsTheMailToTheTrimmedAddress)
{
    createAccount(QStringLiteral("t@school.lk"), QStringLiteral("secret1"));
    start();
    page()->emailField()->setText(QStringLiteral("  t@school.lk "));
    auto [dialog, field] = openDialog();
    ASSERT_NE(field, nullptr);
    // The dialog takes over the address typed on the sign-in page, already trimmed. It is sent
    // below without further editing.
    EXPECT_EQ(field->text(), QStringLiteral("t@school.lk"));
    ASSERT_TRUE(waitFor([&] { return field->lineEdit()->hasFocus(); }));
    button(dialog, QStringLiteral("සබැඳිය යවන්න"))->click();
    ASSERT_TRUE(messageShown(QStringLiteral("මුරපදය යළි සකසීමේ ඊමේල් පණිවිඩය යවා ඇත. කරුණාකර ඔබගේ ඉන්බොක්ස් පරීක්ෂා කරන්න.")));
    EXPECT_FALSE(page()->busy());
    EXPECT_EQ(outbox(QStringLiteral("resetPassword")).size(), 1);
}

TEST_F(PasswordResetTest, AnUnknownAddressShowsTheServiceMessage)
{
    start();
    auto [dialog, field] = openDialog();
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("nobody@school.lk"));
    button(dialog, QStringLiteral("සබැඳිය යවන්න"))->click();
    // Only the prefix is fixed here. The size check that follows makes sure some text comes after
    // it, without tying the test to the wording.
    ASSERT_TRUE(waitFor([&] { return tt::currentMessage().startsWith(QStringLiteral("දෝෂය: ")); }));
    EXPECT_GT(tt::currentMessage().size(), QStringLiteral("දෝෂය: ").size());
    EXPECT_FALSE(page()->busy());
}

}  // namespace
