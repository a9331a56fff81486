/*
 * Measures a write against fixed limits before it is stored and reports the first one broken.
 * checkWriteLimits() handles the name, then walks the values with a Walk, which carries the
 * nesting depth and the field path's length downwards and keeps the error. checkStoredSize() is
 * separate because it needs the encoded size of the finished document.
 */
#include "cloud_bridge/local/document_limits.h"

namespace cloud::local {
namespace {

ServiceError invalid(const QString &message) { return {QStringLiteral("invalid-argument"), message}; }

// Long names and paths are cut in messages.
QString shown(const QString &s)
{
    constexpr qsizetype kShown = 80;
    return s.size() <= kShown ? s : s.left(kShown) + QStringLiteral("…");
}

// Each method returns false once a limit is broken, with error set, and the callers stop there. It
// keeps a reference to the path, which has to outlive it.
struct Walk {
    const QString &document;
    std::optional<ServiceError> error;

    bool tooDeep()
    {
        error = invalid(QStringLiteral("Document \"%1\" nests maps and arrays more than %2 deep.")
                            .arg(shown(document))
                            .arg(kMaxNesting));
        return false;
    }
    bool pathTooLong(const QString &field)
    {
        error = invalid(QStringLiteral("A field path of document \"%1\" (at \"%2\") is longer than %3 bytes.")
                            .arg(shown(document), shown(field))
                            .arg(kMaxFieldPathBytes));
        return false;
    }

    // depth: the maps and arrays around v; pathBytes: the length of v's field path.
    bool value(const Value &v, int depth, qsizetype pathBytes)
    {
        switch (v.type()) {
        // The depth is compared before going in: a map with 19 containers around it is the 20th
        // and allowed, one with 20 around it is refused.
        case Value::Type::Map: return depth < kMaxNesting ? fields(v.map(), depth + 1, pathBytes) : tooDeep();
        case Value::Type::List:
            if (depth >= kMaxNesting)
                return tooDeep();
            // List elements add no name, so they keep the list's own path length.
            for (const Value &e : v.list())
                if (!value(e, depth + 1, pathBytes))
                    return false;
            return true;
        case Value::Type::Ext:
            // A field value's arguments (an array union's elements) stand where it stands.
            for (const Value &e : v.ext().args)
                if (!value(e, depth, pathBytes))
                    return false;
            return true;
        default: return true;
        }
    }

    bool fields(const ValueMap &m, int depth, qsizetype pathBytes)
    {
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            // The separator counts only below the top level: field "a" is 1 byte, and "bc" inside
            // it is 1 + 1 + 2 = 4, as in "a.bc".
            const qsizetype bytes = pathBytes + (pathBytes ? 1 : 0) + utf8Length(it.key());
            if (bytes > kMaxFieldPathBytes)
                return pathTooLong(it.key());
            if (!value(it.value(), depth, bytes))
                return false;
        }
        return true;
    }
};

}  // namespace

qsizetype utf8Length(QStringView s)
{
    // "e" counts 1, "é" 2 and "€" 3; a character outside the basic plane is two halves of 2, so 4.
    qsizetype n = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        // A surrogate pair is four bytes, two for each half.
        n += u < 0x80 ? 1 : (u < 0x800 || QChar::isSurrogate(u)) ? 2 : 3;
    }
    return n;
}

std::optional<ServiceError> checkWriteLimits(const wire::Write &write)
{
    if (utf8Length(write.path) > kMaxDocumentNameBytes)
        return invalid(QStringLiteral("The document name \"%1\" is longer than %2 bytes.")
                           .arg(shown(write.path))
                           .arg(kMaxDocumentNameBytes));
    Walk walk{write.path, std::nullopt};
    if (write.kind != wire::Write::Kind::Update) {
        // The result can be ignored, since walk.error says the same. Depth 0 means the document
        // itself is not counted as a nested map.
        walk.fields(write.data, 0, 0);
        return walk.error;
    }
    // An update's keys are dotted field paths; each dot is a map around the value.
    for (auto it = write.data.cbegin(); it != write.data.cend(); ++it) {
        const qsizetype bytes = utf8Length(it.key());
        // Key "a.b.c" has two dots, so its value starts with two maps around it.
        const int maps = int(it.key().count(QLatin1Char('.')));
        // The length is tested first. A plain value under exactly 20 dots passes; a map there is
        // refused by value(), since it would be the 21st.
        const bool ok = bytes > kMaxFieldPathBytes ? walk.pathTooLong(it.key())
                        : maps > kMaxNesting       ? walk.tooDeep()
                                                   : walk.value(it.value(), maps, bytes);
        if (!ok)
            return walk.error;
    }
    return std::nullopt;
}

std::optional<ServiceError> checkStoredSize(const QString &path, qsizetype encodedBytes)
{
    // A document of exactly the limit is accepted.
    if (encodedBytes <= kMaxDocumentBytes)
        return std::nullopt;
    return invalid(QStringLiteral("Document \"%1\" would take %2 bytes; a document may take at most %3 bytes (1 MiB).")
                       .arg(shown(path))
                       .arg(encodedBytes)
                       .arg(kMaxDocumentBytes));
}

}  // namespace cloud::local
