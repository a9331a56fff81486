/*
 * Decides from a table of path patterns whether a caller may act on an object path.
 * storageAccessError splits the path, takes the first pattern that fits and turns its read or
 * write level into an empty string or a refusal code; a path that fits no pattern is refused. It
 * does not call isValidObjectPath itself, so the form of the path is a separate check.
 */
#include "cloud_bridge/local_auth/storage_rules.h"

#include <QStringList>

namespace cloud::local {

namespace {

enum class Access {
    Nobody,
    SignedIn,
    Owner,    // the {uid} segment of the path is the caller's
    Creator,  // any signed-in caller creates; only the creator replaces or deletes
};

struct Rule {
    const char *pattern;  // segments; "*" any one, "{uid}" the owner's id, "**" the rest
    Access read;          // download address and listing
    Access write;         // upload and delete
};

const Rule kRules[] = {
    {"user_photos/{uid}/**", Access::SignedIn, Access::Owner},
    {"users/{uid}/medical_reports/**", Access::Owner, Access::Owner},
    {"marketplace_materials/*/**", Access::SignedIn, Access::Creator},
};

// Matches the pattern; a folder may end where "**" begins. Sets *pathUid to
// the segment in the {uid} place.
bool matches(const char *pattern, const QStringList &segments, bool folder, QString *pathUid)
{
    const QStringList parts = QString::fromLatin1(pattern).split(QLatin1Char('/'));
    for (int i = 0; i < parts.size(); ++i) {
        if (parts[i] == QLatin1String("**"))
            return segments.size() > i || (folder && segments.size() == i);
        if (i >= segments.size())
            return false;
        if (parts[i] == QLatin1String("{uid}"))
            *pathUid = segments[i];
        else if (parts[i] != QLatin1String("*") && parts[i] != segments[i])
            return false;
    }
    return segments.size() == parts.size();
}

}  // namespace

bool isValidObjectPath(const QString &path)
{
    if (path.isEmpty() || path.toUtf8().size() > 1024 || path.startsWith(QLatin1Char('/')))
        return false;
    for (QChar c : path)
        if (c == QLatin1Char('\\') || c == QChar(0) || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return false;
    // split keeps empty parts, so "a//b" and "a/" both fail here.
    for (const QString &s : path.split(QLatin1Char('/')))
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
            return false;
    return true;
}

std::optional<QString> normalizeFolder(const QString &folder)
{
    QString f = folder;
    if (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    // Only one slash is removed. "/" becomes empty although the input was not, so it yields none
    // instead of the root; "a//" becomes "a/" and fails the path check below.
    if (f.isEmpty())
        return folder.isEmpty() ? std::optional<QString>(QString()) : std::nullopt;
    if (!isValidObjectPath(f))
        return std::nullopt;
    return f;
}

QString storageAccessError(StorageOp op, const QString &path, const QString &uid, const QString &owner)
{
    const QString refused = uid.isEmpty() ? QStringLiteral("unauthenticated") : QStringLiteral("unauthorized");
    if (uid.isEmpty())
        return refused;
    // Splitting an empty string would give one empty segment. The root has none, so it fits no
    // pattern and listing it is refused.
    const QStringList segments = path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'));
    for (const Rule &rule : kRules) {
        QString pathUid;
        if (!matches(rule.pattern, segments, op == StorageOp::List, &pathUid))
            continue;
        const bool write = op == StorageOp::Write || op == StorageOp::Delete;
        switch (write ? rule.write : rule.read) {
        case Access::Nobody: return refused;
        case Access::SignedIn: return {};
        case Access::Owner: return pathUid == uid ? QString() : refused;
        case Access::Creator:
            // With no recorded creator there is nothing to protect, so any signed-in caller
            // passes.
            if (owner.isEmpty())
                return {};
            return owner == uid ? QString() : refused;
        }
    }
    return refused;
}

}  // namespace cloud::local
