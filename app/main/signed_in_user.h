#pragma once
// The signed-in teacher, as every screen asks for her.

#include <QString>

#include <optional>

namespace korvane {

// The signed-in user's id; none when nobody is signed in.
std::optional<QString> signedInUid();

}  // namespace korvane
