/*
 * Wraps libsodium for password hashes, random names and tokens, token digests and comparison. The
 * password and random functions go through sodiumReady() first. When the library cannot start, the
 * password functions report failure, while the random ones end the process rather than return a
 * predictable value.
 */
#include "cloud_bridge/local_auth/secrets.h"

#include <sodium.h>

#include <mutex>

namespace cloud::local {

// sodium_init() gives 0 the first time, 1 when already done and -1 on failure. The result holds
// for the whole process: a failure is not tried again.
bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

// The result is text that holds the salt and the cost parameters too. The salt is random, so one
// password gives a different string each time and must be checked with verifyPassword().
std::optional<QString> hashPassword(const QString &password)
{
    if (!sodiumReady())
        return std::nullopt;
    QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const int rc = crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes only the UTF-8 copy made here; the caller's QString is untouched.
    sodium_memzero(pw.data(), size_t(pw.size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    if (!sodiumReady())
        return false;
    const QByteArray h = hash.toLatin1();
    QByteArray pw = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
    sodium_memzero(pw.data(), size_t(pw.size()));
    return ok;
}

// Builds a well-formed hash that belongs to no known password. Checking against it costs as much
// as a real check as long as its limits equal those in hashPassword(), so change both together.
QString decoyPasswordHash()
{
    if (!sodiumReady())
        return {};
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    const auto base64 = [](const unsigned char *bytes, size_t size) {
        return QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(size))
            .toBase64(QByteArray::OmitTrailingEquals);
    };
    // The encoding crypto_pwhash_str writes: memory in KiB, passes, lanes.
    return QStringLiteral("%1v=19$m=%2,t=%3,p=1$%4$%5")
        .arg(QLatin1String(crypto_pwhash_argon2id_STRPREFIX))
        .arg(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
        .arg(crypto_pwhash_OPSLIMIT_INTERACTIVE)
        .arg(QLatin1String(base64(salt, sizeof salt)), QLatin1String(base64(digest, sizeof digest)));
}

// 18 bytes give 24 characters. The URL alphabet has no "/" or "+", so the result can serve as a
// file name.
QString randomToken(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    if (sodiumReady())
        randombytes_buf(raw.data(), size_t(raw.size()));
    else
        qFatal("libsodium cannot be initialised");
    return QString::fromLatin1(raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomUid()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (!sodiumReady())
        qFatal("libsodium cannot be initialised");
    QString uid;
    // The - 1 leaves out the terminating zero, so the index runs from 0 to 61, each equally
    // likely.
    for (int i = 0; i < 28; ++i)
        uid += QLatin1Char(alphabet[randombytes_uniform(sizeof(alphabet) - 1)]);
    return uid;
}

// An unkeyed hash without salt: the same token always gives the same 64 hex digits, so a digest
// can be looked up.
QString tokenDigest(const QString &token)
{
    const QByteArray t = token.toUtf8();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char *>(t.constData()), size_t(t.size()),
                       nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out), sizeof out).toHex());
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // The sizes must match first, as sodium_memcmp() reads the same number of bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace cloud::local
