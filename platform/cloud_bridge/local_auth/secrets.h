#pragma once
// Password hashes and random tokens of the local project (libsodium).

#include <QByteArray>
#include <QString>

#include <optional>

namespace cloud::local {

// Initialises libsodium once; false when it cannot be used.
bool sodiumReady();

// An Argon2id hash string (crypto_pwhash_str, interactive limits); none on failure.
std::optional<QString> hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);
// A hash string with hashPassword's limits that no password matches: a random
// salt and digest, made without hashing. Checking a password against it costs
// as much as against a real hash.
QString decoyPasswordHash();

// Unguessable text of the given number of random bytes, URL-safe base64.
QString randomToken(int bytes = 32);
// An account id: 28 random letters and digits.
QString randomUid();
// The digest under which a one-time token is stored (hex).
QString tokenDigest(const QString &token);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

}  // namespace cloud::local
