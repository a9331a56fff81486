/*
 * Answers whether a caller may perform one kind of access on a path, by trying a table of pattern
 * rules until a condition says yes. The constructor splits the patterns into segments once;
 * allows() then matches the path's segments, hands the captured names to the rule's condition
 * through RuleContext, and stops at the first consent. A refusal by one rule never blocks another,
 * so adding a rule can only widen access. The conditions are built from the signed-in id, the
 * document before and after a write, the query, and a lookup of the caller's own user document.
 */
#include "cloud_bridge/local/access_policy.h"

namespace cloud::local {
namespace {

// Ends with the slash, so that appending a uid gives a complete document path.
const QString kUsers = QStringLiteral("users/");

bool isVariable(const QString &segment)
{
    return segment.startsWith(QLatin1Char('{')) && segment.endsWith(QLatin1Char('}'));
}
// Each rest segment also counts as a variable, so match() has to test for a rest segment first.
bool isRest(const QString &segment) { return isVariable(segment) && segment.endsWith(QLatin1String("=**}")); }
QString variableName(const QString &segment)
{
    // Dropping the braces turns "{uid}" into "uid" and "{rest=**}" into "rest=**"; the last three
    // characters of the latter are then cut, leaving "rest".
    QString n = segment.mid(1, segment.size() - 2);
    return isRest(segment) ? n.left(n.size() - 3) : n;
}

const QString kParticipants = QStringLiteral("participants");

bool holdsCaller(const ValueMap &conversation, const QString &uid)
{
    // A missing or non-list participants field means the caller is not in the conversation.
    const Value participants = conversation.value(kParticipants);
    return participants.isList() && participants.list().contains(Value(uid));
}

// Every document the query can return lists the caller among its participants.
bool asksForOwnConversations(const wire::QuerySpec *query, const QString &uid)
{
    if (!query)
        return false;
    // The value has to be the caller's own id; asking for somebody else's conversations does not
    // satisfy the rule.
    for (const wire::Filter &f : query->filters) {
        if (f.field == kParticipants && f.op == QLatin1String("array-contains") && f.value == Value(uid))
            return true;
    }
    return false;
}

QList<Rule> standardRules()
{
    // Rules for overlapping patterns add up. A create at users/u2/notifications/n1 by u1 matches
    // the "{rest=**}" rule, whose owner test fails, and then the notifications rule, which accepts
    // it when senderId is u1.
    QList<Rule> rules{
        // A teacher's own user document; the administrator flag is not hers to set.
        {QStringLiteral("users/{uid}"), Read | Delete, [](const RuleContext &c) { return c.isOwner(); }},
        {QStringLiteral("users/{uid}"), Create | Update,
         [](const RuleContext &c) { return c.isOwner() && c.unchanged(QStringLiteral("isAdmin")); }},
        // Everything below it.
        {QStringLiteral("users/{uid}/{rest=**}"), Read | Write, [](const RuleContext &c) { return c.isOwner(); }},
        // A notice to another teacher, signed with the sender's own id.
        {QStringLiteral("users/{uid}/notifications/{id}"), Create,
         [](const RuleContext &c) {
             return c.signedIn() && c.request && c.request->value(QStringLiteral("senderId")) == Value(c.uid);
         }},
        // A conversation is read by its participants, a list only by asking for her own.
        {QStringLiteral("conversations/{id}"), Get,
         [](const RuleContext &c) { return c.signedIn() && c.resource && holdsCaller(*c.resource, c.uid); }},
        {QStringLiteral("conversations/{id}"), List,
         [](const RuleContext &c) { return c.signedIn() && asksForOwnConversations(c.query, c.uid); }},
        // The marketplace's items are read by every teacher; nobody writes them here yet.
        {QStringLiteral("marketplace_items/{id}"), Read, [](const RuleContext &c) { return c.signedIn(); }},
        {QStringLiteral("public_user_profiles/{uid}"), Read, [](const RuleContext &c) { return c.signedIn(); }},
        {QStringLiteral("public_user_profiles/{uid}"), Write, [](const RuleContext &c) { return c.isOwner(); }},
    };
    // The rest pattern covers documents at each depth below the collection, and lists too: listing
    // "lessons" is checked as "lessons/" plus an unknown id, which the rest segment takes.
    for (const QString &collection : AccessPolicy::sharedCollections()) {
        const QString pattern = collection + QStringLiteral("/{rest=**}");
        rules.append({pattern, Read, [](const RuleContext &c) { return c.signedIn(); }});
        rules.append({pattern, Write, [](const RuleContext &c) { return c.isAdmin(); }});
    }
    return rules;
}

}  // namespace

bool RuleContext::isAdmin() const
{
    // An unset get would throw when called, and a uid with a slash would point the lookup at a
    // document below users/ instead of a user document.
    if (!signedIn() || !get || uid.contains(QLatin1Char('/')))
        return false;
    const auto user = get(kUsers + uid);
    return user && user->value(QStringLiteral("isAdmin")) == Value(true);
}

bool RuleContext::unchanged(const QString &field) const
{
    // A null document counts as one without the field. On a create there is no resource, so a
    // request that contains isAdmin gives before false and after true, and is refused even when
    // the value is false.
    const bool before = resource && resource->contains(field);
    const bool after = request && request->contains(field);
    if (before != after)
        return false;
    // Both pointers are known to be set here when before is true, because after is then true as
    // well.
    return !before || resource->value(field) == request->value(field);
}

AccessPolicy::AccessPolicy(const QList<Rule> &rules)
{
    for (const Rule &r : rules)
        rules_.append({r.pattern.split(QLatin1Char('/')), r.accesses, r.allow});
}

const AccessPolicy &AccessPolicy::standard()
{
    static const AccessPolicy policy(standardRules());
    return policy;
}

const QStringList &AccessPolicy::sharedCollections()
{
    static const QStringList names{
        QStringLiteral("syllabuses"),
        QStringLiteral("subjects"),
        QStringLiteral("grades"),
        QStringLiteral("term_plans"),
        QStringLiteral("lessons"),
        QStringLiteral("zidevevi_lessons"),
        QStringLiteral("competencies"),
        QStringLiteral("public_holidays"),
        QStringLiteral("public_holidays_lk"),
        QStringLiteral("public_academic_calendars"),
        QStringLiteral("resources"),
    };
    return names;
}

// Walks pattern and path side by side and needs both to end together, unless a rest segment takes
// the remainder. A failed match may leave names in vars, so the caller passes a fresh hash for
// each rule.
bool AccessPolicy::match(const QStringList &pattern, const QStringList &path, bool unknownLast,
                         QHash<QString, QString> *vars)
{
    qsizetype i = 0;
    for (qsizetype p = 0; p < pattern.size(); ++p) {
        const QString &seg = pattern[p];
        if (isRest(seg)) {
            // One or more segments, and it must be the pattern's last.
            if (p != pattern.size() - 1 || i >= path.size())
                return false;
            // Path users/u1/a/b against users/{uid}/{rest=**} gives uid "u1" and rest "a/b".
            vars->insert(variableName(seg), path.mid(i).join(QLatin1Char('/')));
            return true;
        }
        if (i >= path.size())
            return false;
        // A list's last segment stands for an id nobody knows yet. Listing "users" therefore binds
        // uid to an empty string, which no signed-in caller's id equals, and isOwner() refuses it.
        const bool unknown = unknownLast && i == path.size() - 1;
        if (isVariable(seg))
            vars->insert(variableName(seg), unknown ? QString() : path[i]);
        else if (unknown || seg != path[i])
            return false;
        ++i;
    }
    // Path segments left over mean a deeper document: conversations/{id} does not cover
    // conversations/c1/messages/m1.
    return i == path.size();
}

bool AccessPolicy::allows(Access access, const QString &path, RuleContext ctx) const
{
    QStringList segments = path.split(QLatin1Char('/'));
    const bool list = access == List;
    if (list)
        segments.append(QString());
    for (const Compiled &r : rules_) {
        // One shared bit is enough to pass, so access must be a single operation such as Create,
        // not a combination such as Write.
        if (!(r.accesses & access))
            continue;
        QHash<QString, QString> vars;
        if (!match(r.segments, segments, list, &vars))
            continue;
        // ctx is this call's own copy; its vars are replaced for each matching rule, so names from
        // one pattern never reach another's condition.
        ctx.vars = vars;
        if (r.allow(ctx))
            return true;
    }
    return false;
}

}  // namespace cloud::local
