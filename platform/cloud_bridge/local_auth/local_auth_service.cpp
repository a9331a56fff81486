/*
 * Keeps e-mail and password accounts for a local project in its database, along with the signed-in
 * account, pauses after failed sign-ins, and reset and verification mails written as JSON files to
 * an outbox folder. LocalAuthService posts its database work to one worker, while the account
 * state and the listeners are shared with callers under a mutex. Callbacks and listeners run
 * inside worker jobs. The free functions at the end reach the same tables and outbox without the
 * service: applyOutboxToken() spends the tokens that writeMail() issued.
 */
#include "cloud_bridge/local_auth/local_auth_service.h"

#include "deployment/deployment_settings.h"
#include "cloud_bridge/local_auth/project_db.h"
#include "cloud_bridge/backend/project_folder.h"
#include "cloud_bridge/local_auth/secrets.h"
#include "cloud_bridge/local_auth/serial_worker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

#include <algorithm>

namespace cloud::local {

using backend::AuthSession;
using backend::AuthStateListener;
using backend::AuthUser;
using backend::Callback;
using backend::Done;
using backend::Outcome;
using backend::ServiceError;

namespace {

// Upper bound of a pause, 15 minutes, however often it has doubled.
constexpr qint64 kMaxLockoutMs = 15 * 60 * 1000;
constexpr qint64 kVerifyCodeLifetimeMs = 3LL * 24 * 3600 * 1000;
constexpr qint64 kResetCodeLifetimeMs = 3600 * 1000;
// These texts are stored with each code. applyOutboxToken() recognises a reset by comparing with
// kResetKind and treats other kinds as verifications, so changing the text would turn resets
// already issued into verifications.
const QString kVerifyKind = QStringLiteral("verifyEmail");
const QString kResetKind = QStringLiteral("resetPassword");

// Run at every opening of the database. IF NOT EXISTS leaves existing tables as they are, so a
// column added here would not reach a project that already has the table. The CHECK on slot holds
// auth_session to a single row.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS auth_users (uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, "
    "password_hash TEXT NOT NULL, display_name TEXT, photo_url TEXT, email_verified INTEGER NOT NULL DEFAULT 0, "
    "created_at INTEGER NOT NULL, last_sign_in_at INTEGER)",
    "CREATE TABLE IF NOT EXISTS auth_attempts (email TEXT PRIMARY KEY, failures INTEGER NOT NULL, "
    "locked_until INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS auth_action_codes (token_digest TEXT PRIMARY KEY, kind TEXT NOT NULL, "
    "uid TEXT NOT NULL, expires_at INTEGER NOT NULL, mail_file TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS auth_session (slot INTEGER PRIMARY KEY CHECK (slot = 0), uid TEXT NOT NULL)",
};

// A code missing from the table gets an empty message, so a new code needs an entry here.
ServiceError authError(const char *code)
{
    static const QHash<QString, QString> messages{
        {QStringLiteral("invalid-email"), QStringLiteral("The e-mail address is badly formatted.")},
        {QStringLiteral("user-not-found"), QStringLiteral("There is no account with this e-mail address.")},
        {QStringLiteral("wrong-password"), QStringLiteral("The password is wrong.")},
        {QStringLiteral("email-already-in-use"),
         QStringLiteral("The e-mail address is already in use by another account.")},
        {QStringLiteral("weak-password"), QStringLiteral("Password should be at least 6 characters.")},
        {QStringLiteral("too-many-requests"),
         QStringLiteral("Access to this account has been paused after many failed sign-in attempts. Try again later.")},
        {QStringLiteral("operation-not-allowed"),
         QStringLiteral(
             "Google sign-in needs a cloud project; the local project has e-mail and password accounts only.")},
        {QStringLiteral("no-current-user"), QStringLiteral("Nobody is signed in.")},
        {QStringLiteral("internal-error"), QStringLiteral("The local project cannot be used.")},
    };
    const QString c = QString::fromLatin1(code);
    return ServiceError{c, messages.value(c)};
}

qint64 systemClock() { return QDateTime::currentMSecsSinceEpoch(); }

bool createSchema(ProjectDb &db)
{
    for (const char *sql : kSchema)
        if (!db.exec(QString::fromLatin1(sql)))
            return false;
    return true;
}

QString outboxDir(const QString &projectDir) { return QDir(projectDir).filePath(QStringLiteral("outbox")); }

// What an unknown address's password is checked against, so that signing in
// to it takes as long as to a known one.
const QString &unknownAccountHash()
{
    static const QString hash = decoyPasswordHash();
    return hash;
}

// The code counts on the worker running its jobs one at a time in the order posted. That is why
// db_ needs no lock, and why a job may read the database, decide and write without another job of
// this service coming between.
class LocalAuthService final : public backend::AuthService {
public:
    LocalAuthService(QString projectDir, LocalAuthOptions options)
        : projectDir_(std::move(projectDir)),
          options_(std::move(options)),
          worker_(QStringLiteral("local-auth"))
    {
        // Each time this class reads comes from this clock, so a clock passed in the options
        // steers pauses and expiry dates alike.
        if (!options_.clock)
            options_.clock = systemClock;
        // Posted before a caller can post anything, so the database is opened ahead of the other
        // jobs. The constructor does not wait for it: currentUid() can still be empty although a
        // session is stored.
        worker_.post([this] { start(); });
    }

