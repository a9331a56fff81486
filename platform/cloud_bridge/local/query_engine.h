#pragma once
// Queries over one collection: validation, filters, the implicit order
// (fields of orders and ranges, then the document id) and limits.

#include "document_service.h"
#include "value_order.h"

#include <map>
#include <memory>
#include <vector>

namespace cloud::local {

using backend::ServiceError;

// A stored document: its fields and the commit times, in microseconds.
struct StoredDocument {
    ValueMap data;
    qint64 createMicros = 0;
    qint64 updateMicros = 0;
};
using DocumentPtr = std::shared_ptr<const StoredDocument>;
// A collection's documents by id, in id order.
using Collection = std::map<QString, DocumentPtr, Utf8Less>;

struct QueryRow {
    const QString *id;
    const StoredDocument *doc;
};

class PreparedQuery {
public:
    static constexpr int kMaxInValues = 30;

    // Checks the query; invalid-argument when it cannot run.
    static std::optional<ServiceError> prepare(const wire::QuerySpec &spec, PreparedQuery *out);

    const wire::QuerySpec &spec() const { return spec_; }
    bool matches(const QString &id, const ValueMap &data) const;
    // The matching documents in query order, limited.
    std::vector<QueryRow> run(const Collection &c) const;
    qint64 count(const Collection &c) const;

private:
    enum class Op { Eq, Lt, Le, Gt, Ge, ArrayContains, In };
    struct Filter {
        QStringList path;  // empty for the document id
        Op op;
        Value value;
    };
    struct Order {
        QStringList path;  // empty for the document id
        bool descending;
    };
    template <typename F>
    void scan(const Collection &c, F &&visit) const;

    wire::QuerySpec spec_;
    QList<Filter> filters_;
    QList<Order> orders_;
};

// Whether a path names a collection (odd number of segments) or a document
// (even), with no empty segment.
bool isCollectionPath(const QString &path);
bool isDocumentPath(const QString &path);

}  // namespace cloud::local
