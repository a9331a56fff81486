// korvane_admin load FILE.json
//
// The file maps collection paths to their documents by id:
//   {"syllabuses": {"s1": {"name": "…", "order": 1}},
//    "public_holidays/LK/years/2025/holidays": {"h1": {"name": "…", "date": {"$timestamp": "2025-01-13T00:00:00Z"}}}}
// Only the shared collections may be loaded; each document is written whole.
// The whole file is checked first, then written in one transaction: all of it
// or nothing.
#include "cloud_bridge/local/access_policy.h"
#include "commands.h"
#include "cloud_bridge/local/document_limits.h"
#include "json_values.h"
#include "cloud_bridge/local/query_engine.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvane::admin {

int loadShared(const CommandContext &c)
{
    if (c.args.size() != 1) {
        c.err << "usage: korvane_admin load FILE.json\n";
        return 2;
    }
    QFile file(c.args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        c.err << "cannot read " << c.args[0] << ": " << file.errorString() << "\n";
        return 1;
    }
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!json.isObject()) {
        c.err << c.args[0] << ": " << parseError.errorString() << "\n";
        return 1;
    }
    QList<cloud::wire::Write> writes;
    const QJsonObject collections = json.object();
    for (auto col = collections.begin(); col != collections.end(); ++col) {
        const QString path = col.key();
        if (!cloud::local::isCollectionPath(path) ||
            !cloud::local::AccessPolicy::sharedCollections().contains(path.section(QLatin1Char('/'), 0, 0))) {
            c.err << "not a shared collection: " << path << "\n";
            return 1;
        }
        if (!col.value().isObject()) {
            c.err << path << ": documents must be an object of id to fields\n";
            return 1;
        }
        const QJsonObject docs = col.value().toObject();
        for (auto doc = docs.begin(); doc != docs.end(); ++doc) {
            const QString docPath = path + QLatin1Char('/') + doc.key();
            if (doc.key().contains(QLatin1Char('/')) || !cloud::local::isDocumentPath(docPath)) {
                c.err << path << ": not a document id: \"" << doc.key() << "\"\n";
                return 1;
            }
            QString error;
            const auto data = valueFromJson(doc.value(), &error);
            if (!data || !data->isMap()) {
                c.err << docPath << ": " << (error.isEmpty() ? QStringLiteral("fields must be an object") : error)
                      << "\n";
                return 1;
            }
            const cloud::wire::Write w{cloud::wire::Write::Kind::Set, docPath, data->map()};
            if (auto e = cloud::local::checkWriteLimits(w)) {
                c.err << docPath << ": " << e->message << "\n";
                return 1;
            }
            writes.append(w);
        }
    }
    // One commit is one transaction; it checks every write again before it writes any.
    auto documents = openDocuments(c);
    const auto o = wait<cloud::Timestamp>([&](auto done) { documents->commit(writes, done); });
    if (!o.ok()) {
        c.err << "nothing loaded: " << o.error->code << ": " << o.error->message << "\n";
        return 1;
    }
    // Loaded means readable as written.
    for (const cloud::wire::Write &w : writes) {
        const auto read = wait<cloud::DocumentSnapshot>([&](auto done) { documents->get(w.path, done); });
        if (!read.ok() || !read.value.exists || read.value.data != w.data) {
            c.err << w.path << ": written but not read back as loaded\n";
            return 1;
        }
    }
    c.out << "loaded " << writes.size() << " documents into " << collections.size() << " collections\n";
    return 0;
}

}  // namespace korvane::admin
