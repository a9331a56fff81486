// korvane_admin set-admin UID [--revoke]
#include "commands.h"

#include "cloud_bridge/local/query_engine.h"

namespace korvane::admin {

int setAdmin(const CommandContext &c)
{
    // True only for the exact flag in second place. The next check relies on this: "U1 --other"
    // has two arguments with revoke false, so it gets the usage text.
    const bool revoke = c.args.size() == 2 && c.args[1] == QLatin1String("--revoke");
    if (c.args.isEmpty() || c.args.size() > 2 || (c.args.size() == 2 && !revoke)) {
        c.err << "usage: korvane_admin set-admin UID [--revoke]\n";
        return 2;
    }
    const QString path = QStringLiteral("users/") + c.args[0];
    if (!cloud::local::isDocumentPath(path)) {
        c.err << "not a user id: " << c.args[0] << "\n";
        return 2;
    }
    auto documents = openDocuments(c);
    // Revoking removes the field instead of storing false, so a document without isAdmin and a
    // revoked one look the same.
    const cloud::ValueMap change{
        {QStringLiteral("isAdmin"), revoke ? cloud::FieldValue::deleteField() : cloud::Value(true)}};
    // An update: the teacher's user document must exist already.
    const auto o = wait<cloud::Timestamp>([&](auto done) {
        // wait() blocks until done is called, so the references captured here stay valid for the
        // whole commit.
        documents->commit({cloud::wire::Write{cloud::wire::Write::Kind::Update, path, change}}, done);
    });
    if (!o.ok()) {
        c.err << path << ": " << o.error->code << ": " << o.error->message << "\n";
        return 1;
    }
    c.out << c.args[0] << (revoke ? " is no longer an administrator\n" : " is now an administrator\n");
    return 0;
}

}  // namespace korvane::admin
