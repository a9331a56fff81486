#pragma once
// What screen tests add to a local project: a preference file of their own,
// every area's routes registered, a navigator of the window's size to show
// screens in, and the toolkit's test answers and messages cleared at the end.

#include "local_project.h"
#include "test_loop.h"
#include "toolkit/navigator.h"

#include <QString>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace korvane::test {

class ScreenHarness {
public:
    explicit ScreenHarness(ProjectOptions options = {});
    ~ScreenHarness();

    LocalProject project;

    // The navigator, made on first use with a plain first screen beneath.
    toolkit::Navigator *navigator();
    // Shows the screen on the navigator and lets the loop settle for `settleMs`.
    template <typename S>
    S *open(S *screen, int settleMs = 20)
    {
        auto task = navigator()->push(screen);
        Q_UNUSED(task);
        spin(settleMs);
        return screen;
    }
    // Closes the navigator with its screens now.
    void closeNavigator();

private:
    std::unique_ptr<toolkit::Navigator> navigator_;
};

}  // namespace korvane::test
