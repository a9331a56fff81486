/*
 * Runs account handling end to end against the local service: sign-up, sign-in, error codes, the
 * pause after failures, the state stream, outbox mails and restarts. Most tests act through the
 * client singleton, so the signed-in user is shared state that they clear with signOut before
 * trying another sign-in. Some go past the client and read the project folder itself, to check
 * what is stored there or to apply a mailed token. The tests of hashing and address normalisation
 * need no engine and call those functions directly.
 */
#include "auth_fixture.h"
#include "cloud/auth.h"
#include "cloud_bridge/local_auth/project_db.h"
#include "cloud_bridge/local_auth/secrets.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

using namespace korvane::test;
using cloud::Auth;
using cloud::AuthException;
using cloud::User;

namespace {

// One test searches the project's files for these bytes, so the value must be something no other
// stored data would contain.
const QString kPassword = QStringLiteral("Kandy-Lake-4821");

template <typename T>
QString authErrorOf(QCoro::Task<T> task)
{
    return errorCodeOf<AuthException>(std::move(task));
}

class AuthTest : public CloudFixture {
protected:
    cloud::UserCredential signUp(const QString &email, const QString &password = kPassword)
    {
        return runTask(Auth::instance().createUserWithEmailAndPassword(email, password));
    }

    QStringList outbox() const { return QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files); }

