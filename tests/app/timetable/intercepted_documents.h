#pragma once
// A document service in front of the test project's that can hold reads
// back, refuse them, answer queries of a collection with given documents and
// record every query and commit it sees.

#include "cloud/types.h"
#include "cloud/wire.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace cloud::backend {
class DocumentService;
}

namespace korvane::test {

class InterceptedDocuments {
public:
    virtual ~InterceptedDocuments() = default;
    // Reads (gets and queries without a limit) of paths under the prefix wait until released.
    virtual void hold(const QString &prefix) = 0;
    // Answers every held read and stops holding.
    virtual void release() = 0;
    // Reads of paths under the prefix fail "permission-denied"; empty stops it.
    virtual void refuse(const QString &prefix) = 0;
    // Queries of the collection answer with these documents.
    virtual void answer(const QString &collection, QList<cloud::DocumentSnapshot> docs) = 0;
    virtual QList<cloud::wire::QuerySpec> queries() const = 0;
    // The writes of each commit, in order (cleared with the queries).
    virtual QList<QList<cloud::wire::Write>> commits() const = 0;
    virtual void clearQueries() = 0;
    virtual std::shared_ptr<cloud::backend::DocumentService> service() = 0;
};

std::shared_ptr<InterceptedDocuments> interceptDocuments(std::shared_ptr<cloud::backend::DocumentService> inner);

}  // namespace korvane::test
