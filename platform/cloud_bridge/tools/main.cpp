// korvane_admin: maintenance of the local project from the machine it lives on.
//   korvane_admin [--project DIR] <command> [arguments]
#include "commands.h"
#include "deployment/deployment_settings.h"
#include "cloud_bridge/local/local_document_service.h"

#include <QCoreApplication>

namespace korvane::admin {

std::shared_ptr<cloud::backend::DocumentService> openDocuments(const CommandContext &c)
{
    return cloud::local::makeAdministrativeDocumentService(c.projectDir);
}

namespace {

// Serves both dispatch and help: main() runs the entry whose name equals the first argument, and
// usage() prints the entries in this order.
const Command kCommands[] = {
    {"load", "load FILE.json      load shared collections from a JSON file", loadShared},
    {"set-admin", "set-admin UID [--revoke]   mark a teacher as administrator", setAdmin},
    {"list-mails", "list-mails          the verification and reset mails waiting in the outbox", listMails},
    {"apply-token", "apply-token TOKEN   verify an address, or set a new password read from standard input",
     applyToken},
};

int usage(QTextStream &err)
{
    err << "usage: korvane_admin [--project DIR] <command> [arguments]\ncommands:\n";
    for (const Command &c : kCommands)
        err << "  " << c.usage << "\n";
    err.flush();
    // The same exit code the commands return for wrong arguments; they return 1 when the work
    // itself fails.
    return 2;
}

}  // namespace
}  // namespace korvane::admin

int main(int argc, char **argv)
{
    using namespace korvane::admin;
    QCoreApplication app(argc, argv);
    QTextStream out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    QString projectDir;
    // Recognised only in first place and with a value after it. A lone "--project" is looked up as
    // a command name and ends in the usage text.
    if (args.size() >= 2 && args[0] == QLatin1String("--project")) {
        projectDir = args[1];
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage(err);
    // The deployment settings are consulted only when no directory was given.
    if (projectDir.isEmpty())
        projectDir = korvane::deploymentSettings().resolvedLocalProjectDir();
    for (const Command &c : kCommands)
        if (args[0] == QLatin1String(c.name)) {
            // The command sees only what follows its name: "--project /p set-admin U1 --revoke"
            // gives it "U1" and "--revoke". The context refers to this function's two streams,
            // which outlive the call.
            const int rc = c.run(CommandContext{projectDir, args.mid(1), out, err});
            out.flush();
            err.flush();
            return rc;
        }
    return usage(err);
}
