#pragma once
#include "veyra_desktop.h"

#ifdef __cplusplus
extern "C" {
#endif
// Registrar name "UrlLauncherPlugin"; channel "korvane/url_launcher".
VEYRA_PLUGIN_EXPORT void UrlLauncherPluginRegisterWithRegistrar(VeyraDesktopPluginRegistrarRef registrar);
#ifdef __cplusplus
}
#endif

// Test seams, for builds with Qt.
#if defined(__cplusplus) && __has_include(<QString>)

#include <QString>
#include <QStringList>

#include <functional>

namespace korvane::url_launcher {
// What starts the system's opener: the program and its argument list ("open"
// through the shell's open verb on Windows). Tests replace it; empty restores it.
using Opener = std::function<bool(const QString &program, const QStringList &arguments)>;
VEYRA_EXPORT void setOpenerForTesting(Opener opener);
}  // namespace korvane::url_launcher
#endif
