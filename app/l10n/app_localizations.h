#pragma once
// The application's localisations. They carry no texts of their own: the
// screens' texts are literals; only the toolkit's texts follow the locale.

#include <QList>
#include <QString>

#include <memory>

namespace korvane {

// An interface locale: a language code and a country code (empty here).
struct Locale {
    QString languageCode;
    QString countryCode;

    QString toString() const;  // "si", or "en_US" with a country
    bool operator==(const Locale &o) const = default;
};

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // What the root asks to find the localisations of a locale.
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual bool isSupported(const Locale &locale) const = 0;
        // Completes at once.
        virtual std::shared_ptr<const AppLocalizations> load(const Locale &locale) const = 0;
        virtual bool shouldReload(const Delegate &old) const = 0;
    };

    static const Delegate &delegate();
    // "en" and "si", in this order.
    static const QList<Locale> &supportedLocales();
};

class AppLocalizationsEn : public AppLocalizations {};
class AppLocalizationsSi : public AppLocalizations {};

// The localisations of the locale's language; throws toolkit::ToolkitError for
// any language but "en" and "si".
std::shared_ptr<const AppLocalizations> lookupAppLocalizations(const Locale &locale);

}  // namespace korvane
