#pragma once
// korvane_admin's subcommands: one function each, listed in main.cpp.

#include "cloud_bridge/backend/document_service.h"

#include <QStringList>
#include <QTextStream>

#include <future>
#include <memory>

namespace korvane::admin {

struct CommandContext {
    QString projectDir;
    QStringList args;  // after the subcommand's name
    QTextStream &out;
    QTextStream &err;
};

struct Command {
    const char *name;
    const char *usage;
    int (*run)(const CommandContext &);
};

// Loads shared collections (catalogue, public holidays and calendars, resources) from a JSON file.
int loadShared(const CommandContext &c);
// Marks a teacher as an administrator (or, with --revoke, no longer).
int setAdmin(const CommandContext &c);
// The verification and reset mails waiting in the outbox, with their tokens.
int listMails(const CommandContext &c);
// Applies a mail's token: verifies the address, or sets the new password read from standard input.
int applyToken(const CommandContext &c);

// The project's documents with every request allowed.
std::shared_ptr<cloud::backend::DocumentService> openDocuments(const CommandContext &c);

// Waits for a service call on this thread.
template <typename T, typename Start>
cloud::backend::Outcome<T> wait(Start start)
{
    std::promise<cloud::backend::Outcome<T>> p;
    start([&p](cloud::backend::Outcome<T> o) { p.set_value(std::move(o)); });
    return p.get_future().get();
}

}  // namespace korvane::admin
