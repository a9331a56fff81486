#include "main/main.h"

#include <QLabel>
#include <QLayout>

namespace korvane {

void main(const veyra::ModuleContext &context)
{
    auto *label = new QLabel(QStringLiteral("කොර්වේන්"), context.view);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #F1F5F9; font-family: 'Noto Serif Sinhala'; font-size: 28px;"));
    context.view->layout()->addWidget(label);
}

}  // namespace korvane
