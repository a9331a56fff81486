#pragma once
// A signed-in teacher on a private local project, for benchmarks that go
// through the channels like the program does.

#include "veyra/engine.h"

#include <QString>
#include <QTemporaryDir>

namespace korvane::bench {

struct SignedInTeacher {
    SignedInTeacher();
    QTemporaryDir dir;
    veyra::Engine engine;
    QString uid;
};

}  // namespace korvane::bench
