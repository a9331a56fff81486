#pragma once
// A signed-in teacher (bench@school.lk) on a private local project, for
// benchmarks that go through the channels like the program does.

#include "local_project.h"

#include <QString>

namespace korvane::bench {

struct SignedInTeacher {
    SignedInTeacher();
    ~SignedInTeacher();
    test::LocalProject project;
    QString uid;
};

}  // namespace korvane::bench
