#pragma once
// Queries over one collection: validation, filters, the implicit order
// (fields of orders and ranges, then the document id) and limits.

#include "cloud_bridge/local/collection.h"
#include "cloud_bridge/backend/document_service.h"

#include <vector>

namespace cloud::local {

using backend::ServiceError;

class PreparedQuery {
public:
    static constexpr int kMaxInValues = 30;

    // Checks the query; invalid-argument when it cannot run.
    static std::optional<ServiceError> prepare(const wire::QuerySpec &spec, PreparedQuery *out);

    const wire::QuerySpec &spec() const { return spec_; }
    // The matching documents in query order, limited.
    std::vector<QueryRow> run(const Collection &c) const;
    qint64 count(const Collection &c) const;

private:
    enum class Op { Eq, Lt, Le, Gt, Ge, ArrayContains, In };
    struct Filter {
        QString field;
        QStringList path;  // empty for the document id
        Op op;
        Value value;
    };
    struct Order {
        QString field;
        QStringList path;  // empty for the document id
        bool descending;
    };
    // Rows [begin, end) of a field's sorted rows, or of all rows when sorted is null.
    struct Span {
        const std::vector<int> *sorted;
        int begin, end;
    };
    // Whether v is an array holding the filter's value.
    static bool contains(const Filter &f, const Value *v);
    // The rows that match the filter; false when it cannot narrow the search.
    bool narrow(const Collection &c, const Filter &f, std::vector<Span> *spans) const;
    // The rows that match, in row (id) order.
    std::vector<int> matchingRows(const Collection &c) const;

    wire::QuerySpec spec_;
    QList<Filter> filters_;
    QList<Order> orders_;
};

// Whether a path names a collection (odd number of segments) or a document
// (even), with no empty segment.
bool isCollectionPath(const QString &path);
bool isDocumentPath(const QString &path);

}  // namespace cloud::local
