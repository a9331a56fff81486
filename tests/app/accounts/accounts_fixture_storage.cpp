// Kept apart: the storage headers do not mix with the documents service's.
#include "plugins/file_selection_plugin.h"
#include "cloud_bridge/local_auth/local_storage_service.h"
#include "plugins/plugin_clients.h"
#include "cloud_bridge/storage/storage_plugin.h"
#include "veyra/engine.h"

#include <memory>

namespace korvane::test {

// Takes its share of the identity by value and moves it on into the service.
std::shared_ptr<cloud::backend::StorageService> makeTestStorage(const QString &projectDir,
                                                                std::shared_ptr<cloud::backend::Identity> identity)
{
    return cloud::local::makeLocalStorageService(projectDir, std::move(identity));
}

// Makes the storage plug-in known to the engine under the name "CloudStoragePlugin".
void registerStorageBridge(veyra::Engine &engine)
{
    CloudStoragePluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("CloudStoragePlugin"))));
}

// The registrar comes from the engine, and so does the messenger set below; the engine must
// therefore be running before this is called.
void registerFileSelection(veyra::Engine &engine)
{
    FileSelectionPluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("FileSelectionPlugin"))));
    plugins::setMessenger(engine.appMessenger());
}

void answerFileDialog(std::optional<QStringList> paths)
{
    // The request is ignored: whatever the dialog was asked for, the answer is the copied paths.
    file_selection::setDialogAnswerForTesting([paths](const file_selection::DialogRequest &) { return paths; });
}

void resetFileDialog()
{
    // An empty function takes the prepared answer away, so that none carries over into the next
    // test.
    file_selection::setDialogAnswerForTesting({});
    plugins::setMessenger(nullptr);
}

}  // namespace korvane::test
