/*
 * Keeps one process-wide language switch and forwards requests to it; until one is set, a request
 * answers false.
 */
#include "main/app_root.h"

namespace korvane::app_root {

namespace {
LanguageSwitch &languageSwitch()
{
    static LanguageSwitch change;
    return change;
}
}  // namespace

void setLanguageSwitch(LanguageSwitch change) { languageSwitch() = std::move(change); }

QCoro::Task<bool> switchLanguage(QWidget *from, QString languageCode)
{
    // The copy lives in the coroutine's frame, so the callable outlasts the await even if
    // setLanguageSwitch replaces the stored one meanwhile.
    const LanguageSwitch change = languageSwitch();
    if (!change)
        co_return false;
    co_return co_await change(from, std::move(languageCode));
}

}  // namespace korvane::app_root
