#pragma once
// Accounts and the signed-in user, as the authentication bridge serves them.

#include "cloud_bridge/backend/cloud_backend.h"
#include "cloud_bridge/backend/service_outcome.h"

#include <QString>

#include <functional>
#include <optional>

namespace cloud::backend {

struct AuthUser {
    QString uid;
    QString email;
    QString displayName;  // null when the account has none
    QString photoUrl;     // null when the account has none
    QString phoneNumber;  // null when the account has none
    bool emailVerified = false;
};

struct AuthSession {
    AuthUser user;
    bool isNewUser = false;
};

using AuthStateListener = std::function<void(const std::optional<AuthUser> &user)>;

// Every operation completes asynchronously; completions and state listeners
// may run on any thread.
class AuthService : public Identity {
public:
    virtual void signInWithEmailAndPassword(const QString &email, const QString &password,
                                            Callback<AuthSession> done) = 0;
    virtual void createUserWithEmailAndPassword(const QString &email, const QString &password,
                                                Callback<AuthSession> done) = 0;
    virtual void signInWithGoogle(Callback<AuthSession> done) = 0;
    virtual void sendPasswordResetEmail(const QString &email, Callback<Done> done) = 0;
    // For the signed-in user.
    virtual void sendEmailVerification(Callback<Done> done) = 0;
    // Reads the signed-in user afresh; none when nobody is signed in.
    virtual void reload(Callback<std::optional<AuthUser>> done) = 0;
    virtual void getIdToken(bool forceRefresh, Callback<QString> done) = 0;
    virtual void signOut(Callback<Done> done) = 0;

    virtual std::optional<AuthUser> currentUser() const = 0;
    // Calls the listener with the current state at once, then after every
    // sign-in and sign-out, until removed.
    virtual quint64 addStateListener(AuthStateListener listener) = 0;
    virtual void removeStateListener(quint64 id) = 0;

    quint64 addUidListener(std::function<void(const QString &uid)> changed) override
    {
        return addStateListener([changed = std::move(changed)](const std::optional<AuthUser> &user) {
            changed(user ? user->uid : QString());
        });
    }
    void removeUidListener(quint64 id) override { removeStateListener(id); }
};

}  // namespace cloud::backend
