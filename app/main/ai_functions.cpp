/*
 * Asks the shared cloud functions client whether it is configured and turns a no into an
 * AppException.
 */
#include "main/ai_functions.h"

#include "cloud/functions.h"

namespace korvane {

bool aiFunctionsConfigured() { return cloud::Functions::instance().isConfigured(); }

void ensureAiFunctionsConfigured()
{
    if (!aiFunctionsConfigured())
        throw AppException(kAiNotConfiguredMessage);
}

}  // namespace korvane