    QString currentUid() const override
    {
        QMutexLocker lock(&mutex_);
        return current_ ? current_->uid : QString();
    }

    std::optional<AuthUser> currentUser() const override
    {
        QMutexLocker lock(&mutex_);
        return current_;
    }

    void signInWithEmailAndPassword(const QString &email, const QString &password, Callback<AuthSession> done) override
    {
        worker_.post([=, this] { done(signIn(email, password)); });
    }

    void createUserWithEmailAndPassword(const QString &email, const QString &password,
                                        Callback<AuthSession> done) override
    {
        worker_.post([=, this] { done(signUp(email, password)); });
    }

    void signInWithGoogle(Callback<AuthSession> done) override
    {
        worker_.post([done] { done({authError("operation-not-allowed")}); });
    }

    void sendPasswordResetEmail(const QString &email, Callback<Done> done) override
    {
        worker_.post([=, this] { done(sendReset(email)); });
    }

    void sendEmailVerification(Callback<Done> done) override
    {
        worker_.post([=, this] { done(sendVerification()); });
    }

    void reload(Callback<std::optional<AuthUser>> done) override
    {
        worker_.post([=, this] { done(reloadUser()); });
    }

    void getIdToken(bool forceRefresh, Callback<QString> done) override
    {
        worker_.post([=, this]() {
            QMutexLocker lock(&mutex_);
            if (!current_)
                return done({authError("no-current-user")});
            // setCurrent() already makes a token whenever an account is set, so without
            // forceRefresh repeated calls give the same one.
            if (forceRefresh || idToken_.isEmpty())
                idToken_ = randomToken();
            const QString token = idToken_;
            lock.unlock();
            done({std::nullopt, token});
        });
    }

    void signOut(Callback<Done> done) override
    {
        worker_.post([=, this] {
            // Without a database there is no row to delete, but the account in memory is still
            // cleared.
            if (db_)
                db_->exec(QStringLiteral("DELETE FROM auth_session"));
            setCurrent(std::nullopt);
            done({});
        });
    }

    quint64 addStateListener(AuthStateListener listener) override
    {
        quint64 id;
        {
            // The id is given out at once while the registration waits in the queue, so a removal
            // can overtake it.
            QMutexLocker lock(&mutex_);
            id = ++nextListener_;
        }
        // Registered on the worker so the first call carries the state after
        // start-up and comes before every later change.
        worker_.post([=, this] {
            QMutexLocker lock(&mutex_);
            // removeStateListener() came first and left a note. Taking the note away and returning
            // means the listener is never called.
            if (removedEarly_.remove(id))
                return;
            listeners_.insert(id, listener);
            // Copied under the lock and passed on after it is released, so the listener may call
            // currentUser() without blocking on the mutex.
            const auto user = current_;
            lock.unlock();
            listener(user);
        });
        return id;
    }

