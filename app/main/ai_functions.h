#pragma once
// The check every AI action runs first: without a usable functions address in
// the deployment settings it runs no query, opens no dialog and sends nothing.

#include "main/app_exception.h"

namespace korvane {

inline const QString kAiNotConfiguredMessage = QStringLiteral("AI functions are not configured for this installation.");

bool aiFunctionsConfigured();
// Throws AppException(kAiNotConfiguredMessage), whose text is
// "Exception: AI functions are not configured for this installation.".
void ensureAiFunctionsConfigured();

}  // namespace korvane
