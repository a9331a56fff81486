#pragma once
// What a screen asks of the program's root without knowing it: the
// interface language. The shell installs the switch (main/app_routes.cpp).

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace korvane::app_root {

// Answers false when no root holds the widget; throws when the root could
// not store the language.
using LanguageSwitch = std::function<QCoro::Task<bool>(QWidget *from, QString languageCode)>;

void setLanguageSwitch(LanguageSwitch change);
// Switches the interface language of the root that holds `from`.
QCoro::Task<bool> switchLanguage(QWidget *from, QString languageCode);

}  // namespace korvane::app_root