    void removeStateListener(quint64 id) override
    {
        QMutexLocker lock(&mutex_);
        // An id not in the map is taken for one whose registration is still queued, and is noted
        // for that job to find.
        if (!listeners_.remove(id))
            removedEarly_.insert(id);
    }

private:
    void start()
    {
        QString error;
        db_ = ProjectDb::open(projectDir_, &error);
        // A database that opens but cannot take the schema is treated like one that did not open.
        if (db_ && !createSchema(*db_))
            error = db_->lastError();
        if (!error.isEmpty()) {
            qWarning("local accounts: %s", qPrintable(error));
            // A null db_ is the mark of a failed start: the later jobs test it and answer
            // internal-error instead of running queries.
            db_.reset();
            return;
        }
        // The last signed-in account stays signed in, as on the cloud service.
        const QString uid = db_->scalar(QStringLiteral("SELECT uid FROM auth_session WHERE slot = 0")).toString();
        if (!uid.isEmpty()) {
            // If the stored uid no longer has an account, start-up simply ends with nobody signed
            // in.
            if (auto user = loadUser(uid))
                setCurrent(user);
        }
    }

    std::optional<AuthUser> loadUser(const QString &uid)
    {
        auto rows = db_->query(QStringLiteral("SELECT uid, email, display_name, photo_url, email_verified "
                                              "FROM auth_users WHERE uid = ?"),
                               {uid});
        if (!rows || rows->isEmpty())
            return std::nullopt;
        // Columns are read by position, so these indices must follow the order of the SELECT
        // above.
        const Row &r = rows->first();
        AuthUser u;
        u.uid = r[0].toString();
        u.email = r[1].toString();
        u.displayName = r[2].isNull() ? QString() : r[2].toString();
        u.photoUrl = r[3].isNull() ? QString() : r[3].toString();
        u.emailVerified = r[4].toLongLong() != 0;
        return u;
    }

    // Listeners hear of a change of account only, as on the cloud service.
    void setCurrent(const std::optional<AuthUser> &user)
    {
        QMutexLocker lock(&mutex_);
        // Only the uid is compared. Signing in again to the same account, or with a changed name,
        // calls no listener but still replaces the user and the token below.
        const bool changed = current_.has_value() != user.has_value() || (user && current_->uid != user->uid);
        current_ = user;
        idToken_ = user ? randomToken() : QString();
        if (!changed)
            return;
        // Called from a copy and without the lock, so a listener may add or remove listeners or
        // ask for the current user. One removed by another thread in the meantime can still get
        // this call.
        const auto listeners = listeners_;
        lock.unlock();
        for (const auto &l : listeners)
            l(user);
    }

    bool isPaused(const QString &email)
    {
        // An address without a row gives 0, which is never later than the clock, so it is not
        // paused. The pause ends at the moment the clock reaches locked_until.
        const qint64 until =
            db_->scalar(QStringLiteral("SELECT locked_until FROM auth_attempts WHERE email = ?"), {email}).toLongLong();
        return until > options_.clock();
    }

    void recordFailure(const QString &email)
    {
        // The count outlives the pause: only a successful sign-in or an applied reset deletes the
        // row. After a pause, one more wrong password therefore brings the next, longer one.
        const qint64 failures =
            db_->scalar(QStringLiteral("SELECT failures FROM auth_attempts WHERE email = ?"), {email}).toLongLong() + 1;
        qint64 lockedUntil = 0;
        if (failures >= options_.maxFailures) {
            // Example with maxFailures 5 and lockoutMs 30000: failure 5 pauses for 30 s, failure 6
            // for 60 s, and failure 10 would give 960 s but is cut to 900 s. Stopping at 20
            // doublings bounds the shift, which would otherwise grow with the failures beyond the
            // width of the number.
            const int doublings = int(qMin<qint64>(failures - options_.maxFailures, 20));
            lockedUntil = options_.clock() + qMin(kMaxLockoutMs, options_.lockoutMs << doublings);
        }
        db_->exec(QStringLiteral("INSERT INTO auth_attempts (email, failures, locked_until) VALUES (?, ?, ?) "
                                 "ON CONFLICT(email) DO UPDATE SET failures = excluded.failures, "
                                 "locked_until = excluded.locked_until"),
                  {email, failures, lockedUntil});
    }