    // A file that can't be opened, or one without a token, gives an empty string, so callers
    // should check the token before using it.
    QString outboxToken(const QString &file) const
    {
        QFile f(QDir(dir.filePath(QStringLiteral("outbox"))).filePath(file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("token")).toString();
    }

    // Starts a new auth service on the same folder, so accounts and sessions stored earlier are
    // still there. The clock and failure limits fall back to their defaults and no storage service
    // is set, so tests that rely on the fixture's values can't use this.
    void restartWith(bool autoVerify)
    {
        stopServices();
        cloud::local::LocalAuthOptions options;
        options.autoVerifyEmail = autoVerify;
        auth = cloud::local::makeLocalAuthService(dir.path(), options);
        cloud::backend::setActiveBackend({auth, auth, nullptr, nullptr});
    }
};

TEST_F(AuthTest, SignUpSignsInAndSignInChecksThePassword)
{
    // Spaces and capitals are deliberate: the address is stored trimmed and in lower case, and the
    // sign-in below finds it with yet another spelling.
    const auto created = signUp(QStringLiteral("  Nimali.Perera@School.LK "));
    ASSERT_TRUE(created.user);
    EXPECT_TRUE(created.isNewUser);
    EXPECT_EQ(created.user->email, QStringLiteral("nimali.perera@school.lk"));
    EXPECT_EQ(created.user->uid.size(), 28);
    EXPECT_TRUE(created.user->emailVerified);  // auto-verify is the default
    EXPECT_TRUE(created.user->displayName.isNull());
    EXPECT_EQ(Auth::instance().currentUser(), created.user);
    EXPECT_FALSE(runTask(Auth::instance().getIdToken()).isEmpty());

    runTask(Auth::instance().signOut());
    EXPECT_FALSE(Auth::instance().currentUser());
    // Signing out also ends access to tokens; the request fails with a code instead of returning
    // an empty token.
    EXPECT_EQ(authErrorOf(Auth::instance().getIdToken()), QStringLiteral("no-current-user"));

    const auto signedIn =
        runTask(Auth::instance().signInWithEmailAndPassword(QStringLiteral("NIMALI.perera@school.lk"), kPassword));
    ASSERT_TRUE(signedIn.user);
    EXPECT_FALSE(signedIn.isNewUser);
    EXPECT_EQ(signedIn.user->uid, created.user->uid);
}

TEST_F(AuthTest, ServiceErrorsCarryTheirCodes)
{
    signUp(QStringLiteral("a@school.lk"));
    runTask(Auth::instance().signOut());
    auto &a = Auth::instance();
    const struct {
        const char *what;
        // Kept as a callable because a task starts as soon as it is created. Stored tasks would
        // all start while the table is being built, not one by one in the loop.
        std::function<QCoro::Task<cloud::UserCredential>()> call;
        const char *code;
    } cases[] = {
        {"wrong password",
         [&] { return a.signInWithEmailAndPassword(QStringLiteral("a@school.lk"), QStringLiteral("nope-nope")); },
         "wrong-password"},
        {"unknown e-mail", [&] { return a.signInWithEmailAndPassword(QStringLiteral("b@school.lk"), kPassword); },
         "user-not-found"},
        {"bad address", [&] { return a.signInWithEmailAndPassword(QStringLiteral("not-an-address"), kPassword); },
         "invalid-email"},
        {"weak password",
         [&] { return a.createUserWithEmailAndPassword(QStringLiteral("c@school.lk"), QStringLiteral("12345")); },
         "weak-password"},
        {"taken address", [&] { return a.createUserWithEmailAndPassword(QStringLiteral("A@School.lk"), kPassword); },
         "email-already-in-use"},
        {"google", [&] { return a.signInWithGoogle(); }, "operation-not-allowed"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(authErrorOf(c.call()), QString::fromLatin1(c.code)) << c.what;
    // None of the refused calls may leave someone signed in.
    EXPECT_FALSE(a.currentUser());
    // Six characters are enough.
    EXPECT_TRUE(signUp(QStringLiteral("d@school.lk"), QStringLiteral("123456")).user);
}

TEST_F(AuthTest, RepeatedFailuresArePaused)
{
    signUp(QStringLiteral("a@school.lk"));
    runTask(Auth::instance().signOut());
    auto signIn = [](const QString &pw) {
        return authErrorOf(Auth::instance().signInWithEmailAndPassword(QStringLiteral("a@school.lk"), pw));
    };
    // Three failures use up maxFailures. The third is still answered with wrong-password; the
    // pause shows from the fourth attempt on.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signIn(QStringLiteral("wrong-one")), QStringLiteral("wrong-password"));
    // Paused: even the right password is refused until the pause ends.
    EXPECT_EQ(signIn(kPassword), QStringLiteral("too-many-requests"));
    // One millisecond more than the 60'000 of lockoutMs, so the pause is over without a real wait.
    now += 60'001;
    EXPECT_EQ(signIn(kPassword), QString());
    runTask(Auth::instance().signOut());
    // A success starts the count afresh.
    EXPECT_EQ(signIn(QStringLiteral("wrong-one")), QStringLiteral("wrong-password"));
    // One failure since the last success, so the right password is accepted at once. Had the three
    // earlier failures still counted, this attempt would be refused.
    EXPECT_EQ(signIn(kPassword), QString());
}

TEST_F(AuthTest, StateStreamEmitsAtOnceThenOnEveryChange)
{
    // Collects the events in order: nobody at subscription, the new user after sign-up, nobody
    // after sign-out. Events arrive through the event loop, so each step waits for the count
    // before it looks at an entry.
    QList<std::optional<User>> seen;
    auto sub = Auth::instance().authStateChanges([&](const std::optional<User> &u) { seen << u; });
    ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
    EXPECT_FALSE(seen[0]);

    const auto created = signUp(QStringLiteral("a@school.lk"));
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen[1], created.user);

    // A late subscriber hears the current state at once.
    QList<std::optional<User>> late;
    auto lateSub = Auth::instance().authStateChanges([&](const std::optional<User> &u) { late << u; });
    ASSERT_TRUE(waitFor([&] { return late.size() == 1; }));
    EXPECT_EQ(late[0], created.user);
    lateSub.cancel();

    runTask(Auth::instance().signOut());
    ASSERT_TRUE(waitFor([&] { return seen.size() == 3; }));
    EXPECT_FALSE(seen[2]);
    // Lets the loop run on, so that a surplus event or one sent to the cancelled subscriber would
    // have time to arrive before the counts are checked.
    spin(50);
    EXPECT_EQ(late.size(), 1);  // cancelled
    EXPECT_EQ(seen.size(), 3);
}

TEST_F(AuthTest, PasswordIsStoredOnlyAsArgon2idHash)
{
    signUp(QStringLiteral("a@school.lk"));
    // Sign-up, sign-in and a reset request each handle the account, so a password written by one
    // of these steps would be found by the scan below.
    runTask(Auth::instance().signOut());
    runTask(Auth::instance().signInWithEmailAndPassword(QStringLiteral("a@school.lk"), kPassword));
    runTask(Auth::instance().sendPasswordResetEmail(QStringLiteral("a@school.lk")));
    // Releases the services before the files are opened directly. TearDown calls this again, which
    // finds empty pointers and does no harm.
    stopServices();

    QString error;
    auto db = cloud::local::ProjectDb::open(dir.path(), &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT password_hash FROM auth_users"))
                    .toString()
                    .startsWith(QStringLiteral("$argon2id$v=19$")));
    db.reset();

    int files = 0;
    // Covers hidden files and subfolders too, so side files of the database and the outbox are
    // searched as well.
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_FALSE(bytes.contains(kPassword.toUtf8())) << f.fileName().toStdString();
        // QString holds UTF-16, two bytes per unit, so text written out raw would escape the UTF-8
        // search above.
        EXPECT_FALSE(
            bytes.contains(QByteArray(reinterpret_cast<const char *>(kPassword.utf16()), kPassword.size() * 2)))
            << f.fileName().toStdString();
        ++files;
    }
    // Keeps the test from passing on an empty folder, where the loop would check nothing.
    EXPECT_GE(files, 2);  // the database and the reset mail at least
}

// An unknown address is checked against the decoy: it must cost what a real
// hash costs (the same algorithm and limits) and let no password through.
TEST(AuthSecrets, DecoyHashHasTheRealLimitsAndMatchesNoPassword)
{
    const QString real = *cloud::local::hashPassword(kPassword);
    const QString decoy = cloud::local::decoyPasswordHash();
    // Two calls give different strings, so the decoy is not a fixed value that could be
    // recognised.
    EXPECT_NE(decoy, cloud::local::decoyPasswordHash());
    // The string starts with a dollar sign, so field 0 is empty and fields 1 to 3 are algorithm,
    // version and cost settings. Salt and hash come after them and are left out, since they differ
    // in any case.
    EXPECT_EQ(decoy.section(QLatin1Char('$'), 0, 3), real.section(QLatin1Char('$'), 0, 3));
    for (const QString &hash : {real, decoy})
        EXPECT_EQ(crypto_pwhash_str_needs_rehash(hash.toLatin1().constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                 crypto_pwhash_MEMLIMIT_INTERACTIVE),
                  0)
            << hash.toStdString();
    EXPECT_TRUE(cloud::local::verifyPassword(real, kPassword));
    for (const QString &password : {kPassword, QString(), QStringLiteral("x")})
        EXPECT_FALSE(cloud::local::verifyPassword(decoy, password));
}

TEST_F(AuthTest, OutboxMailsAreAppliedOnceByToken)
{
    // By default a new account is verified at once, which would leave the verification mail
    // nothing to change.
    restartWith(/*autoVerify=*/false);
    const auto created = signUp(QStringLiteral("a@school.lk"));
    EXPECT_FALSE(created.user->emailVerified);
    runTask(Auth::instance().sendEmailVerification());
    ASSERT_EQ(outbox().size(), 1);
    const QString verifyToken = outboxToken(outbox().first());
    ASSERT_FALSE(verifyToken.isEmpty());

    // Works on the project folder, not through the client. The signed-in user the client holds is
    // updated by the reload() below.
    const auto applied = cloud::local::applyOutboxToken(dir.path(), verifyToken);
    EXPECT_TRUE(applied.ok) << applied.error.toStdString();
    EXPECT_EQ(applied.kind, QStringLiteral("verifyEmail"));
    // Applying a token also removes its mail, which is why the reset mail is again the single file
    // in the outbox later on.
    EXPECT_TRUE(outbox().isEmpty());
    EXPECT_FALSE(cloud::local::applyOutboxToken(dir.path(), verifyToken).ok);  // spent
    runTask(Auth::instance().reload());
    EXPECT_TRUE(Auth::instance().currentUser()->emailVerified);

    // An unknown address gets an error and no mail: the count of one below belongs to the request
    // for the real account.
    EXPECT_EQ(authErrorOf(Auth::instance().sendPasswordResetEmail(QStringLiteral("x@school.lk"))),
              QStringLiteral("user-not-found"));
    runTask(Auth::instance().sendPasswordResetEmail(QStringLiteral("A@school.lk")));
    ASSERT_EQ(outbox().size(), 1);
    const QString resetToken = outboxToken(outbox().first());
    // Five characters are too few for a password. The refusal does not spend the token, since the
    // next line uses the same one successfully.
    EXPECT_FALSE(cloud::local::applyOutboxToken(dir.path(), resetToken, QStringLiteral("short")).ok);
    EXPECT_TRUE(cloud::local::applyOutboxToken(dir.path(), resetToken, QStringLiteral("new-secret-7")).ok);
    EXPECT_FALSE(cloud::local::applyOutboxToken(dir.path(), QStringLiteral("made-up")).ok);

    runTask(Auth::instance().signOut());
    // The reset replaces the old password; it does not add a second one that works beside it.
    EXPECT_EQ(authErrorOf(Auth::instance().signInWithEmailAndPassword(QStringLiteral("a@school.lk"), kPassword)),
              QStringLiteral("wrong-password"));
    EXPECT_EQ(authErrorOf(Auth::instance().signInWithEmailAndPassword(QStringLiteral("a@school.lk"),
                                                                      QStringLiteral("new-secret-7"))),
              QString());
}

TEST_F(AuthTest, SignedInAccountSurvivesARestart)
{
    const auto created = signUp(QStringLiteral("a@school.lk"));
    restartWith(true);
    QList<std::optional<User>> seen;
    // The client rebinds to the new stream when the messenger changes.
    engine = std::make_unique<veyra::Engine>();
    // The new engine has no plugins yet, and the client reaches it only after setMessenger. The
    // auth plugin is enough here, as the test makes no app or storage calls.
    CloudAuthPluginRegisterWithRegistrar(registrarRef(*engine, "CloudAuthPlugin"));
    cloud::setMessenger(engine->appMessenger());
    auto sub = Auth::instance().authStateChanges([&](const std::optional<User> &u) { seen << u; });
    ASSERT_TRUE(waitFor([&] { return !seen.isEmpty(); }));
    // The first event already carries the user. A signed-out event sent before the stored session
    // was restored would fail here.
    ASSERT_TRUE(seen.first());
    EXPECT_EQ(seen.first()->uid, created.user->uid);
    // Asks the service itself, so the session is shown to come from the project folder and not
    // from something the client remembered.
    EXPECT_EQ(auth->currentUid(), created.user->uid);
}

TEST(AuthEmail, Normalisation)
{
    using cloud::local::normalizeEmail;
    EXPECT_EQ(normalizeEmail(QStringLiteral(" Ruwan@Mail.Example.LK ")), QStringLiteral("ruwan@mail.example.lk"));
    // An empty result is the sign of a refused address. The list covers a missing part, inner
    // white space, a domain without a dot, a doubled at sign and empty domain labels.
    for (const char *bad :
         {"", "ruwan", "ruwan@", "@mail.lk", "ru wan@mail.lk", "a@b", "a@@b.lk", "a@b..lk", "a@.b.lk", "a\t@b.lk"})
        EXPECT_TRUE(normalizeEmail(QString::fromLatin1(bad)).isEmpty()) << bad;
    // Letters of any script are addresses; they are compared composed.
    EXPECT_EQ(normalizeEmail(QStringLiteral("ගුරු@පාසල.ලංකා")), QStringLiteral("ගුරු@පාසල.ලංකා"));
    // The letter e followed by U+0301 comes back as the single character U+00E9, so both ways of
    // typing the name lead to the same account.
    EXPECT_EQ(normalizeEmail(QStringLiteral("Rene\u0301@School.lk")), QStringLiteral("ren\u00e9@school.lk"));
    // 64 + 5 characters make 69, and 2 + 249 + 3 in the next line make 254. Both long addresses
    // come back whole; a refused one would have size 0.
    EXPECT_EQ(normalizeEmail(QString(64, 'l') + "@b.lk").size(), 69);
    EXPECT_EQ(normalizeEmail("l@" + QString(249, 'd') + ".lk").size(), 254);
}

}  // namespace
