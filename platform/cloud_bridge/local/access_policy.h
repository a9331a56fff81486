#pragma once
// Who may read and write which documents, as the cloud project's security
// rules say it: a table of path patterns, each with the accesses it allows and
// the condition under which it allows them. A request is allowed when any
// matching rule allows it; nothing else is.
//
// Patterns are slash-separated: a literal segment, "{name}" for one segment,
// "{name=**}" for one or more. A list (query) is checked against the
// collection's path plus one unknown document id: only "{...}" segments match
// that id, so a query is refused when it could return a document the rules do
// not let the caller read.

#include "cloud/types.h"
#include "cloud/wire.h"

#include <QHash>
#include <functional>
#include <optional>

namespace cloud::local {

enum Access : int {
    Get = 1,
    List = 2,
    Create = 4,
    Update = 8,
    Delete = 16,
    Read = Get | List,
    Write = Create | Update | Delete,
};

struct RuleContext {
    QString uid;                             // empty when nobody is signed in
    QHash<QString, QString> vars;            // the pattern's {names}
    const ValueMap *resource = nullptr;      // the document as it is, when it exists
    const ValueMap *request = nullptr;       // the document as the write leaves it
    const wire::QuerySpec *query = nullptr;  // the query of a list
    // Another document as committed; none when it does not exist.
    std::function<std::optional<ValueMap>(const QString &path)> get;

    bool signedIn() const { return !uid.isEmpty(); }
    bool isOwner(const QString &var = QStringLiteral("uid")) const { return signedIn() && vars.value(var) == uid; }
    // The caller's user document says isAdmin true.
    bool isAdmin() const;
    // The write leaves the field as it was (present with an equal value, or absent).
    bool unchanged(const QString &field) const;
};

using Condition = std::function<bool(const RuleContext &)>;

struct Rule {
    QString pattern;
    int accesses;
    Condition allow;
};

class AccessPolicy {
public:
    explicit AccessPolicy(const QList<Rule> &rules);

    // The rules of the system's collections.
    static const AccessPolicy &standard();
    // The collections maintained outside the system: readable by every signed-in
    // teacher, writable by an administrator.
    static const QStringList &sharedCollections();

    // path is a document's path, or for List the collection's path; ctx carries
    // uid, resource, request, query and get.
    bool allows(Access access, const QString &path, RuleContext ctx) const;

private:
    struct Compiled {
        QStringList segments;
        int accesses;
        Condition allow;
    };
    static bool match(const QStringList &pattern, const QStringList &path, bool unknownLast,
                      QHash<QString, QString> *vars);
    QList<Compiled> rules_;
};

}  // namespace cloud::local
