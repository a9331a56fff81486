#include "main/main.h"

#include "main/my_app.h"

#include <QLayout>

namespace korvane {

void main(const veyra::ModuleContext &context)
{
    context.view->layout()->addWidget(new MyApp(context.view));
}

}  // namespace korvane
