/*
 * Sounds the platform's alert, unless a replacement callback has been set, which then runs instead
 * of it.
 */
#include "services/sound.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korvane::sound {

namespace {
std::function<void()> &hook()
{
    static std::function<void()> h;
    return h;
}
}  // namespace

void playAlert()
{
    if (hook()) {
        hook()();
        return;
    }
#ifdef Q_OS_WIN
    MessageBeep(MB_OK);
#else
    QApplication::beep();
#endif
}

// Passing an empty function brings the platform's own sound back.
void setAlertHook(std::function<void()> h) { hook() = std::move(h); }

}  // namespace korvane::sound
