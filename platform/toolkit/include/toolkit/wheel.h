#pragma once
// The mouse wheel over a field belongs to the page around it: a closed
// drop-down never changes by the wheel, a spin or time field only while it
// has the keyboard focus, and no field takes the focus by the wheel. The
// wheel then scrolls the page the field sits in.

class QApplication;
class QWidget;

namespace korvane::toolkit {

// Applies the rule to every field of the application (the theme installs it).
void guardWheel(QApplication &app);
// Whether a wheel over the widget goes on to the page now.
bool wheelGoesToPage(const QWidget *widget);

}  // namespace korvane::toolkit
