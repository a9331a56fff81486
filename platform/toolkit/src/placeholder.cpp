/*
 * Builds a titled screen with an empty body and no behaviour of its own.
 */
#include "toolkit/placeholder.h"

namespace korvane::toolkit {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    setTitle(title);
    setBody(new QWidget);
}

}  // namespace korvane::toolkit
