// A module for the engine's tests. Its entry counts its runs and keeps what it
// was given as properties of the view; built once more without the entry.
#include "veyra/engine.h"

#include <QVariant>
#include <QWidget>

#ifndef TEST_MODULE_WITHOUT_ENTRY
extern "C" __attribute__((visibility("default"))) void veyra_module_main(const veyra::ModuleContext *context)
{
    QWidget *view = context->view;
    view->setProperty("entryRuns", view->property("entryRuns").toInt() + 1);
    view->setProperty("entryArguments", context->arguments);
    view->setProperty("entryAssets", context->assetsPath);
    view->setProperty("entryMessenger", quintptr(context->messenger));
}
#else
extern "C" __attribute__((visibility("default"))) int test_module_without_entry() { return 1; }
#endif
