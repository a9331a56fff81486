/*
 * Points the preferences at a file in the project's temporary directory before signing up, and at
 * an empty path again on destruction.
 */
#include "bench_session.h"

#include "services/preferences.h"

namespace korvane::bench {

SignedInTeacher::SignedInTeacher()
{
    Preferences::useFile(project.temporaryDir().filePath("prefs.ini"));
    uid = project.signUp("bench@school.lk", "Kandy-Lake-4821");
}

SignedInTeacher::~SignedInTeacher() { Preferences::useFile({}); }

}  // namespace korvane::bench