    Outcome<AuthSession> openSession(const QString &uid, bool isNewUser)
    {
        db_->exec(QStringLiteral("UPDATE auth_users SET last_sign_in_at = ? WHERE uid = ?"), {options_.clock(), uid});
        // There is one session per project: slot 0 is overwritten, so signing in replaces whoever
        // was signed in before.
        db_->exec(QStringLiteral("INSERT INTO auth_session (slot, uid) VALUES (0, ?) "
                                 "ON CONFLICT(slot) DO UPDATE SET uid = excluded.uid"),
                  {uid});
        // Read back from the table, so the session carries the stored profile rather than what the
        // caller typed.
        auto user = loadUser(uid);
        if (!user)
            return {authError("internal-error")};
        setCurrent(user);
        return {std::nullopt, AuthSession{*user, isNewUser}};
    }

    Outcome<AuthSession> signIn(const QString &rawEmail, const QString &password)
    {
        if (!db_)
            return {authError("internal-error")};
        const QString email = normalizeEmail(rawEmail);
        if (email.isEmpty())
            return {authError("invalid-email")};
        // Checked before the password, so during a pause even the right one is refused. Such a try
        // costs no hashing and does not lengthen the pause.
        if (isPaused(email))
            return {authError("too-many-requests")};
        auto rows = db_->query(QStringLiteral("SELECT uid, password_hash FROM auth_users WHERE email = ?"), {email});
        // A failed query is kept apart from an empty result, which would count as a failed sign-in
        // to an unknown address.
        if (!rows)
            return {authError("internal-error")};
        if (rows->isEmpty()) {
            // Run only for the time it takes; the result is not needed.
            verifyPassword(unknownAccountHash(), password);
            // Attempts are kept by address, not by account, so unknown addresses are paused like
            // known ones.
            recordFailure(email);
            return {authError("user-not-found")};
        }
        if (!verifyPassword(rows->first()[1].toString(), password)) {
            recordFailure(email);
            return {authError("wrong-password")};
        }
        db_->exec(QStringLiteral("DELETE FROM auth_attempts WHERE email = ?"), {email});
        return openSession(rows->first()[0].toString(), false);
    }

