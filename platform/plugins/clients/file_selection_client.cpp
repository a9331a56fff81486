/*
 * Asks the file selection plug-in for files over its channel and turns the untyped answer into
 * PickedFile records. pickFiles packs the options into a map, awaits callPlugin and unpacks the
 * reply; pickImage is a preset on top of it. Failures are not caught here, so a
 * veyra::ChannelException reaches the awaiting caller.
 */
#include "plugins/file_selection_client.h"

#include "plugins/plugin_clients.h"

namespace korvane::plugins {

namespace {
veyra::Value argumentsOf(const PickOptions &options)
{
    const char *type = options.type == PickOptions::Type::Image    ? "image"
                       : options.type == PickOptions::Type::Custom ? "custom"
                                                                   : "any";
    return veyra::ValueMap{{QStringLiteral("type"), type},
                           {QStringLiteral("allowedExtensions"), options.allowedExtensions},
                           {QStringLiteral("allowMultiple"), options.allowMultiple},
                           {QStringLiteral("withData"), options.withData},
                           {QStringLiteral("dialogTitle"), options.dialogTitle}};
}

// Only an answer that is not a list becomes nullopt; an empty list gives an empty QList.
std::optional<QList<PickedFile>> filesOf(const veyra::Value &answer)
{
    if (!answer.isList())
        return std::nullopt;
    QList<PickedFile> files;
    for (const veyra::Value &v : answer.list()) {
        PickedFile f;
        f.path = v[QStringLiteral("path")].toString();
        f.name = v[QStringLiteral("name")].toString();
        f.size = v[QStringLiteral("size")].toInt();
        // Stays unset unless the plug-in sent bytes, which keeps an empty file that was read apart
        // from one that was not.
        if (v[QStringLiteral("bytes")].isBytes())
            f.bytes = v[QStringLiteral("bytes")].toBytes();
        files.append(f);
    }
    return files;
}
}  // namespace

QCoro::Task<std::optional<QList<PickedFile>>> pickFiles(PickOptions options)
{
    const veyra::Value args = argumentsOf(options);
    const veyra::Value answer =
        co_await callPlugin(QString::fromLatin1("korvane/file_selection"), QString::fromLatin1("pickFiles"), args);
    co_return filesOf(answer);
}

QCoro::Task<std::optional<PickedFile>> pickImage(QString dialogTitle)
{
    PickOptions options;
    options.type = PickOptions::Type::Image;
    options.withData = true;
    options.dialogTitle = dialogTitle;
    const auto files = co_await pickFiles(options);
    // An empty list counts as cancelled too, since first() needs at least one element.
    if (!files || files->isEmpty())
        co_return std::nullopt;
    co_return files->first();
}

}  // namespace korvane::plugins
