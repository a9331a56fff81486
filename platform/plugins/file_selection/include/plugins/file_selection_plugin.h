#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "FileSelectionPlugin"; channel "korvane/file_selection".
VEYRA_PLUGIN_EXPORT void FileSelectionPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif

// Test seams, for builds with Qt.
#if defined(__cplusplus) && __has_include(<QString>)

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvane::file_selection {
// What the open-file dialog is asked for.
struct DialogRequest {
    QString title;
    QStringList nameFilters;  // such as "Images (*.jpg *.jpeg *.png)"
    bool allowMultiple = false;
};
// Tests: answers the dialogs instead of showing them (nothing = cancelled);
// empty restores the system's dialog.
using DialogAnswer = std::function<std::optional<QStringList>(const DialogRequest &)>;
VEYRA_EXPORT void setDialogAnswerForTesting(DialogAnswer answer);
}  // namespace korvane::file_selection
#endif
