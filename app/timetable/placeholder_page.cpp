/*
 * Builds a screen from the given title and an empty widget as its body.
 */
#include "timetable/placeholder_page.h"

namespace korvane {

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : Screen(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    setTitle(title);
    setBody(new QWidget);
}

}  // namespace korvane
