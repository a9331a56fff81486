#pragma once
// Accounts of the embedded local project: e-mail and password accounts in
// <projectDir>/project.db (tables auth_*), passwords only as Argon2id hashes,
// verification and reset mails as files in <projectDir>/outbox/.

#include "cloud_bridge/backend/auth_service.h"

#include <functional>
#include <memory>

namespace korvane {
struct DeploymentSettings;
}

namespace cloud::local {

struct LocalAuthOptions {
    // New accounts count as verified at once.
    bool autoVerifyEmail = true;
    // Failed sign-ins of one address before it is paused ("too-many-requests").
    int maxFailures = 5;
    // The first pause; each further failure doubles it, up to 15 minutes.
    qint64 lockoutMs = 30'000;
    // Milliseconds since the epoch; the system clock when empty.
    std::function<qint64()> clock;
};

std::shared_ptr<backend::AuthService> makeLocalAuthService(const QString &projectDir, const LocalAuthOptions &options);
std::shared_ptr<backend::AuthService> makeLocalAuthService(const QString &projectDir,
                                                           const korvane::DeploymentSettings &settings);

struct OutboxApplyResult {
    bool ok = false;
    QString kind;   // "verifyEmail" or "resetPassword"
    QString email;  // the account's address
    QString error;  // why it failed
};

// Applies the one-time token of an outbox mail: marks the address verified,
// or (for a reset mail) sets newPassword. The token is spent and the mail
// file removed. Blocking; for the admin tool.
OutboxApplyResult applyOutboxToken(const QString &projectDir, const QString &token, const QString &newPassword = {});

// Trimmed and lower-cased; empty when it is not an e-mail address.
QString normalizeEmail(const QString &email);

}  // namespace cloud::local
