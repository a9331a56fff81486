#pragma once
#include "veyra/engine.h"

namespace korvane {

// Start-up: runs once when the engine has created the view.
void main(const veyra::ModuleContext &context);

}  // namespace korvane
