#pragma once
// A collection's documents in id order, with what its queries need kept
// beside them: the documents as rows numbered in id order, and per queried
// field each row's value, the rows sorted by value and each row's rank among
// the field's distinct values. These are built on first use and kept up to
// date by every change. Not thread-safe, even through const: one thread only.

#include "cloud_bridge/local/value_order.h"

#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace cloud::local {

// A stored document: its fields and the commit times, in microseconds.
struct StoredDocument {
    ValueMap data;
    qint64 createMicros = 0;
    qint64 updateMicros = 0;
};
using DocumentPtr = std::shared_ptr<const StoredDocument>;

struct QueryRow {
    const QString *id;
    const QString *path;
    const StoredDocument *doc;
};

class Collection {
public:
    explicit Collection(const QString &path) : prefix_(path + QLatin1Char('/')) {}
    Collection(Collection &&) = default;
    Collection &operator=(Collection &&) = default;

    DocumentPtr find(const QString &id) const;
    // Adds or replaces a document.
    void put(const QString &id, DocumentPtr doc);
    void erase(const QString &id);

    // One field of every row.
    struct Field {
        QStringList path;
        std::vector<const Value *> values;  // by row; null where the document lacks the field
        std::vector<int> sorted;            // the rows with the field, by value, then row
        std::vector<int> rank;              // by row: equal values share a rank, -1 without a value
    };
    // The documents in id order; a row's number stands for its id.
    const std::vector<QueryRow> &rows() const;
    // The field at a dotted path, given split too.
    const Field &field(const QString &name, const QStringList &path) const;

private:
    int rowOf(const QString &id) const;

    struct Document {
        DocumentPtr doc;
        QString path;
    };
    QString prefix_;
    std::map<QString, Document, Utf8Less> docs_;
    mutable std::vector<QueryRow> rows_;
    mutable bool hasRows_ = false;
    mutable std::map<QString, std::unique_ptr<Field>> fields_;
};

}  // namespace cloud::local
