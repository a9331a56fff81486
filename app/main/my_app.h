#pragma once
// The root of the screen tree: theme, interface locale and its switch, and
// the navigator whose first screen is the authentication gate.

#include "l10n/app_localizations.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

namespace korvane {

namespace toolkit {
class Navigator;
}
class AuthGate;

class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);
    ~MyApp() override;

    // The root that holds the widget (nullptr when none).
    static MyApp *of(QWidget *widget);

    static QString title() { return QStringLiteral("My App"); }
    static const QList<Locale> &supportedLocales() { return AppLocalizations::supportedLocales(); }

    Locale locale() const;
    const AppLocalizations *localizations() const;
    toolkit::Navigator *navigator() const;
    AuthGate *gate() const;

    // Stores the language under "languageCode", waits for the store, then
    // switches the locale and rebuilds. Throws when the store fails; the
    // locale then stays as it was.
    QCoro::Task<> changeLocale(Locale locale);

signals:
    // After every rebuild (start, saved language read, language change).
    void rebuilt();

private:
    class MyAppState;
    std::unique_ptr<MyAppState> state_;
};

}  // namespace korvane
