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
// or (for a reset mail) sets newPassword and spends every other reset token
// of the account. The token is spent and the mail file removed. Blocking; for
// the admin tool.
OutboxApplyResult applyOutboxToken(const QString &projectDir, const QString &token, const QString &newPassword = {});
// The kind of mail a token belongs to ("verifyEmail" or "resetPassword");
// empty when it is no token of the project.
QString outboxTokenKind(const QString &projectDir, const QString &token);

struct OutboxMail {
    QString file;  // its name in the outbox
    QString kind;
    QString to;
    QString token;
    QString expiresAt;  // ISO 8601, UTC
};
// The mails in the outbox, oldest first.
QList<OutboxMail> outboxMails(const QString &projectDir);

// Trimmed, lower-cased and in Unicode normal form C; empty when it is not an
// e-mail address: no control, format or space characters, at most 254
// characters, exactly one "@" after a local part of at most 64, and a domain
// of dotted, non-empty labels.
QString normalizeEmail(const QString &email);

}  // namespace cloud::local
