/*
 * Holds the root widget and the state object behind its accessors. Every change of locale goes
 * through setState, which applies the change and then calls build, so that the localisations, the
 * toolkit's language and the rebuilt signal follow it. The constructor puts the gate on the
 * navigator and builds once with Sinhala before it starts reading the saved language.
 */
#include "main/my_app.h"

#include "main/auth_gate.h"
#include "services/preferences.h"
#include "toolkit/enclosing.h"
#include "toolkit/guard.h"
#include "toolkit/navigator.h"
#include "toolkit/texts.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QVBoxLayout>

namespace korvane {
namespace {
const QString languageKey = QStringLiteral("languageCode");
}

class MyApp::MyAppState {
public:
    explicit MyAppState(MyApp *app) : app_(app) {}

    void initState()
    {
        toolkit::launch(
            app_, [this]() -> QCoro::Task<> { co_await loadSavedLocale(); }, QStringLiteral("loadSavedLocale"));
    }

    QCoro::Task<> changeLocale(Locale locale)
    {
        // Made before the await, because the root may be destroyed while the store is running.
        // After the await no member may be touched until the guard has been checked.
        toolkit::Guard guard(app_);
        const bool stored = co_await Preferences::instance().setString(languageKey, locale.languageCode);
        // Thrown before setState, so locale_ keeps its old value; it touches no member and can
        // stand ahead of the guard's check.
        if (!stored)
            throw std::runtime_error("the interface language could not be stored");
        KORVANE_RETURN_IF_GONE(guard);
        setState([&] { locale_ = locale; });
    }

    void build()
    {
        // A locale the delegates do not support resolves to the first supported one.
        const Locale resolved =
            AppLocalizations::delegate().isSupported(locale_) ? locale_ : AppLocalizations::supportedLocales().first();
        // load throws for an unsupported language, hence resolved and not locale_. locale_ keeps
        // the code as it was read: with a saved "de", locale() answers "de" while English is
        // loaded.
        localizations_ = AppLocalizations::delegate().load(resolved);
        toolkit::setInterfaceLocale(resolved.languageCode);
        emit app_->rebuilt();
    }

    MyApp *app_;
    Locale locale_{QStringLiteral("si"), {}};
    std::shared_ptr<const AppLocalizations> localizations_;
    toolkit::Navigator *navigator_ = nullptr;
    AuthGate *gate_ = nullptr;

private:
    QCoro::Task<> loadSavedLocale()
    {
        const QString code = Preferences::instance().getString(languageKey).value_or(QStringLiteral("si"));
        setState([&] { locale_ = Locale{code, {}}; });
        co_return;
    }

    template <typename F>
    void setState(F &&change)
    {
        // The change must come first, as build reads locale_.
        change();
        build();
    }
};

MyApp::MyApp(QWidget *parent) : QWidget(parent), state_(std::make_unique<MyAppState>(this))
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        toolkit::applyDarkTheme(*app);
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    state_->navigator_ = new toolkit::Navigator(this);
    column->addWidget(state_->navigator_);
    state_->gate_ = new AuthGate;
    auto firstScreen = state_->navigator_->push(state_->gate_);
    Q_UNUSED(firstScreen);  // the gate stays for the root's whole life
    state_->gate_->follow();
    // localizations() is null until this call. Its rebuilt signal is emitted inside the
    // constructor, before the root's creator can connect to it.
    state_->build();
    state_->initState();
}

// Defined here because the unique_ptr needs the complete MyAppState to delete it.
MyApp::~MyApp() = default;

MyApp *MyApp::of(QWidget *widget) { return toolkit::enclosing<MyApp>(widget); }

Locale MyApp::locale() const { return state_->locale_; }

const AppLocalizations *MyApp::localizations() const { return state_->localizations_.get(); }

toolkit::Navigator *MyApp::navigator() const { return state_->navigator_; }

AuthGate *MyApp::gate() const { return state_->gate_; }

QCoro::Task<> MyApp::changeLocale(Locale locale) { return state_->changeLocale(std::move(locale)); }

}  // namespace korvane