    Outcome<AuthSession> signUp(const QString &rawEmail, const QString &password)
    {
        if (!db_)
            return {authError("internal-error")};
        const QString email = normalizeEmail(rawEmail);
        if (email.isEmpty())
            return {authError("invalid-email")};
        // Counted in code points, not UTF-16 units: three emoji outside the basic plane fill six
        // QChars but count as three and are refused.
        if (password.toUcs4().size() < 6)
            return {authError("weak-password")};
        // Spares the hashing for an address already taken. The UNIQUE column still decides at the
        // insert.
        if (db_->scalar(QStringLiteral("SELECT 1 FROM auth_users WHERE email = ?"), {email}).isValid())
            return {authError("email-already-in-use")};
        const auto hash = hashPassword(password);
        if (!hash)
            return {authError("internal-error")};
        const QString uid = randomUid();
        if (!db_->exec(QStringLiteral("INSERT INTO auth_users (uid, email, password_hash, email_verified, created_at) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {uid, email, *hash, options_.autoVerifyEmail ? 1 : 0, options_.clock()})) {
            // Another connection may have added the address since the check above. Asking again
            // tells that case from a database fault.
            return {db_->scalar(QStringLiteral("SELECT 1 FROM auth_users WHERE email = ?"), {email}).isValid()
                        ? authError("email-already-in-use")
                        : authError("internal-error")};
        }
        return openSession(uid, true);
    }

    Outcome<Done> sendReset(const QString &rawEmail)
    {
        if (!db_)
            return {authError("internal-error")};
        const QString email = normalizeEmail(rawEmail);
        if (email.isEmpty())
            return {authError("invalid-email")};
        const QString uid =
            db_->scalar(QStringLiteral("SELECT uid FROM auth_users WHERE email = ?"), {email}).toString();
        if (uid.isEmpty())
            return {authError("user-not-found")};
        // Earlier reset codes are left in place, so several can be valid at once until one is
        // applied or they expire.
        return writeMail(kResetKind, uid, email, kResetCodeLifetimeMs);
    }

    Outcome<Done> sendVerification()
    {
        if (!db_)
            return {authError("internal-error")};
        const auto user = currentUser();
        if (!user)
            return {authError("no-current-user")};
        // Read afresh, because applyOutboxToken() may have verified the address through its own
        // connection while current_ still holds the old flag.
        const auto fresh = loadUser(user->uid);
        if (!fresh)
            return {authError("user-not-found")};
        // Already verified counts as success, and no mail is written.
        if (fresh->emailVerified)
            return {};
        return writeMail(kVerifyKind, fresh->uid, fresh->email, kVerifyCodeLifetimeMs);
    }

    Outcome<Done> writeMail(const QString &kind, const QString &uid, const QString &email, qint64 lifetimeMs)
    {
        const QString dir = outboxDir(projectDir_);
        if (!backend::makePrivateDir(dir))
            return {authError("internal-error")};
        const QString token = randomToken();
        const qint64 now = options_.clock();
        // The UTC time comes first so that sorting by name sorts by time, as outboxMails() relies
        // on. The random part keeps two mails of the same millisecond apart.
        const QString name =
            QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
            QLatin1Char('-') + kind + QLatin1Char('-') + randomToken(6) + QStringLiteral(".json");
        const bool reset = kind == kResetKind;
        // The body says TOKEN literally; the value to put there is in the token field.
        const QJsonObject mail{
            {QStringLiteral("kind"), kind},
            {QStringLiteral("to"), email},
            {QStringLiteral("subject"),
             reset ? QStringLiteral("Reset your password") : QStringLiteral("Verify your e-mail address")},
            {QStringLiteral("body"),
             reset ? QStringLiteral("Set a new password with the project's admin tool: korvane_admin apply-token "
                                    "TOKEN, then type the new password.")
                   : QStringLiteral("Verify the address with the project's admin tool: korvane_admin apply-token "
                                    "TOKEN.")},
            {QStringLiteral("token"), token},
            {QStringLiteral("expiresAt"),
             QDateTime::fromMSecsSinceEpoch(now + lifetimeMs, Qt::UTC).toString(Qt::ISODateWithMs)},
        };
        // QSaveFile writes to a temporary file and puts it in place at commit(), so a reader of
        // the outbox never meets half a mail. The permissions are narrowed to the owner before the
        // token is written.
        QSaveFile f(QDir(dir).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            f.write(QJsonDocument(mail).toJson()) < 0 || !f.commit())
            return {authError("internal-error")};
        // The table gets only the digest; the token itself is in the mail. The file name is stored
        // so that spending the token can also delete the mail.
        if (!db_->exec(QStringLiteral("INSERT INTO auth_action_codes (token_digest, kind, uid, expires_at, mail_file) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {tokenDigest(token), kind, uid, now + lifetimeMs, name})) {
            // Without its row the token could not be applied, so the mail is withdrawn.
            QFile::remove(QDir(dir).filePath(name));
            return {authError("internal-error")};
        }
        return {};
    }

    Outcome<std::optional<AuthUser>> reloadUser()
    {
        if (!db_)
            return {authError("internal-error")};
        const auto user = currentUser();
        if (!user)
            return {authError("no-current-user")};
        auto fresh = loadUser(user->uid);
        if (!fresh) {
            db_->exec(QStringLiteral("DELETE FROM auth_session"));
            setCurrent(std::nullopt);
            return {authError("user-not-found")};
        }
        // Set directly rather than through setCurrent(), which would replace the ID token. The
        // account is the same one, so listeners have nothing to hear.
        QMutexLocker lock(&mutex_);
        current_ = fresh;
        return {std::nullopt, fresh};
    }

    const QString projectDir_;
    LocalAuthOptions options_;
    std::unique_ptr<ProjectDb> db_;  // worker thread only

    // Guards the fields from here down to nextListener_, which both callers' threads and the
    // worker use.
    mutable QMutex mutex_;
    std::optional<AuthUser> current_;
    QString idToken_;
    QHash<quint64, AuthStateListener> listeners_;
    QSet<quint64> removedEarly_;
    quint64 nextListener_ = 0;

    SerialWorker worker_;  // last: stopped first, while the fields above still exist
};

}  // namespace

// Gives the form under which accounts are stored and looked up, or an empty string for an address
// that is refused. Sign-in, sign-up and reset must all go through it, or the same address would
// not match its own row.
QString normalizeEmail(const QString &email)
{
    const QString e = email.trimmed().toLower().normalized(QString::NormalizationForm_C);
    const QList<uint> chars = e.toUcs4();
    for (const uint c : chars) {
        // Invisible characters such as a zero-width joiner would allow two different addresses
        // that look the same, so they are refused rather than removed.
        const QChar::Category cat = QChar::category(char32_t(c));
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_Surrogate ||
            cat == QChar::Separator_Space || cat == QChar::Separator_Line || cat == QChar::Separator_Paragraph ||
            QChar::isSpace(char32_t(c)))
            return {};
    }
    const qsizetype at = e.indexOf(QLatin1Char('@'));
    // at <= 0 covers both a missing @ (-1) and an empty name before it (0). Lengths are counted in
    // code points: 254 for the whole, 64 before the @.
    if (chars.size() > 254 || at <= 0 || e.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return {};
    if (QStringView(e).left(at).toUcs4().size() > 64)
        return {};
    const QStringList labels = e.mid(at + 1).split(QLatin1Char('.'));
    // The domain needs at least two labels, none empty, so a@host, a@b..c and a@b. are refused.
    if (labels.size() < 2 || std::any_of(labels.begin(), labels.end(), [](const QString &l) { return l.isEmpty(); }))
        return {};
    return e;
}

std::shared_ptr<backend::AuthService> makeLocalAuthService(const QString &projectDir, const LocalAuthOptions &options)
{
    return std::make_shared<LocalAuthService>(projectDir, options);
}

std::shared_ptr<backend::AuthService> makeLocalAuthService(const QString &projectDir,
                                                           const korvane::DeploymentSettings &settings)
{
    LocalAuthOptions options;
    // The only option taken from the settings; pauses and clock keep their defaults.
    options.autoVerifyEmail = settings.localAutoVerifyEmail;
    return makeLocalAuthService(projectDir, options);
}

// Spends a token from an outbox mail: a reset sets newPassword, another kind marks the address as
// verified. It opens the database itself, so no service has to be running; one that is running
// shows the verified flag only after a reload or a new sign-in.
OutboxApplyResult applyOutboxToken(const QString &projectDir, const QString &token, const QString &newPassword)
{
    OutboxApplyResult result;
    QString error;
    auto db = ProjectDb::open(projectDir, &error);
    if (!db || !createSchema(*db)) {
        result.error = db ? db->lastError() : error;
        return result;
    }
    // The table holds digests, so the token is digested the same way before the lookup. Blanks
    // picked up in copying are cut off first.
    const QString digest = tokenDigest(token.trimmed());
    auto rows = db->query(QStringLiteral("SELECT kind, uid, expires_at, mail_file FROM auth_action_codes "
                                         "WHERE token_digest = ?"),
                          {digest});
    if (!rows || rows->isEmpty()) {
        // Spent tokens are deleted, so they cannot be told from tokens that never existed.
        result.error = QStringLiteral("unknown or already used token");
        return result;
    }
    const Row code = rows->first();
    result.kind = code[0].toString();
    const QString uid = code[1].toString();
    result.email = db->scalar(QStringLiteral("SELECT email FROM auth_users WHERE uid = ?"), {uid}).toString();
    // An expired token or a vanished account sets the error and goes on, so that the dead code and
    // its mail are cleared away below. A password that is too short returns at once instead.
    if (code[2].toLongLong() < systemClock()) {
        result.error = QStringLiteral("the token has expired");
    } else if (result.email.isEmpty()) {
        result.error = QStringLiteral("the account no longer exists");
    } else if (result.kind == kResetKind && newPassword.toUcs4().size() < 6) {
        result.error = QStringLiteral("the new password must have at least 6 characters");
        return result;  // the token stays usable with a proper password
    }
    // The mails whose tokens this spends: its own, and for a reset every
    // other reset of the account.
    QStringList spentMails{code[3].toString()};
    if (result.error.isEmpty()) {
        std::optional<QString> hash;
        // Hashed before the transaction begins, so that it holds only the quick statements. For a
        // verification hash stays empty, and that is what selects the other branch from here on.
        if (result.kind == kResetKind && !(hash = hashPassword(newPassword))) {
            result.error = QStringLiteral("the password cannot be hashed");
            return result;
        }
        if (hash) {
            // Collected now, because the transaction deletes the rows that name these files.
            const auto others =
                db->query(QStringLiteral("SELECT mail_file FROM auth_action_codes WHERE uid = ? AND kind = ?"),
                          {uid, kResetKind});
            for (const Row &r : others.value_or(QList<Row>{}))
                spentMails << r[0].toString();
        }
        // The change and the deletion of the code belong in one transaction, so that a token is
        // not spent without its effect, nor left usable after it.
        result.ok = inTransaction(*db, [&] {
            // Besides the password, a reset clears the failed attempts, which ends a pause, and
            // cancels the account's other reset codes.
            const bool applied =
                hash
                    ? db->exec(QStringLiteral("UPDATE auth_users SET password_hash = ? WHERE uid = ?"), {*hash, uid}) &&
                          db->exec(QStringLiteral("DELETE FROM auth_attempts WHERE email = ?"), {result.email}) &&
                          db->exec(QStringLiteral("DELETE FROM auth_action_codes WHERE uid = ? AND kind = ?"),
                                   {uid, kResetKind})
                    : db->exec(QStringLiteral("UPDATE auth_users SET email_verified = 1 WHERE uid = ?"), {uid});
            // After a reset this row is already gone with the others; a DELETE that matches
            // nothing still succeeds.
            return applied &&
                   db->exec(QStringLiteral("DELETE FROM auth_action_codes WHERE token_digest = ?"), {digest});
        });
        if (!result.ok) {
            result.error = db->lastError();
            return result;
        }
    } else {
        db->exec(QStringLiteral("DELETE FROM auth_action_codes WHERE token_digest = ?"), {digest});
    }
    // Files go last: if the process stops before this, a mail with a dead token is left over, not
    // a live token without its mail. fileName() drops any folder from the stored name, so only
    // files directly in the outbox are removed.
    for (const QString &mail : spentMails)
        QFile::remove(QDir(outboxDir(projectDir)).filePath(QFileInfo(mail).fileName()));
    return result;
}

// Tells whether a token is a reset, and so needs a new password, without spending it. Expiry is
// not checked here. Empty for an unknown token or a database that cannot be opened.
QString outboxTokenKind(const QString &projectDir, const QString &token)
{
    QString error;
    auto db = ProjectDb::open(projectDir, &error);
    if (!db || !createSchema(*db))
        return {};
    return db
        ->scalar(QStringLiteral("SELECT kind FROM auth_action_codes WHERE token_digest = ?"),
                 {tokenDigest(token.trimmed())})
        .toString();
}

QList<OutboxMail> outboxMails(const QString &projectDir)
{
    QList<OutboxMail> mails;
    const QDir dir(outboxDir(projectDir));
    // File names begin with the time of writing.
    for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Text that is not a JSON object gives an empty object, so the mail is still listed by
        // name with its other fields empty. Expired mails are listed too.
        const QJsonObject mail = QJsonDocument::fromJson(f.readAll()).object();
        mails.append({name, mail.value(QStringLiteral("kind")).toString(), mail.value(QStringLiteral("to")).toString(),
                      mail.value(QStringLiteral("token")).toString(),
                      mail.value(QStringLiteral("expiresAt")).toString()});
    }
    return mails;
}

}  // namespace cloud::local
