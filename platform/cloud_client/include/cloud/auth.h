#pragma once
// The authentication client: e-mail and password accounts, Google sign-in,
// the signed-in user and the authentication-state stream.

#include "cloud/cloud_exception.h"
#include "cloud/stream_subscription.h"
#include "veyra/value.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cloud {

struct User {
    QString uid;
    QString email;        // null when the account has none
    QString displayName;  // null when the account has none
    QString photoURL;     // null when the account has none
    QString phoneNumber;  // null when the account has none
    bool emailVerified = false;
    bool operator==(const User &) const = default;
};

struct UserCredential {
    std::optional<User> user;
    bool isNewUser = false;
};

// An error of the authentication service, with its code ("invalid-email",
// "user-not-found", "wrong-password", "invalid-credential",
// "email-already-in-use", "weak-password", "too-many-requests",
// "network-request-failed", "operation-not-allowed", ...).
class AuthException : public CloudException {
public:
    AuthException(QString code, QString message) : CloudException(QStringLiteral("auth"), code, message) {}
};

using AuthStateCallback = std::function<void(const std::optional<User> &user)>;

// Every operation throws AuthException for the service's own errors and
// veyra::ChannelException when the bridge cannot be reached.
class Auth {
public:
    static Auth &instance();

    QCoro::Task<UserCredential> signInWithEmailAndPassword(QString email, QString password);
    QCoro::Task<UserCredential> createUserWithEmailAndPassword(QString email, QString password);
    QCoro::Task<UserCredential> signInWithGoogle();
    QCoro::Task<> sendPasswordResetEmail(QString email);
    // These act on the signed-in user.
    QCoro::Task<> sendEmailVerification();
    QCoro::Task<> reload();
    QCoro::Task<QString> getIdToken(bool forceRefresh = false);
    QCoro::Task<> signOut();

    // The signed-in user as last reported; none before the first state arrives.
    std::optional<User> currentUser() const;
    // Calls back with the current state soon after subscribing, then on every
    // sign-in and sign-out; on the UI thread.
    StreamSubscription authStateChanges(AuthStateCallback callback);

    ~Auth();

private:
    Auth();
    struct State;
    State &state();
    QCoro::Task<UserCredential> credentialCall(QString method, veyra::Value args);
    std::unique_ptr<State> state_;
};

}  // namespace cloud
