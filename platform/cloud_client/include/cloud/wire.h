#pragma once
// The wire form of document-database requests, shared by the app-side client
// and the bridge: channel names, queries, writes and document snapshots.

#include "cloud/types.h"

#include <QList>
#include <optional>

namespace cloud::wire {

inline const QString kDocumentsChannel = QStringLiteral("korvane.cloud/documents");
// One event channel per live listener: this prefix and a number.
inline const QString kListenChannelPrefix = QStringLiteral("korvane.cloud/documents/listen/");
// The field path that stands for the document id in filters and orders.
inline const QString kDocumentIdField = QStringLiteral("__name__");

struct Filter {
    QString field;  // dotted field path, or kDocumentIdField
    QString op;     // "==", "<", "<=", ">", ">=", "array-contains", "in"
    Value value;
};

struct Order {
    QString field;
    bool descending = false;
};

struct QuerySpec {
    QString collection;  // the collection's full path
    QList<Filter> filters;
    QList<Order> orders;
    std::optional<qint64> limit;

    Value toValue() const;
    static std::optional<QuerySpec> fromValue(const Value &v);
};

struct Write {
    enum class Kind { Set, Merge, Update, Create, Delete };
    Kind kind = Kind::Set;
    QString path;  // the document's full path
    ValueMap data;
};

Value writesToValue(const QList<Write> &writes);
std::optional<QList<Write>> writesFromValue(const Value &v);

Value snapshotToValue(const DocumentSnapshot &s);
DocumentSnapshot snapshotFromValue(const Value &v);

// The last segment of a slash-separated path.
QString lastSegment(const QString &path);

}  // namespace cloud::wire
