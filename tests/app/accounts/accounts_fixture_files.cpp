// The file-selection plug-in of the account tests, answering without a dialog.
#include "accounts_fixture.h"
#include "plugins/file_selection_plugin.h"
#include "plugins/plugin_clients.h"

namespace korvane::test {

void registerFileSelection(veyra::Engine &engine)
{
    FileSelectionPluginRegisterWithRegistrar(
        reinterpret_cast<VeyraDesktopPluginRegistrarRef>(engine.registrar(QStringLiteral("FileSelectionPlugin"))));
    // Shared by the whole process, so it lasts beyond the test until resetFileDialog clears it.
    plugins::setMessenger(engine.appMessenger());
}

void answerFileDialog(std::optional<QStringList> paths)
{
    // The lambda keeps its own copy of the paths and gives the same answer to each request until
    // it is replaced.
    file_selection::setDialogAnswerForTesting([paths](const file_selection::DialogRequest &) { return paths; });
}

void resetFileDialog()
{
    file_selection::setDialogAnswerForTesting({});
    plugins::setMessenger(nullptr);
}

}  // namespace korvane::test
