// korvane_admin load FILE.json
//
// The file maps collection paths to their documents by id:
//   {"syllabuses": {"s1": {"name": "…", "order": 1}},
//    "public_holidays/LK/years/2025/holidays": {"h1": {"name": "…", "date": {"$timestamp": "2025-01-13T00:00:00Z"}}}}
// Only the shared collections may be loaded; each document is written whole.
#include "cloud_bridge/local/access_policy.h"
#include "commands.h"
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
    // Check the whole file before writing anything.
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
            QString error;
            const auto data = valueFromJson(doc.value(), &error);
            if (!data || !data->isMap()) {
                c.err << path << "/" << doc.key() << ": "
                      << (error.isEmpty() ? QStringLiteral("fields must be an object") : error) << "\n";
                return 1;
            }
            writes.append({cloud::wire::Write::Kind::Set, path + QLatin1Char('/') + doc.key(), data->map()});
        }
    }
    auto documents = openDocuments(c);
    constexpr int kBatch = 500;
    for (qsizetype from = 0; from < writes.size(); from += kBatch) {
        const auto part = writes.mid(from, kBatch);
        const auto o = wait<cloud::Timestamp>([&](auto done) { documents->commit(part, done); });
        if (!o.ok()) {
            c.err << "loading failed after " << from << " documents: " << o.error->code << ": " << o.error->message
                  << "\n";
            return 1;
        }
    }
    c.out << "loaded " << writes.size() << " documents into " << collections.size() << " collections\n";
    return 0;
}

}  // namespace korvane::admin
