// The one entry the engine calls once the view exists.
#include "main/main.h"

#include "veyra/engine.h"

extern "C" __attribute__((visibility("default"))) void veyra_module_main(const veyra::ModuleContext *context)
{
    korvane::main(*context);
}
